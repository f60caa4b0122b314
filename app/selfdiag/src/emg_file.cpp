/*
 * Reads and writes EMG files. They are text files with a "No1" block of history rows, a "No2"
 * block of item rows, each row being page, address and count, and a deck type after "No3". Parsing
 * decodes the bytes with their detected encoding and looks each marker up by its first item.
 * Formatting writes CRLF lines in the file's encoding, then parses its own output and refuses
 * anything that would not read back equal. readEmgFile and writeEmgFile add size-capped reading
 * and atomic writing.
 */
#include "vireow/selfdiag/emg_file.h"

#include <QList>

#include "vireow/formats/atomic_file.h"
#include "vireow/util/conversions.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"
#include "vireow/util/text_encoding.h"

namespace vireow::selfdiag {

namespace {

// Items are trimmed: "A, 60 ,4" gives "A", "60", "4".
QStringList itemsOf(const QString& line)
{
    QStringList items = line.split(u',');
    for (QString& item : items) item = item.trimmed();
    return items;
}

// Only the first item is compared, so "No1,x" counts as a marker too.
bool isMarker(const QString& line)
{
    const QString first = itemsOf(line).value(0);
    return first == u"No1" || first == u"No2" || first == u"No3";
}

// Only the first line with this marker counts; later duplicates are ignored.
int findMarker(const QStringList& lines, const QString& marker)
{
    for (int i = 0; i < lines.size(); ++i)
        if (itemsOf(lines[i]).value(0) == marker) return i;
    return -1;
}

// The lines after the marker line, one per entry, up to the next marker.
template <std::size_t N>
bool readBlock(const QStringList& lines, const QString& marker, std::array<ItemLine, N>& out)
{
    const int at = findMarker(lines, marker);
    if (at < 0) return false;
    // The loop stops at the end of the text or at the next marker, and entries past that point
    // keep their previous values.
    for (std::size_t k = 0; k < N; ++k) {
        const int i = at + 1 + static_cast<int>(k);
        if (i >= lines.size() || isMarker(lines[i])) break;
        const QStringList items = itemsOf(lines[i]);
        // Missing items become empty strings through value().
        out[k] = ItemLine{items.value(0), items.value(1), items.value(2)};
    }
    return true;
}

}  // namespace

// Page, address and count are read through util::ReadHexDigits with widths 1, 2 and 1, and the
// count may start with a minus. A zero count is refused, as is a span past 0xFF: address FE with
// count 3 ends at 0x100 and gives nothing.
std::optional<Location> ItemLine::location() const
{
    const auto p = util::ReadHexDigits(page, 1);
    const auto a = util::ReadHexDigits(address, 2);
    const bool minus = count.startsWith(u'-');
    const auto c = util::ReadHexDigits(minus ? count.mid(1) : count, 1);
    if (!p || !a || !c || *c == 0 || *a + *c - 1 > 0xFF) return std::nullopt;
    return Location{*p, *a, *c, minus};
}

QString ItemLine::text() const
{
    // A line with any empty field is written whole as "-,-,-".
    if (page.isEmpty() || address.isEmpty() || count.isEmpty()) return QStringLiteral("-,-,-");
    return page + u',' + address + u',' + count;
}

EmgFile parseEmgFile(const QByteArray& bytes)
{
    const QString text = util::decodeText(bytes, util::detectTextEncoding(bytes));
    // Splitting on LF and then chopping a trailing CR reads both CRLF and LF files.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);

    EmgFile file;
    // The detected encoding is kept so that formatting writes in the same encoding.
    file.encoding = util::detectTextEncoding(bytes);
    file.hasNo1 = readBlock(lines, QStringLiteral("No1"), file.history);
    file.hasNo2 = readBlock(lines, QStringLiteral("No2"), file.items);
    const int no3 = findMarker(lines, QStringLiteral("No3"));
    file.hasNo3 = no3 >= 0;
    if (file.hasNo3) {
        // The next item: on the marker's own line after a comma, else the next line's first.
        const QStringList own = itemsOf(lines[no3]);
        // "No3,D" gives deck type "D". "No3" alone takes the first item of the next line, and no
        // following line leaves the deck type empty.
        if (own.size() > 1)
            file.deckType = own[1];
        else if (no3 + 1 < lines.size())
            file.deckType = itemsOf(lines[no3 + 1]).value(0);
    }
    return file;
}

Result<QByteArray> formatEmgFile(const EmgFile& file)
{
    QString out = QStringLiteral("No1\r\n");
    for (const ItemLine& line : file.history) out += line.text() + QStringLiteral("\r\n");
    out += QStringLiteral("No2\r\n");
    for (const ItemLine& line : file.items) out += line.text() + QStringLiteral("\r\n");
    out += QStringLiteral("No3\r\n") + file.deckType + QStringLiteral("\r\n");
    const auto bytes = util::encodeText(out, file.encoding);
    // Encoding fails when some character cannot be represented in the file's encoding.
    if (!bytes)
        return Error{0, "the text has a character " + util::encodingName(file.encoding).toStdString() + " cannot hold"};

    // What is written must read back as the content: a field the format cannot carry is refused.
    const auto written = [](const ItemLine& line) { return line.text() == u"-,-,-" ? ItemLine::absent() : line; };
    const EmgFile back = parseEmgFile(*bytes);
    for (std::size_t i = 0; i < file.history.size(); ++i)
        if (back.history[i] != written(file.history[i]))
            return Error{0, "history line " + std::to_string(i + 1) + " cannot be written as it is"};
    for (std::size_t i = 0; i < file.items.size(); ++i)
        if (back.items[i] != written(file.items[i]))
            return Error{0, "item line " + std::to_string(i + 1) + " cannot be written as it is"};
    // A deck type "A,B" parses back as "A", and " " trims to an empty string, so both are refused
    // here.
    if (back.deckType != file.deckType) return Error{0, "the deck type cannot be written as it is"};
    return *bytes;
}

Result<EmgFile> readEmgFile(const QString& path)
{
    // The path is resolved case-insensitively, and files over kEmgFileMaxBytes are refused by the
    // reader.
    const auto bytes = formats::readWholeFile(util::fsPath(util::resolveCaseInsensitive(path)), kEmgFileMaxBytes);
    if (!bytes) return bytes.error();
    return parseEmgFile(QByteArray::fromStdString(*bytes));
}

Status writeEmgFile(const QString& path, const EmgFile& file)
{
    const auto bytes = formatEmgFile(file);
    if (!bytes) return bytes.error();
    // The formatting check runs again before the atomic write, and the path is used as given.
    return formats::writeFileAtomically(util::fsPath(path), bytes->toStdString());
}

}  // namespace vireow::selfdiag
