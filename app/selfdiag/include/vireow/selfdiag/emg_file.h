#pragma once
// The self-diagnosis description file of a model (Model/SelfTest/<model>.emg): where the camcorder
// keeps each item of its self-diagnosis record.
//
//   No1              then 6 history lines "page,address,count" (kept, not used for reading)
//   No2              then 7 item lines: 1st EMG, 2nd EMG, Last EMG, ejects, head hours, two dates
//   No3              then the deck type, one character
// CR LF line ends; items are separated by commas and line ends. "-,-,-" is an item the model lacks.
#include <array>
#include <optional>

#include <QByteArray>
#include <QString>

#include "vireow/result.h"
#include "vireow/util/text_encoding.h"

namespace vireow::selfdiag {

enum ItemIndex { FirstEmg = 0, SecondEmg, LastEmg, Ejects, HeadHours, DewDate, PowerOnDate, kItemCount };
inline constexpr int kHistoryCount = 6;

// Where a checked item lies: `count` bytes of `page` from `address` upward.
struct Location {
    int page = 0;
    int address = 0;
    int count = 0;
    bool reversed = false;  // the count carried a minus sign: the bytes are in the other order
    bool operator==(const Location&) const = default;
};

// One line's three texts as read or typed.
struct ItemLine {
    QString page, address, count;

    static ItemLine absent() { return {"-", "-", "-"}; }
    // "-" as page: the model has no such item.
    bool isAbsent() const { return page == u"-"; }
    // A usable location: page one hex digit, address two, count one non-zero hex digit with an
    // optional minus, and the last byte within the page. Anything else is never read or written.
    std::optional<Location> location() const;
    // The line as the editor writes it: the three texts joined by commas when none is empty,
    // otherwise "-,-,-".
    QString text() const;
    bool operator==(const ItemLine&) const = default;
};

struct EmgFile {
    std::array<ItemLine, kHistoryCount> history;
    std::array<ItemLine, kItemCount> items;
    QString deckType;
    // Which blocks the file had; a block it lacked leaves its lines empty.
    bool hasNo1 = false, hasNo2 = false, hasNo3 = false;
    // Written back in the encoding it was read in: Shift_JIS and UTF-8 give some control
    // characters different bytes.
    util::TextEncoding encoding = util::TextEncoding::Utf8;
    bool operator==(const EmgFile&) const = default;
};

// A description file is a few hundred bytes; anything far larger is not read.
inline constexpr qsizetype kEmgFileMaxBytes = 64 * 1024;

// Never fails: missing lines and blocks read as empty texts. The item after "No3" is the deck type,
// whatever it reads like.
EmgFile parseEmgFile(const QByteArray& bytes);
// The whole file, every line ending in CR LF. Refused when the file would not read back as the
// content (a comma or a line break in a field, blanks around one, a character the encoding lacks),
// so nothing is lost on saving; a row with an empty field is written "-,-,-" as always.
Result<QByteArray> formatEmgFile(const EmgFile& file);

// The file at `path`, found ignoring case. Fails when there is no regular file to read.
Result<EmgFile> readEmgFile(const QString& path);
// Replaces the file as a whole; writes nothing when formatEmgFile refuses.
Status writeEmgFile(const QString& path, const EmgFile& file);

}  // namespace vireow::selfdiag
