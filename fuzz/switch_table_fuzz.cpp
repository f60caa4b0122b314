// The switch table reader on any rows (one per line, fields page, address, data and name separated by
// tabs): no fault; a table or a refusal, never both; a taken table holds only what its rows say, in
// hexadecimal digits and nothing else; and the three screens show each key once, in row order.
#include <QString>
#include <QStringList>

#include "fuzz_support.h"
#include "vireow/switchcheck/switch_table.h"

using namespace vireow;
using namespace vireow::switchcheck;

namespace {

// The value of exactly `digits` hexadecimal digits, nothing else. Written out here rather than taken
// from the hex header: the reader under test uses that header, and an oracle must not share its code.
std::optional<int> strictHex(const QString& text, int digits)
{
    if (text.size() != digits) return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        if (u >= u'0' && u <= u'9')
            value = value * 16 + (u - u'0');
        else if (u >= u'A' && u <= u'F')
            value = value * 16 + (u - u'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// "switch-blanks": a blank or NUL inside a number field: "1 -FF", "00- F", "1<NUL>" are read as numbers today.
bool blankInNumber(const SwitchRow& row)
{
    for (const QString& field : {row.page.trimmed(), row.address.trimmed(), row.data.trimmed()})
        for (const QChar c : field)
            if (c.isSpace() || c.isNull()) return true;
    return false;
}

std::string rowText(const SwitchRow& row)
{
    return (row.page + u'|' + row.address + u'|' + row.data + u'|' + row.name).toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<SwitchRow> rows;
    if (!text.isEmpty())
        for (const QString& line : text.split(u'\n')) {
            const QStringList f = line.split(u'\t');
            rows.push_back(SwitchRow{f.value(0), f.value(1), f.value(2), f.value(3)});
        }

    if (fuzz::passOver("switch-blanks"))
        for (const SwitchRow& row : rows)
            if (blankInNumber(row)) return 0;

    const ParsedTable parsed = parseSwitchTable(rows);
    VIREOW_FUZZ_CHECK(parsed.table.has_value() != parsed.refusal.has_value());
    if (rows.size() > std::size_t(kMaxKeys)) VIREOW_FUZZ_CHECK(parsed.refusal && parsed.refusal->messageId == 0);
    if (parsed.refusal) {
        const TableRefusal& r = *parsed.refusal;
        VIREOW_FUZZ_CHECK(r.messageId == 0 || r.messageId == 3300 || r.messageId == 3301 || r.messageId == 3302);
        VIREOW_FUZZ_CHECK(r.row >= 0 && std::size_t(r.row) < rows.size());
        return 0;
    }

    const SwitchTable& table = *parsed.table;
    VIREOW_FUZZ_CHECK(table.keys.size() == rows.size());
    VIREOW_FUZZ_CHECK(table.addresses.size() <= std::size_t(kMaxAddresses));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SwitchRow& row = rows[i];
        const Key& key = table.keys[i];
        const auto page = strictHex(row.page.trimmed(), 1);
        const auto address = strictHex(row.address.trimmed(), 2);
        const QString range = row.data.trimmed();
        const auto low = strictHex(range.left(2), 2);
        const auto high = strictHex(range.mid(3), 2);
        VIREOW_FUZZ_CHECK(page && *page == table.page, rowText(row));
        VIREOW_FUZZ_CHECK(address && key.addressIndex >= 0 && std::size_t(key.addressIndex) < table.addresses.size() &&
                              table.addresses[std::size_t(key.addressIndex)] == *address,
                          rowText(row));
        VIREOW_FUZZ_CHECK(range.size() == 5 && range[2] == u'-' && low && high && key.low == *low &&
                              key.high == *high && *low <= *high,
                          rowText(row));
    }

    std::vector<int> shown;
    for (int screen = 0; screen < 3; ++screen)
        for (int box = 0; box < kBoxesPerScreen; ++box)
            if (const int key = table.keyAt(screen, box); key >= 0) shown.push_back(key);
    VIREOW_FUZZ_CHECK(shown.size() == table.keys.size(), "a key has no box or two");
    for (std::size_t i = 0; i < shown.size(); ++i) VIREOW_FUZZ_CHECK(shown[i] == int(i), "keys out of row order");
    return 0;
}
