#pragma once
// The switch data as the switch check uses it: rows of the model's switch table taken apart into
// one page, up to 16 addresses and up to 128 keys, each key a range of bytes at its address.
#include <QString>

#include <optional>
#include <vector>

namespace vireow::switchcheck {

// The three screens hold 44, 44 and 40 boxes.
inline constexpr int kBoxesPerScreen = 44;
inline constexpr int kMaxKeys = 128;
inline constexpr int kMaxAddresses = 16;
inline constexpr int kMaxKeysPerAddress = 8;

// One row of the table, fields as stored.
struct SwitchRow {
    QString page;
    QString address;
    QString data;  // "LL-HH"
    QString name;
};

struct Key {
    QString name;  // trailing blanks removed
    int addressIndex = 0;
    int low = 0;
    int high = 0;
    bool pressedAt(int value) const { return value >= 0 && value <= 255 && value >= low && value <= high; }
};

struct SwitchTable {
    int page = 0;
    std::vector<int> addresses;  // in row order; an address split by other rows appears twice
    std::vector<Key> keys;       // in row order

    int keyCount() const { return static_cast<int>(keys.size()); }
    // keys / 44 + 1: 44 keys give a second screen without boxes.
    int screenCount() const { return keyCount() / kBoxesPerScreen + 1; }
    // Keys shown on screen 0-2.
    int keysOnScreen(int screen) const;
    // The key in box `box` of `screen`, or -1 for a hidden box.
    int keyAt(int screen, int box) const;
};

// Why a table was refused: the message number of the string table (3300 page, 3301 address,
// 3302 data), or 0 for a table longer than the screens hold; and which row broke which rule, so
// the technician can mend that row in the switch data editor.
struct TableRefusal {
    enum class Reason {
        PageNotHex,        // the page is not one hexadecimal digit
        OtherPage,         // the page differs from the first row's
        AddressNotHex,     // the address is not two hexadecimal digits
        TooManyAddresses,  // a 17th address
        TooManyOnAddress,  // a 9th key on one address
        RangeNotHex,       // the data is not "LL-HH" in hexadecimal digits
        RangeInverted,     // LL above HH
        TooManyRows,       // a 129th row
    };
    int messageId = 0;
    int row = 0;  // 0-based row that broke the rule
    Reason reason = Reason::RangeNotHex;
    SwitchRow fields;  // that row as stored
};

struct ParsedTable {
    std::optional<SwitchTable> table;
    std::optional<TableRefusal> refusal;
};

// Rows must all be on the first row's page; rows of one address follow each other (a row on an
// address that is not the current one starts a new address). Every row is a key, also a second
// one with the same lower bound. A range that is not "LL-HH" in hexadecimal, or whose lower bound
// is above the upper, is refused as a data error. Only hexadecimal digits are numbers: a blank, a
// sign or a control character anywhere in a page, address or range refuses the row. Empty input
// gives a table without keys.
ParsedTable parseSwitchTable(const std::vector<SwitchRow>& rows);

// The range of a data text "LL-HH"; nothing when it is not one.
std::optional<std::pair<int, int>> parseRange(const QString& data);

// For each key whether the byte read at its address lies in its range. `values` holds one driver
// result per address: a byte, or a failure (1001, a negative code) that presses nothing.
std::vector<bool> pressedKeys(const SwitchTable& table, const std::vector<int>& values);

}  // namespace vireow::switchcheck
