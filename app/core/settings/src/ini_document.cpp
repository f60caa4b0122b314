/*
 * Splits a settings file's bytes into lines, each keeping its exact bytes and line end, and sorts
 * them by their decoded text into section headings, key lines and everything else. Lookups match
 * names without regard to case and take the first match. set() changes only the content of one key
 * line, or inserts a key line, or appends a heading and key at the end. bytes() joins the lines
 * again, so every line set() did not touch is written back exactly as it was read.
 */
#include "ini_document.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "vireow/formats/atomic_file.h"

namespace vireow::settings::detail {
namespace {

// The blanks the profile functions strip: ASCII white space. A full-width space is part of a value.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

// Trims ASCII blanks from both ends only; a line feed never reaches here because the constructor
// splits lines on it.
QString withoutBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A value wholly in double or single quotes loses them, as the profile functions give it.
QString withoutQuotes(const QString& value)
{
    // "'abc'" gives abc, while "\"abc'" and a lone quote character stay as they are, since both
    // ends must hold the same quote.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

std::optional<QString> lineBreaker(const QString& text)
{
    // Returns a phrase for the refusal message; the caller checks the raw names, before any
    // trimming.
    if (text.contains(u'\r')) return QStringLiteral("a carriage return");
    if (text.contains(u'\n')) return QStringLiteral("a line feed");
    if (text.contains(QChar(u'\0'))) return QStringLiteral("a NUL character");
    return std::nullopt;
}

Error refusal(const QString& what) { return Error{EINVAL, what.toStdString()}; }

}  // namespace

// The encoding is detected once from the whole file and is used to decode every line and to encode
// every write.
IniDocument::IniDocument(const QByteArray& bytes) : encoding_(util::detectTextEncoding(bytes))
{
    qsizetype start = 0;
    bool endKnown = false;
    while (start < bytes.size()) {
        // Text after the last LF becomes a line with an empty end, and a file ending in LF gets no
        // empty trailing line.
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype stop = lf < 0 ? bytes.size() : lf;
        QByteArray content = bytes.mid(start, stop - start);
        QByteArray end;
        if (lf >= 0) {
            end = "\n";
            // For CR LF, the CR moves into the end, so content never ends in CR.
            if (content.endsWith('\r')) {
                content.chop(1);
                end = "\r\n";
            }
            // New lines take the first line end the file uses; a file with no LF keeps the
            // member's default.
            if (!endKnown) lineEnd_ = end;
            endKnown = true;
        }
        // Only the first line can carry a byte order mark.
        lines_.push_back(parse(content, end, lines_.empty()));
        start = lf < 0 ? bytes.size() : lf + 1;
    }
}

IniDocument::Line IniDocument::parse(const QByteArray& content, QByteArray end, bool first) const
{
    // Blank lines, comments and malformed lines stay Other and are only carried through.
    Line line{content, std::move(end), Kind::Other, {}, {}};
    QString text = util::decodeText(content, encoding_);
    // The mark is dropped from the text alone, so content, and with it bytes(), still holds it.
    if (first && text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // a byte order mark
    const QString trimmed = withoutBlanks(text);
    if (trimmed.isEmpty() || trimmed.front() == u';' || trimmed.front() == u'#') return line;
    if (trimmed.front() == u'[') {
        // The last ']' closes the heading, so "[a]b]" names "a]b"; a '[' with no ']' after it is
        // Other.
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = withoutBlanks(trimmed.mid(1, close - 1));
        }
        return line;
    }
    const qsizetype eq = trimmed.indexOf(u'=');
    // Without '=', or with '=' first, the line is not a key.
    if (eq <= 0) return line;
    line.name = withoutBlanks(trimmed.left(eq));
    if (line.name.isEmpty()) return line;
    line.kind = Kind::Key;
    // Quotes stay in the stored value; value() removes them when reading.
    line.value = withoutBlanks(trimmed.mid(eq + 1));
    return line;
}

Result<IniDocument> IniDocument::load(const QString& file)
{
    const std::filesystem::path path = file.toStdString();
    std::error_code ec;
    (void)std::filesystem::status(path, ec);
    // A missing file is an empty document, so a write creates it; every other failure comes from
    // readWholeFile as EIO.
    if (ec == std::errc::no_such_file_or_directory) return IniDocument();
    const Result<std::string> bytes = formats::readWholeFile(path, kMaxIniFileBytes);
    if (!bytes) return Error{EIO, bytes.error().text};
    return IniDocument(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
}

std::optional<std::size_t> IniDocument::findKey(const QString& section, const QString& key) const
{
    bool inSection = false;
    // inSection is reset at each heading, so a repeated section is searched too, and keys before
    // any heading never match.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == Kind::Key && sameName(line.name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const std::optional<std::size_t> at = findKey(withoutBlanks(section), withoutBlanks(key));
    if (!at) return std::nullopt;
    return withoutQuotes(lines_[*at].value);
}

std::optional<QByteArray> IniDocument::encode(const QString& text) const { return util::encodeText(text, encoding_); }

Status IniDocument::set(const QString& sectionName, const QString& keyName, const QString& value)
{
    // The line-break checks below use the untrimmed names, because trimming would drop a trailing
    // CR unseen.
    const QString section = withoutBlanks(sectionName);
    const QString key = withoutBlanks(keyName);
    if (const auto bad = lineBreaker(sectionName))
        return refusal("The section name holds " + *bad + "; it would split the settings file.");
    if (const auto bad = lineBreaker(keyName))
        return refusal("The name of " + section + "/" + key + " holds " + *bad + "; it would split the settings file.");
    if (const auto bad = lineBreaker(value))
        return refusal("The value of " + section + "/" + key + " holds " + *bad +
                       "; it would add lines to the settings file.");
    // A ']' would end the heading early.
    if (section.isEmpty() || section.contains(u']'))
        return refusal("\"" + section + "\" cannot be a section name of the settings file.");
    // A key starting with '[', ';' or '#' would read back as a heading or a comment, and an '='
    // would split it.
    if (key.isEmpty() || key.contains(u'=') || key.front() == u'[' || key.front() == u';' || key.front() == u'#')
        return refusal("\"" + key + "\" cannot be a key name of the settings file.");
    const auto notEncodable = [&] {
        return refusal(section + "/" + key + " cannot be written in " + util::encodingName(encoding_) +
                       ", the encoding of the settings file.");
    };

    if (const std::optional<std::size_t> at = findKey(section, key)) {
        Line& line = lines_[*at];
        const std::optional<QByteArray> encoded = encode(value);
        if (!encoded) return notEncodable();
        // The key keeps its bytes as the file has them: "=" is never part of a multi-byte character
        // in either encoding, so the first "=" byte is the first "=" of the text.
        QByteArray keyPart = line.content.left(line.content.indexOf('='));
        while (!keyPart.isEmpty() && isBlank(QChar::fromLatin1(keyPart.back()))) keyPart.chop(1);
        line.content = keyPart + '=' + *encoded;
        line.value = withoutBlanks(value);
        return {};
    }

    const std::optional<QByteArray> keyLine = encode(key + u'=' + value);
    if (!keyLine) return notEncodable();
    Line added{*keyLine, lineEnd_, Kind::Key, key, withoutBlanks(value)};

    // After the last key of the first section of that name, or right after its heading.
    std::optional<std::size_t> after;
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            if (after) break;
            inSection = sameName(line.name, section);
            if (inSection) after = i;
        } else if (inSection && line.kind == Kind::Key) {
            after = i;
        }
    }
    if (after) {
        // A last line with no end gets one, so the added line does not run on from it.
        if (lines_[*after].end.isEmpty()) lines_[*after].end = lineEnd_;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*after + 1), std::move(added));
        return {};
    }

    // With no such section, a heading and the key are appended at the end of the file.
    const std::optional<QByteArray> heading = encode(u'[' + section + u']');
    if (!heading) return notEncodable();
    if (!lines_.empty() && lines_.back().end.isEmpty()) lines_.back().end = lineEnd_;
    lines_.push_back(Line{*heading, lineEnd_, Kind::Section, section, {}});
    lines_.push_back(std::move(added));
    return {};
}

// True when every line decodes to the same text in both encodings, for example a file that is all
// ASCII.
bool IniDocument::readsAlikeIn(util::TextEncoding other) const
{
    if (other == encoding_) return true;
    for (const Line& line : lines_) {
        if (util::decodeText(line.content, other) != util::decodeText(line.content, encoding_)) return false;
    }
    return true;
}

QByteArray IniDocument::bytes() const
{
    QByteArray out;
    for (const Line& line : lines_) out += line.content + line.end;
    return out;
}

}  // namespace vireow::settings::detail
