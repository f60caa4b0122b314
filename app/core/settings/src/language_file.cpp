#include "vireow/settings/language_file.h"

#include <QFile>

#include "vireow/formats/atomic_file.h"

namespace vireow::settings {

namespace {
QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}
}  // namespace

LanguageFile readLanguageFile(const QString& path)
{
    LanguageFile result;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return result;
    result.exists = true;
    const QByteArray line1 = withoutLineEnd(f.readLine());
    result.line2 = withoutLineEnd(f.readLine());
    // The code is the last character of line 1, when it is one of the two known ones.
    if (line1.endsWith('1'))
        result.language = Language::Japanese;
    else if (line1.endsWith('2'))
        result.language = Language::English;
    return result;
}

bool WriteLanguageFile(const QString& path, Language language, const QByteArray& line2, QString* error)
{
    QByteArray bytes = language == Language::Japanese ? "Font=1\r\n" : "Font=2\r\n";
    bytes += line2;
    bytes += "\r\n";
    std::string why;
    const bool ok =
        formats::writeFileAtomically(path.toStdString(), std::string_view(bytes.constData(), bytes.size()), &why);
    if (!ok && error) *error = QString::fromStdString(why);
    return ok;
}

}  // namespace vireow::settings
