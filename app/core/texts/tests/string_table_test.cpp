/*
 * Tests the string table in two ways. The first is through its lookups: text by id, by base plus
 * offset and language, localized(), and languageFromCode(). The second is through the raw arrays
 * from stringChunks(), whose invariants the lookups rely on. These are ascending ids within each
 * array, no id repeated across arrays, ids only inside the listed Japanese ranges or 4000 above
 * them, a partner for every text except three one-language ids, and non-empty valid UTF-8. Spot
 * checks pin exact characters, including odd spacing, case and full- or half-width forms.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "vireow/testing/printers.h"
#include "string_chunks.h"
#include "vireow/texts/string_table.h"

namespace vireow::texts {
namespace {

struct IdCase {
    int id;
    const char* utf8;  // empty: the table has no text for the id
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << "id " << c.id; }

class TextById : public ::testing::TestWithParam<IdCase> {};

// text() gives an empty QString for an id no array holds, so an empty expectation checks absence.
TEST_P(TextById, IsExactlyTheProgramsText) { EXPECT_EQ(text(GetParam().id), QString::fromUtf8(GetParam().utf8)); }

// The last group mixes gaps inside a range (4009, 4117) with ids below, between and above all
// ranges (0, -1, 999, 9000).
INSTANTIATE_TEST_SUITE_P(
    SpotChecks, TextById,
    ::testing::Values(
        IdCase{1303, "このﾌｧｲﾙは使用できません。"}, IdCase{5303, "The file cannot be used."},
        IdCase{1300, "　　終了します。よろしいですか？"}, IdCase{5300, "Can I finish?"},
        IdCase{5104, "After data is forwarded to PIC, BUSY is not changed."},
        IdCase{1101, "通信開始時にPICのACがLOWになりません。（ﾕﾆｯﾄが接続されてません。）"}, IdCase{1077, "ﾒｲﾝ画面へ"},
        IdCase{5077, "To menu"},
        // Odd spacing and spelling are part of the text.
        IdCase{5020, " On"}, IdCase{5062, "*** Select the model. *** "},
        IdCase{7103, "Input the model name and Destination. (e.g.)QLM-HB45 "},
        IdCase{8018, "Sonfirm be errorless to the input of the range of data."},
        IdCase{4021, ".cfg のﾌｧｲﾙが存在しません。"}, IdCase{1436, "(注)Bit"},
        // Page tabs: English from page 1 on is lower case.
        IdCase{1031, "Page:0"}, IdCase{1046, "Page:F"}, IdCase{5031, "Page:0"}, IdCase{5032, "page:1"},
        IdCase{5046, "page:F"}, IdCase{1059, "1Page"}, IdCase{5058, "1data"},
        // One language only.
        IdCase{5506, "(The plural is possible.)"}, IdCase{1506, ""}, IdCase{4163, "機種名を設定してください"},
        IdCase{8163, ""},
        // Shown alike in both languages.
        IdCase{4141, "Button No."}, IdCase{8141, "Button No."}, IdCase{4162, "PAGE"}, IdCase{8162, "PAGE"},
        IdCase{5125, "Communication error:There is no power supply of the camera or the communication cable is "
                     "not connected.The communication address is not correct."},
        // Ids without a text.
        IdCase{4009, ""}, IdCase{4117, ""}, IdCase{0, ""}, IdCase{-1, ""}, IdCase{999, ""}, IdCase{9000, ""}));

// A source saved or compiled in another encoding would turn these into other characters.
TEST(TextCharacters, KeepFullWidthAndHalfWidthForms)
{
    const QString confirm = text(1300);
    // Stops the test before indexing a shorter string; indexes 0 and 1 must be ideographic spaces
    // and index 2 not, so exactly two lead the text.
    ASSERT_GE(confirm.size(), 3);
    EXPECT_EQ(confirm[0], QChar(0x3000));  // ideographic space
    EXPECT_EQ(confirm[1], QChar(0x3000));
    EXPECT_NE(confirm[2], QChar(0x3000));
    EXPECT_EQ(text(1303).mid(2, 4), QStringView(u"\uFF8C\uFF67\uFF72\uFF99"));  // half-width ﾌｧｲﾙ
    // In "PICに１byte…" index 4 is the digit, after P, I, C and に.
    EXPECT_EQ(text(1105).mid(4, 1), QStringView(u"\uFF11"));                    // full-width １
    EXPECT_EQ(text(1101).right(1), QStringView(u"\uFF09"));                     // full-width ）
}

struct GroupCase {
    int base;
    int offset;
    Language language;
    const char* utf8;
};

// Language is printed as its number so out-of-range values such as 0 and 3 are readable in failure
// output.
void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << "base " << c.base << " offset " << c.offset << " language " << static_cast<int>(c.language);
}

class TextByGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(TextByGroup, EnglishGroupStartsFourThousandHigher)
{
    const GroupCase& c = GetParam();
    EXPECT_EQ(text(c.base, c.offset, c.language), QString::fromUtf8(c.utf8));
}

// Worked: base 1000, offset 51, English looks up 1000 + 4000 + 51 = 5051, "CamCorder"; 4100 with
// offset 0 in English reads 8100. Language values 0 and 3 match no case of the switch and reach
// its empty return.
INSTANTIATE_TEST_SUITE_P(
    BasePlusOffset, TextByGroup,
    ::testing::Values(
        GroupCase{1100, 4, Language::Japanese, "PICにData転送後、BUSYが変化しません。"},
        GroupCase{1100, 4, Language::English, "After data is forwarded to PIC, BUSY is not changed."},
        GroupCase{1000, 48, Language::Japanese, "読込み"}, GroupCase{1000, 51, Language::English, "CamCorder"},
        GroupCase{4100, 0, Language::English, "Execution"}, GroupCase{3000, 3, Language::Japanese, "新規作成ですか？"},
        GroupCase{1000, 1, static_cast<Language>(0), ""}, GroupCase{1000, 1, static_cast<Language>(3), ""}));

// localized() needs only its Japanese id to exist as a number: 1506 has no Japanese text, yet
// English reads 5506. 4141 in Japanese gives "Button No.", the same as its English entry.
TEST(Localized, PicksTheJapaneseTextOrItsEnglishCounterpart)
{
    const struct {
        int japaneseId;
        Language language;
        const char* utf8;
    } cases[] = {
        {1303, Language::Japanese, "このﾌｧｲﾙは使用できません。"},
        {1303, Language::English, "The file cannot be used."},
        {4100, Language::English, "Execution"},
        {4163, Language::Japanese, "機種名を設定してください"},
        {4163, Language::English, ""},  // Japanese only
        {1506, Language::English, "(The plural is possible.)"},
        {4141, Language::Japanese, "Button No."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localized(c.japaneseId, c.language), QString::fromUtf8(c.utf8)) << c.japaneseId;
}

// Only 1 and 2 name a language; 0 and 3 give nullopt rather than a default.
TEST(LanguageCode, OnlyOneAndTwoNameALanguage)
{
    EXPECT_EQ(languageFromCode(1), Language::Japanese);
    EXPECT_EQ(languageFromCode(2), Language::English);
    EXPECT_EQ(languageFromCode(0), std::nullopt);
    EXPECT_EQ(languageFromCode(3), std::nullopt);
}

// Integrity of the table data itself.
class StringTableData : public ::testing::Test {
protected:
    // Concatenates the arrays in search order; the string_views still point into the arrays'
    // static storage.
    static std::vector<detail::StringEntry> allEntries()
    {
        std::vector<detail::StringEntry> all;
        for (const auto chunk : detail::stringChunks()) all.insert(all.end(), chunk.begin(), chunk.end());
        return all;
    }
    static bool inJapaneseRange(int id)
    {
        // Each pair is an inclusive first and last Japanese id.
        static constexpr std::pair<int, int> kRanges[] = {{1000, 1077}, {1100, 1109}, {1110, 1117}, {1120, 1140},
                                                          {1202, 1206}, {1300, 1303}, {1400, 1437}, {1500, 1506},
                                                          {1530, 1542}, {1550, 1555}, {3000, 3047}, {3100, 3117},
                                                          {3200, 3225}, {3300, 3303}, {4000, 4021}, {4100, 4180}};
        for (const auto& [first, last] : kRanges)
            if (id >= first && id <= last) return true;
        return false;
    }
};

TEST_F(StringTableData, IdsAscendWithinEachArrayAndAreUniqueOverall)
{
    std::set<int> seen;
    for (const auto chunk : detail::stringChunks()) {
        EXPECT_TRUE(detail::isStrictlyAscending(chunk));
        // insert reports false for an id already seen in any array. This matters because text()
        // returns the first array's entry, so a repeat in a later array could never be read.
        for (const auto& entry : chunk) EXPECT_TRUE(seen.insert(entry.id).second) << "duplicate id " << entry.id;
    }
}

TEST_F(StringTableData, EveryIdLiesInAJapaneseRangeOrItsEnglishCounterpart)
{
    for (const auto& entry : allEntries()) {
        // Ids from 5000 up are English and map back by subtracting 4000. Japanese ids reach 4180,
        // so the 4000s stay Japanese. Example: 8177 maps to 4177, inside 4100–4180.
        const int japaneseId = entry.id >= 5000 ? entry.id - kEnglishOffset : entry.id;
        EXPECT_TRUE(inJapaneseRange(japaneseId)) << "id " << entry.id;
    }
}

// A mistyped id shows up as a text without its partner.
TEST_F(StringTableData, EveryTextHasItsPartnerFourThousandAwayExceptTheOneLanguageTexts)
{
    const std::set<int> oneLanguage = {4163, 5125, 5506};
    std::set<int> ids;
    for (const auto& entry : allEntries()) ids.insert(entry.id);
    for (const int id : ids) {
        const int partner = id >= 5000 ? id - kEnglishOffset : id + kEnglishOffset;
        // Comparing the two booleans requires a partner exactly when the id is not one-language.
        // For example, 4163 has no 8163 and is listed, so it passes. If 8163 were added, it would
        // fail.
        EXPECT_NE(ids.contains(partner), oneLanguage.contains(id)) << "id " << id;
    }
}

TEST_F(StringTableData, TextsAreNonEmptyValidUtf8)
{
    for (const auto& entry : allEntries()) {
        const QString decoded = QString::fromUtf8(entry.utf8.data(), static_cast<qsizetype>(entry.utf8.size()));
        EXPECT_FALSE(entry.utf8.empty()) << "id " << entry.id;
        // Invalid bytes decode to the replacement character, and re-encoding must give back the
        // very bytes stored, so any lossy decoding shows up.
        EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter)) << "id " << entry.id;
        EXPECT_EQ(decoded.toUtf8().toStdString(), std::string(entry.utf8)) << "id " << entry.id;
    }
}

}  // namespace
}  // namespace vireow::texts
