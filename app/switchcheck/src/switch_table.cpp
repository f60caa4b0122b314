/*
 * Turns switch data rows into a table of keys on one page, grouped by address, and stops at the
 * first row that breaks a rule. It also maps keys to boxes on screens and turns each address's
 * read byte into a pressed flag per key. parseSwitchTable reads each row's one-digit page,
 * two-digit address and "LL-HH" range in order. A refusal records a message id, the row index, a
 * reason and a copy of the row, and leaves no table. pressedKeys needs one value per entry of
 * table.addresses, indexed the way each key's addressIndex was assigned during parsing.
 */
#include "vireow/switchcheck/switch_table.h"

#include <algorithm>

#include "vireow/util/conversions.h"

namespace vireow::switchcheck {

namespace {

// Only trailing ' ' characters are removed; tabs and leading spaces stay, e.g. "REC  " becomes
// "REC".
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == ' ') --end;
    return text.left(end);
}

}  // namespace

int SwitchTable::keysOnScreen(int screen) const
{
    if (screen < 0 || screen >= screenCount()) return 0;
    // Every screen but the last holds kBoxesPerScreen keys and the last holds what remains; a
    // screen outside the range gives 0.
    return std::min(kBoxesPerScreen, keyCount() - screen * kBoxesPerScreen);
}

int SwitchTable::keyAt(int screen, int box) const
{
    // Since keysOnScreen gives 0 for a bad screen, every box there fails this test and -1 comes
    // back; otherwise indexes run screen-major.
    if (box < 0 || box >= keysOnScreen(screen)) return -1;
    return screen * kBoxesPerScreen + box;
}

std::optional<std::pair<int, int>> parseRange(const QString& data)
{
    // The text must be exactly five characters with '-' at index 2, e.g. "10-1F" gives (0x10,
    // 0x1F); "1 -FF" passes this check but fails when its first two characters are read as hex.
    if (data.size() != 5 || data.at(2) != '-') return std::nullopt;
    const auto low = util::ReadHexDigits(data.left(2), 2);
    const auto high = util::ReadHexDigits(data.mid(3, 2), 2);
    if (!low || !high) return std::nullopt;
    return std::pair{*low, *high};
}

ParsedTable parseSwitchTable(const std::vector<SwitchRow>& rows)
{
    using Reason = TableRefusal::Reason;
    ParsedTable out;
    // The lambda stores the refusal in out and returns a copy of out, whose table is still unset.
    const auto refuse = [&](int messageId, int i, Reason reason) {
        out.refusal = TableRefusal{messageId, i, reason, rows[size_t(i)]};
        return out;
    };
    // rows[kMaxKeys] exists here because the size exceeds kMaxKeys, so the refusal carries the
    // first row past the limit.
    if (static_cast<int>(rows.size()) > kMaxKeys) return refuse(0, kMaxKeys, Reason::TooManyRows);
    SwitchTable table;
    int onAddress = 0;  // keys on the current address
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const SwitchRow& row = rows[size_t(i)];
        const auto page = util::ReadHexDigits(row.page, 1);
        const auto address = util::ReadHexDigits(row.address, 2);
        if (!page) return refuse(3300, i, Reason::PageNotHex);
        // Every row's page must equal the first row's; the first row only sets it, on the line
        // after the address check.
        if (i > 0 && *page != table.page) return refuse(3300, i, Reason::OtherPage);
        if (!address) return refuse(3301, i, Reason::AddressNotHex);
        if (i == 0) table.page = *page;
        // Only the previous row's address is compared, so an address that comes back after another
        // one is appended again as a new entry and counts again toward kMaxAddresses.
        if (table.addresses.empty() || table.addresses.back() != *address) {
            if (static_cast<int>(table.addresses.size()) == kMaxAddresses)
                return refuse(3301, i, Reason::TooManyAddresses);
            table.addresses.push_back(*address);
            onAddress = 0;
        }
        // Counts the keys in the current run of one address, reset whenever a new address is
        // appended.
        if (++onAddress > kMaxKeysPerAddress) return refuse(3302, i, Reason::TooManyOnAddress);
        const auto range = parseRange(row.data);
        if (!range) return refuse(3302, i, Reason::RangeNotHex);
        // Equal bounds are allowed, e.g. "80-80" is a key of a single byte value.
        if (range->first > range->second) return refuse(3302, i, Reason::RangeInverted);
        table.keys.push_back(
            Key{trimmedRight(row.name), static_cast<int>(table.addresses.size()) - 1, range->first, range->second});
    }
    out.table = std::move(table);
    return out;
}

std::vector<bool> pressedKeys(const SwitchTable& table, const std::vector<int>& values)
{
    std::vector<bool> out;
    out.reserve(table.keys.size());
    for (const Key& k : table.keys) {
        // A key whose address index has no read value gets -1 in its place.
        const int v = k.addressIndex < static_cast<int>(values.size()) ? values[size_t(k.addressIndex)] : -1;
        out.push_back(k.pressedAt(v));
    }
    return out;
}

}  // namespace vireow::switchcheck
