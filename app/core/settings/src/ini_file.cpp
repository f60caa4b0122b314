/*
 * Reads and writes single settings of an initialisation file through IniDocument, loading the
 * whole file on each call, so no document is kept between calls. ReadIni gives empty text for a
 * missing file, an unreadable file or a missing key. WriteIni applies every value to one loaded
 * document and writes the file once, atomically, only when all values were accepted and the new
 * bytes read the same in the encoding they will be detected as.
 */
#include "vireow/settings/ini_file.h"

#include "ini_document.h"

#include <cerrno>
#include "vireow/formats/atomic_file.h"

namespace vireow::settings {

QString ReadIni(const QString& section, const QString& key, const QString& file)
{
    const Result<detail::IniDocument> document = detail::IniDocument::load(file);
    if (!document) return {};
    QString value = document->value(section, key).value_or(QString());
    // The profile functions fill a buffer of 255 characters and the text ends at its first NUL.
    value.truncate(kMaxIniValue);
    // Cutting to kMaxIniValue comes first; a stored "AB\0CD" then reads back as "AB".
    if (const qsizetype nul = value.indexOf(QChar(u'\0')); nul >= 0) value.truncate(nul);
    return value;
}

Status WriteIni(const QString& section, const QString& key, const QString& file, const QString& value)
{
    return WriteIni(file, {IniValue{section, key, value}});
}

Status WriteIni(const QString& file, const std::vector<IniValue>& values)
{
    Result<detail::IniDocument> document = detail::IniDocument::load(file);
    // Writing over a file that could not be read would lose every other setting in it.
    if (!document) return Error{document.error().number, document.error().text + "; the settings were not changed"};
    for (const IniValue& v : values) {
        // The first refused value ends the call before any write, so a batch lands whole or not at
        // all.
        if (Status s = document->set(v.section, v.key, v.value); !s) return s;
    }
    const QByteArray bytes = document->bytes();
    // The new bytes are detected afresh, as the next read will detect them: a Shift_JIS file whose
    // only non-UTF-8 line was replaced now detects as UTF-8, and is refused if another line would
    // then read differently.
    if (!document->readsAlikeIn(util::detectTextEncoding(bytes)))
        return Error{EINVAL, "After this change the settings file " + file.toStdString() + " would read as " +
                                 util::encodingName(util::detectTextEncoding(bytes)).toStdString() +
                                 " and its other settings would change; the settings were not changed."};
    if (Status written =
            formats::writeFileAtomically(file.toStdString(), std::string_view(bytes.constData(), bytes.size()));
        !written)
        return Error{0, written.error().text};
    return {};
}

}  // namespace vireow::settings
