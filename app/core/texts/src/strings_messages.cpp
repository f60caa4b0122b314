// Driver, file, confirmation and general messages.
// Japanese text n, English text n + 4000; texts exactly as the program shows them (UTF-8).
#include "string_chunks.h"

namespace vireow::texts::detail {
namespace {

// Driver errors 1100–1129, confirmations 1300–1303 and general messages 4000–4021, then their
// English texts 4000 higher (5100–5303, 8000–8021). All Japanese ids come first because they are
// lower. This keeps the whole array ascending, which text()'s binary search needs. Gaps are ids
// with no text: text(1125) is empty while 5125 exists in English only. Example: text(1100, 4,
// Language::English) looks up 1100 + 4000 + 4 = 5104 and gets "After data is forwarded to PIC,
// BUSY is not changed." Texts, including the two leading ideographic spaces of 1300, are compared
// byte for byte by the tests.
constexpr StringEntry kEntries[] = {
    {1100, "Memoryが足りません。"},
    {1101, "通信開始時にPICのACがLOWになりません。（ﾕﾆｯﾄが接続されてません。）"},
    {1102, "PICとの通信中にDataの書き込みでｴﾗｰが発生！"},
    {1103, "PICとの通信中にDataの読み込みでｴﾗｰが発生！"},
    {1104, "PICにData転送後、BUSYが変化しません。"},
    {1105, "PICに１byte転送後、ACKが変化しません。"},
    {1106, "Data形式に誤りがあります。"},
    {1107, "Pageが切り替わりません。"},
    {1108, "Addressが切り替わりません。"},
    {1109, "Dataが書き換わりません。"},
    {1122, "該当するﾌｧｲﾙがありません。ｶﾑｺｰﾀﾞと通信を行う場合、設定Dataを入力して下さい。"},
    {1124, "このｶﾒﾗに、Dataは書き込めません。"},
    {1126, "機種名が設定されていません。正しい機種名を入力して下さい。"},
    {1129, "そのﾌｧｲﾙは存在しません。"},
    {1300, "　　終了します。よろしいですか？"},
    {1301, "上書きしてもよろしいですか。"},
    {1302, "保存できません。"},
    {1303, "このﾌｧｲﾙは使用できません。"},
    {4000, "Dataが設定されていません。"},
    {4001, "OK!!"},
    {4002, "書込みｴﾗｰ"},
    {4003, "NG!!"},
    {4004, "必ず各項目に入力して下さい。"},
    {4005, "長すぎます!!"},
    {4006, "機種ﾌｧｲﾙが設定されていません。設定して下さい。"},
    {4007, "ﾌｧｲﾙが、設定されていません。ﾒﾆｭｰのﾌｧｲﾙで、設定して下さい。"},
    {4008, "Action ListのDataが、未作成です。Action Listを先に作成して下さい。"},
    {4010, "新規ﾌｧｲﾙのﾀｲﾄﾙ"},
    {4011, "ﾌｧｲﾙは作成されませんでした。"},
    {4012, "Data未入力orｷｬﾝｾﾙ"},
    {4013, "ﾌｧｲﾙはすでに存在します。ﾌｧｲﾙ名をもう一度入れ直して下さい。"},
    {4014, "ﾌｧｲﾙ名入力ｴﾗｰ"},
    {4015, "ﾌｧｲﾙを作成しました。"},
    {4016, "■選択ﾒﾆｭｰより機種の設定を行って下さい。"},
    {4017, "Pageを書き換えて、Dataを追加します。"},
    {4018, "Data範囲の入力に誤りがないか確認して下さい。"},
    {4019, "履歴を残しますか？"},
    {4020, "実行できるデータがありません。"},
    {4021, ".cfg のﾌｧｲﾙが存在しません。"},
    {5100, "Memory does not suffice."},
    {5101, "When beginning to communicate, AC of PIC does not become LOW.Unit is not connected."},
    {5102, "The error occurs by writing data while communicating with PIC."},
    {5103, "The error occurs by reading data while communicating with PIC."},
    {5104, "After data is forwarded to PIC, BUSY is not changed."},
    {5105, "After one byte is forwarded to PIC, ACK is not changed."},
    {5106, "The mistake is found in the data form."},
    {5107, "Page does not change."},
    {5108, "Address does not change."},
    {5109, "Data writes and do not change."},
    {5122, "The file does not exist. Input the set data when communicating with a CamCorder."},
    {5124, "Data cannot be written in this CamCorder."},
    {5125, "Communication error:There is no power supply of the camera or the communication cable is not connected.The "
           "communication address is not correct."},  // English only: shown in both languages when the camcorder does
                                                      // not answer
    {5126, "The model name is not set. Input a correct model name."},
    {5129, "The file does not exist."},
    {5300, "Can I finish?"},
    {5301, "Can I overwrite?"},
    {5302, "The file cannot be preserved."},
    {5303, "The file cannot be used."},
    {8000, "Data is not set."},
    {8001, "OK"},
    {8002, "Writing error"},
    {8003, "NG"},
    {8004, "Input data to each item."},
    {8005, "It is too long."},
    {8006, "Set the model file."},
    {8007, "The file is not set. Set the file from the menu bar."},
    {8008, "The data of Action List is a unmaking. Make Action List previously."},
    {8010, "Title of new file"},
    {8011, "The file was failed."},
    {8012, "Data uninput or Cancel"},
    {8013, "The file already exists. Put the file name again again."},
    {8014, "File name input error"},
    {8015, "The file was made."},
    {8016, "Set the model from *Model selection menu."},
    {8017, "The page is rewritten, and data is added."},
    {8018, "Sonfirm be errorless to the input of the range of data."},
    {8019, "Is the career maintained?"},
    {8020, "There is no data which can be executed."},
    {8021, ".cfg does not exist."},
};
// adjacent_find with greater_equal stops at any neighbour pair whose first id is not below the
// second. So a misplaced entry fails the build, and so does a repeated id such as two 1109
// entries. Neither can make a lookup silently miss.
static_assert(isStrictlyAscending(kEntries));

}  // namespace

// The span views an array with static storage, so it stays valid for the whole program.
// stringChunks() places it second in search order.
std::span<const StringEntry> messageStrings() { return kEntries; }

}  // namespace vireow::texts::detail
