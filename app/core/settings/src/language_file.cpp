#include "vireow/settings/language_file.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "vireow/formats/atomic_file.h"
#include "vireow/util/fs_path.h"

namespace vireow::settings {

namespace {
QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

// "Font=1" or "Font=2", blanks around the parts allowed; anything else carries no flag.
std::optional<Language> flagOf(QByteArray line1)
{
    if (line1.startsWith("\xEF\xBB\xBF")) line1.remove(0, 3);  // a byte order mark
    const qsizetype eq = line1.indexOf('=');
    // A line without '=', or with another name before it such as "Fonts=1", carries no flag.
    if (eq < 0 || line1.left(eq).trimmed().toLower() != "font") return std::nullopt;
    const QByteArray flag = line1.mid(eq + 1).trimmed();
    // The trimmed text must be exactly "1" or "2"; "Font=11" and "Font=2 1" carry no flag.
    if (flag == "1") return Language::Japanese;
    if (flag == "2") return Language::English;
    return std::nullopt;
}
}  // namespace

LanguageFile readLanguageFile(const QString& path)
{
    LanguageFile result;
    const std::filesystem::path file = util::fsPath(path);
    std::error_code ec;
    (void)std::filesystem::status(file, ec);
    // Only a missing path counts as no file; any other status error falls through to
    // readWholeFile, whose error is reported.
    if (ec == std::errc::no_such_file_or_directory) return result;
    const Result<std::string> bytes = formats::readWholeFile(file, static_cast<std::size_t>(kMaxLanguageFileBytes));
    if (!bytes) {
        result.error = QString::fromStdString(bytes.error().text);
        return result;
    }
    result.exists = true;
    const QByteArray content(bytes->data(), static_cast<qsizetype>(bytes->size()));
    const qsizetype end1 = content.indexOf('\n');
    const QByteArray line1 = withoutLineEnd(content.left(end1 < 0 ? content.size() : end1));
    if (end1 >= 0) {
        const qsizetype end2 = content.indexOf('\n', end1 + 1);
        result.line2 = withoutLineEnd(content.mid(end1 + 1, end2 < 0 ? -1 : end2 - end1 - 1));
    }
    if (const std::optional<Language> flag = flagOf(line1)) result.language = *flag;
    return result;
}

bool WriteLanguageFile(const QString& path, Language language, const QByteArray& line2, QString* error)
{
    // The file is always written with CR LF ends, whatever ends it had before.
    QByteArray bytes = language == Language::Japanese ? "Font=1\r\n" : "Font=2\r\n";
    bytes += line2;
    bytes += "\r\n";
    const Status written =
        formats::writeFileAtomically(util::fsPath(path), std::string_view(bytes.constData(), bytes.size()));
    if (!written && error) *error = QString::fromStdString(written.error().text);
    return written.ok();
}

}  // namespace vireow::settings
