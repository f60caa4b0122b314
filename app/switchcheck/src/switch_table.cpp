#include "vireow/switchcheck/switch_table.h"

#include <algorithm>

namespace vireow::switchcheck {

namespace {

std::optional<int> hexValue(const QString& text, int digits)
{
    if (text.size() != digits) return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok, 16);
    if (!ok || text.startsWith('+') || text.startsWith('-')) return std::nullopt;
    return v;
}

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
    return std::min(kBoxesPerScreen, keyCount() - screen * kBoxesPerScreen);
}

int SwitchTable::keyAt(int screen, int box) const
{
    if (box < 0 || box >= keysOnScreen(screen)) return -1;
    return screen * kBoxesPerScreen + box;
}

std::optional<std::pair<int, int>> parseRange(const QString& data)
{
    if (data.size() != 5 || data.at(2) != '-') return std::nullopt;
    const auto low = hexValue(data.left(2), 2);
    const auto high = hexValue(data.mid(3, 2), 2);
    if (!low || !high) return std::nullopt;
    return std::pair{*low, *high};
}

ParsedTable parseSwitchTable(const std::vector<SwitchRow>& rows)
{
    ParsedTable out;
    if (static_cast<int>(rows.size()) > kMaxKeys) {
        out.refusal = TableRefusal{0, kMaxKeys};
        return out;
    }
    SwitchTable table;
    int onAddress = 0;  // keys on the current address
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const SwitchRow& row = rows[size_t(i)];
        const auto page = hexValue(row.page.trimmed(), 1);
        const auto address = hexValue(row.address.trimmed(), 2);
        if (!page || (i > 0 && *page != table.page)) {
            out.refusal = TableRefusal{3300, i};
            return out;
        }
        if (!address) {
            out.refusal = TableRefusal{3301, i};
            return out;
        }
        if (i == 0) table.page = *page;
        if (table.addresses.empty() || table.addresses.back() != *address) {
            if (static_cast<int>(table.addresses.size()) == kMaxAddresses) {
                out.refusal = TableRefusal{3301, i};
                return out;
            }
            table.addresses.push_back(*address);
            onAddress = 0;
        }
        if (++onAddress > kMaxKeysPerAddress) {
            out.refusal = TableRefusal{3302, i};
            return out;
        }
        const auto range = parseRange(row.data.trimmed().toUpper());
        if (!range || range->first > range->second) {
            out.refusal = TableRefusal{3302, i};
            return out;
        }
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
        const int v = k.addressIndex < static_cast<int>(values.size()) ? values[size_t(k.addressIndex)] : -1;
        out.push_back(k.pressedAt(v));
    }
    return out;
}

}  // namespace vireow::switchcheck
