/*
 * Checks the message catalogue routines against the exact texts they must give, in two
 * table-driven suites. One suite covers routines returning a QString, where an empty string means
 * no text. The other covers routines returning an optional Message, where nullopt means nothing is
 * shown and a value must be a plain OK box. Each case carries the routine's name so a failure says
 * which call and number went wrong. Numbers outside a routine's range and language values outside
 * the enum are expected to give nothing.
 */
#include <optional>

#include <gtest/gtest.h>

#include "vireow/testing/printers.h"
#include "vireow/texts/catalogues.h"

namespace vireow::texts {
namespace {

constexpr auto J = Language::Japanese;
constexpr auto E = Language::English;

// Expected from MsgFile(-5) in both Japanese and English, so a single constant serves both cases.
constexpr char kCommunicationError[] =
    "Communication error.There is no power supply of the camera or the communication cable is not "
    "connected. The communication address is not correct.";

using Returning = QString (*)(int, Language);

// One expectation for a QString-returning routine; routine is only for naming the case in output.
struct ReturnCase {
    const char* routine;
    Returning fn;
    int number;
    Language language;
    const char* utf8;  // empty: nothing
};

// gtest prints parameters with this overload, naming the case as "MsgConfirm(4)" instead of
// dumping its bytes.
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.routine << '(' << c.number << ')'; }

class ReturningCatalogue : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturningCatalogue, GivesTheTextOfTheNumber)
{
    const ReturnCase& c = GetParam();
    // QString equality compares contents, so an expected "" passes for a null or an empty result
    // alike.
    EXPECT_EQ(c.fn(c.number, c.language), QString::fromUtf8(c.utf8)) << c.routine << '(' << c.number << ')';
}

// Each routine is probed at its first and last numbers, and just past them, for example MsgConfirm
// 5 and MsgGeneral 23. Zero, negatives and Language value 3 must all give an empty text.
// MsgGeneral(10) is expected to give the same English text in both languages.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, ReturningCatalogue,
    ::testing::Values(
        ReturnCase{"MsgConfirm", MsgConfirm, 1, J, "　　終了します。よろしいですか？"},
        ReturnCase{"MsgConfirm", MsgConfirm, 4, E, "The file cannot be used."},
        ReturnCase{"MsgConfirm", MsgConfirm, 0, J, ""},
        ReturnCase{"MsgConfirm", MsgConfirm, -298, J, ""},  // would land on a screen caption (1001)
        ReturnCase{"MsgConfirm", MsgConfirm, 5, E, ""}, ReturnCase{"MsgCfg", MsgCfg, 1, J, "設定ﾌｧｲﾙを更新しました。"},
        ReturnCase{"MsgCfg", MsgCfg, 3, E, "Specification the destination"},
        ReturnCase{"MsgCfg", MsgCfg, 13, J, "Dataが正しく入力されていません。"}, ReturnCase{"MsgCfg", MsgCfg, 4, E, ""},
        ReturnCase{"MsgDb", MsgDb, 4, E, "Input the model name and Destination. (e.g.)QLM-HB45 "},
        ReturnCase{"MsgDb", MsgDb, 7, E, "Data uninput or cancel"},
        ReturnCase{"MsgDb", MsgDb, 18, J, "ﾚｺｰﾄﾞを削除したい位置に移動して下さい。"},
        ReturnCase{"MsgDb", MsgDb, 11, J, ""},
        ReturnCase{"MsgKey", MsgKey, 1, E,
                   "The mistake is found in the input of the page.Try to input the data base again correctly."},
        ReturnCase{"MsgKey", MsgKey, 4, J, "ﾒﾆｭｰ画面に戻ります。よろしいですか？"},
        ReturnCase{"MsgKey", MsgKey, 5, J, ""},
        ReturnCase{"MsgGeneral", MsgGeneral, 1, J, "Dataが設定されていません。"},
        ReturnCase{"MsgGeneral", MsgGeneral, 2, E, "OK"},
        ReturnCase{"MsgGeneral", MsgGeneral, 9, E,
                   "The data of Action List is a unmaking. Make Action List previously."},
        ReturnCase{"MsgGeneral", MsgGeneral, 10, J, "Please input the name data base."},
        ReturnCase{"MsgGeneral", MsgGeneral, 10, E, "Please input the name data base."},
        ReturnCase{"MsgGeneral", MsgGeneral, 11, J, "新規ﾌｧｲﾙのﾀｲﾄﾙ"},
        ReturnCase{"MsgGeneral", MsgGeneral, 13, E, "Data uninput or Cancel"},
        ReturnCase{"MsgGeneral", MsgGeneral, 22, E, ".cfg does not exist."},
        ReturnCase{"MsgGeneral", MsgGeneral, 23, J, ""},
        ReturnCase{"MsgGeneral", MsgGeneral, 1, static_cast<Language>(3), ""}));

using Showing = std::optional<Message> (*)(int, Language);

struct ShowCase {
    const char* routine;
    Showing fn;
    int code;
    Language language;
    const char* utf8;  // nullptr: nothing is shown
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.routine << '(' << c.code << ')'; }

class ShowingCatalogue : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowingCatalogue, GivesAnOkBoxOrNothing)
{
    const ShowCase& c = GetParam();
    // A shown message is expected to carry only the text: an empty second field, no icon and just
    // the OK button.
    const std::optional<Message> expected =
        c.utf8 ? std::optional(Message{QString::fromUtf8(c.utf8), {}, MessageIcon::None, MessageButtons::Ok})
               : std::nullopt;
    EXPECT_EQ(c.fn(c.code, c.language), expected) << c.routine << '(' << c.code << ')';
}

// MsgDriver's negative codes match the driver errors in order, -1 giving 1100's text and -5 giving
// 1104's. Code -11, zero, a positive code and Language value 0 must show nothing.
INSTANTIATE_TEST_SUITE_P(
    Driver, ShowingCatalogue,
    ::testing::Values(ShowCase{"MsgDriver", MsgDriver, -5, E, "After data is forwarded to PIC, BUSY is not changed."},
                      ShowCase{"MsgDriver", MsgDriver, -5, J, "PICにData転送後、BUSYが変化しません。"},
                      ShowCase{"MsgDriver", MsgDriver, -1, J, "Memoryが足りません。"},
                      ShowCase{"MsgDriver", MsgDriver, -10, E, "Data writes and do not change."},
                      ShowCase{"MsgDriver", MsgDriver, -11, J, nullptr},
                      ShowCase{"MsgDriver", MsgDriver, -11, E, nullptr},
                      ShowCase{"MsgDriver", MsgDriver, 1000, E, nullptr},
                      ShowCase{"MsgDriver", MsgDriver, 0, J, nullptr},
                      ShowCase{"MsgDriver", MsgDriver, -5, static_cast<Language>(0), nullptr}));

// MsgFile's codes do not follow one offset (-4 gives 1124's text, -21 gives 1122's), so each code
// is pinned on its own. Code -5 gives the same English text in both languages, and -2, -1 and 0
// show nothing.
INSTANTIATE_TEST_SUITE_P(
    File, ShowingCatalogue,
    ::testing::Values(ShowCase{"MsgFile", MsgFile, -5, J, kCommunicationError},
                      ShowCase{"MsgFile", MsgFile, -5, E, kCommunicationError},
                      ShowCase{"MsgFile", MsgFile, -4, E, "Data cannot be written in this CamCorder."},
                      ShowCase{"MsgFile", MsgFile, -6, J, "機種名が設定されていません。正しい機種名を入力して下さい。"},
                      ShowCase{"MsgFile", MsgFile, -9, J, "そのﾌｧｲﾙは存在しません。"},
                      ShowCase{"MsgFile", MsgFile, -9, E, "The file does not exist."},
                      ShowCase{"MsgFile", MsgFile, -21, E,
                               "The file does not exist. Input the set data when communicating with a CamCorder."},
                      ShowCase{"MsgFile", MsgFile, -2, J, nullptr}, ShowCase{"MsgFile", MsgFile, -1, E, nullptr},
                      ShowCase{"MsgFile", MsgFile, 0, E, nullptr}));

}  // namespace
}  // namespace vireow::texts
