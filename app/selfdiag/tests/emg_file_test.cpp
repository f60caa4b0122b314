// The description file: what a line means, reading damaged and short files, and writing it whole.
#include "vireow/selfdiag/emg_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace vireow::selfdiag {
namespace {

// A usable line has a one-hex-digit page, a two-hex-digit address and a nonzero count, a leading
// minus marking reversed bytes; FD with count 3 ends at FF, while FE with count 3 would reach
// 0x100.
TEST(ItemLine, OnlyACheckedLocationIsUsable)
{
    struct Case {
        ItemLine line;
        std::optional<Location> location;
    };
    // Location fields are page, address, count and reversed.
    const Case cases[] = {
        {{"A", "4E", "3"}, Location{10, 0x4E, 3, false}},
        {{"c", "2d", "-3"}, Location{12, 0x2D, 3, true}},
        {{"0", "FD", "3"}, Location{0, 0xFD, 3, false}},  // ends at FF
        {{"0", "FE", "3"}, std::nullopt},                 // would run past FF
        {{"-", "-", "-"}, std::nullopt},
        {{"A", "4G", "2"}, std::nullopt},
        {{"A", "4", "2"}, std::nullopt},
        {{"10", "40", "2"}, std::nullopt},
        {{"A", "40", "0"}, std::nullopt},
        {{"A", "40", "-0"}, std::nullopt},
        {{"A", "40", "12"}, std::nullopt},
        {{"A", "40", "--3"}, std::nullopt},
        {{"A", "40", ""}, std::nullopt},
        {{"", "", ""}, std::nullopt},
    };
    // The line's three fields are streamed to name a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(c.line.location(), c.location)
            << c.line.page.toStdString() << "," << c.line.address.toStdString() << "," << c.line.count.toStdString();
}

TEST(EmgFile, ReadsTheBlocksAndWritesThemBackTheSame)
{
    // A complete file in CRLF lines, the layout the writer produces.
    const QByteArray bytes = "No1\r\nA,60,4\r\nA,64,4\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n"
                             "No2\r\nA,40,4\r\nA,44,4\r\nA,48,4\r\nA,4C,2\r\nA,4E,-3\r\nA,51,3\r\n-,-,-\r\n"
                             "No3\r\nD\r\n";
    const EmgFile file = parseEmgFile(bytes);
    EXPECT_TRUE(file.hasNo1 && file.hasNo2 && file.hasNo3);
    // History index 1 is the second line of the No1 block.
    EXPECT_EQ(file.history[1], (ItemLine{"A", "64", "4"}));
    EXPECT_EQ(file.items[HeadHours], (ItemLine{"A", "4E", "-3"}));
    // "-,-,-" is an absent line.
    EXPECT_TRUE(file.items[PowerOnDate].isAbsent());
    EXPECT_EQ(file.deckType, "D");
    const auto written = formatEmgFile(file);
    ASSERT_TRUE(written);
    // Formatting the parsed file gives back exactly the bytes that were read.
    EXPECT_EQ(*written, bytes);
}

// Loading then saving with no edit gives the same bytes, control characters and a deck type that
// reads like a marker included, in either encoding.
TEST(EmgFile, WhatWasReadIsWrittenBackByteForByte)
{
    const QByteArray head = "No1\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\nNo2\r\n";
    const QByteArray items = "A,40,4\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n";
    // Deck types that read as block markers, control bytes inside fields, Shift_JIS and UTF-8
    // bytes, and an empty deck type.
    const QByteArray cases[] = {
        head + items + "No3\r\nNo1\r\n",
        head + items + "No3\r\nNo3\r\n",
        head + items + "No3\r\n\x1a\r\n",
        head + items + "No3\r\n\x1c\r\n",
        head + items + "No3\r\n\x7f\r\n",
        head + "A,4\x1a,4\r\n\x1c,\x7f,\x1a\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\nNo3\r\nD\r\n",
        head + items + "No3\r\n\x83\x66\r\n",              // Shift_JIS
        head + items + "No3\r\n\x83\x66\x1a\x1c\x7f\r\n",  // Shift_JIS with control bytes
        head + items + "No3\r\n\xe3\x83\x87\r\n",          // UTF-8
        head + items + "No3\r\n\r\n",
    };
    for (const QByteArray& bytes : cases) {
        const auto written = formatEmgFile(parseEmgFile(bytes));
        // A failure prints the input as hex together with the formatter's error text.
        ASSERT_TRUE(written) << bytes.toHex().toStdString() << ": " << written.error().text;
        EXPECT_EQ(written->toHex(), bytes.toHex());
    }
}

// Content the format cannot carry is refused, not changed on saving.
TEST(EmgFile, ContentTheFileCannotHoldIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(EmgFile&)> edit;
    };
    // Commas and line breaks would change how the file splits on reading, a leading blank would be
    // trimmed, and Shift_JIS has no such character.
    const Case cases[] = {
        {"comma in the deck type", [](EmgFile& f) { f.deckType = ","; }},
        {"blank before the deck type", [](EmgFile& f) { f.deckType = " D"; }},
        {"line break in the deck type", [](EmgFile& f) { f.deckType = "D\r\nE"; }},
        {"comma in a page",
         [](EmgFile& f) {
             f.items[FirstEmg] = {"A,B", "40", "4"};
         }},
        {"line break in a history count",
         [](EmgFile& f) {
             f.history[0] = {"A", "60", "4\nNo2"};
         }},
        {"Shift_JIS without the character",
         [](EmgFile& f) {
             f.encoding = util::TextEncoding::ShiftJis;
             f.deckType = QString::fromUtf8("\xf0\x9f\x98\x80");
         }},
    };
    for (const Case& c : cases) {
        // Checked before each edit, so a refusal comes from the edit itself.
        EmgFile file = parseEmgFile("No2\r\nA,40,4\r\nNo3\r\nD\r\n");
        ASSERT_TRUE(formatEmgFile(file)) << c.what;
        c.edit(file);
        EXPECT_FALSE(formatEmgFile(file)) << c.what;
        QTemporaryDir dir;
        // writeEmgFile refuses the same content and leaves no file behind.
        EXPECT_FALSE(writeEmgFile(dir.filePath("x.emg"), file).ok()) << c.what;
        EXPECT_FALSE(QFile::exists(dir.filePath("x.emg"))) << c.what;
    }
}

// Damage stays on its own line: a short block, a line with too few items, a file without "No2" or
// "No3", LF line ends, blanks around items.
TEST(EmgFile, ShortAndDamagedFiles)
{
    // LF line ends, a line with only two items and blanks around items; "No3" ends the No2 block
    // after two lines.
    const EmgFile shortBlock = parseEmgFile("No2\nA,40\n A , 44 , 4 \nNo3\nE\n");
    EXPECT_EQ(shortBlock.items[FirstEmg], (ItemLine{"A", "40", ""}));
    EXPECT_FALSE(shortBlock.items[FirstEmg].location());
    EXPECT_EQ(shortBlock.items[SecondEmg], (ItemLine{"A", "44", "4"}));
    EXPECT_EQ(shortBlock.items[LastEmg], ItemLine{});  // "No3" ends the block
    EXPECT_EQ(shortBlock.deckType, "E");
    EXPECT_FALSE(shortBlock.hasNo1);

    // Without No2 no item has a location and the deck type stays empty.
    const EmgFile noNo2 = parseEmgFile("No1\r\n1,2,3\r\n");
    EXPECT_TRUE(noNo2.hasNo1);
    EXPECT_FALSE(noNo2.hasNo2);
    EXPECT_FALSE(noNo2.hasNo3);
    EXPECT_TRUE(noNo2.deckType.isEmpty());
    for (const ItemLine& line : noNo2.items) EXPECT_FALSE(line.location());

    // Ten bytes including a zero byte, read without finding a No2 block.
    EXPECT_EQ(parseEmgFile(QByteArray("\xff\xfe\x00garbage", 10)).hasNo2, false);
    // A deck type after a comma on the No3 line is read too.
    EXPECT_EQ(parseEmgFile("No3,F\r\n").deckType, "F");
}

TEST(EmgFile, EmptyFieldsAreWrittenAsAbsentAndTheFileIsFoundIgnoringCase)
{
    // Only two items and the deck type are set; the No1 history is left at its default.
    EmgFile file;
    file.items[FirstEmg] = {"A", "40", "4"};
    file.items[SecondEmg] = {"A", "44", ""};
    file.deckType = "D";
    QTemporaryDir dir;
    ASSERT_TRUE(writeEmgFile(dir.filePath("abc.emg"), file).ok());
    QFile written(dir.filePath("abc.emg"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The default history and the unset items are written as "-,-,-", and so is the item with the
    // empty count.
    EXPECT_EQ(written.readAll(), "No1\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n"
                                 "No2\r\nA,40,4\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n"
                                 "No3\r\nD\r\n");
    // Looked up as ABC.emg, the lower-case file is still found.
    const auto read = readEmgFile(dir.filePath("ABC.emg"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->items[FirstEmg], (ItemLine{"A", "40", "4"}));
    EXPECT_TRUE(read->items[SecondEmg].isAbsent());
    EXPECT_FALSE(readEmgFile(dir.filePath("none.emg")).ok());
    EXPECT_FALSE(readEmgFile(dir.path()).ok());  // a folder is no file
}

}  // namespace
}  // namespace vireow::selfdiag
