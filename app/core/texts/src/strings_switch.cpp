// Switch data making and switch check: captions and messages, and the database making messages.
// Japanese text n, English text n + 4000; texts exactly as the program shows them (UTF-8).
#include "string_chunks.h"

namespace vireow::texts::detail {
namespace {

// Switch and database captions and messages, Japanese 3003–3303 followed by English 7003–7303. The
// same ascending order is needed for the binary search. Example: text(3000, 3, Language::Japanese)
// looks up 3003 and gives "新規作成ですか？". With English, 3000 + 4000 + 3 = 7003 gives "Is it a new
// making?". Some texts repeat ones in the message array (3104–3108 match 4010–4014 in Japanese),
// but each id is its own entry and is looked up on its own. Trailing spaces, as in 7004 and 7103,
// are part of the text; the table tests check 7103 with its space.
constexpr StringEntry kEntries[] = {
    {3003, "新規作成ですか？"},
    {3004, "既存ﾌｧｲﾙを開きますか？"},
    {3035, "No："},
    {3036, "Page："},
    {3037, "Address："},
    {3038, "Data範囲："},
    {3039, "ｷｰ名："},
    {3040, "追加"},
    {3042, "削除"},
    {3100, "ﾃｷｽﾄの入力が足りません。"},
    {3101, "新規ﾃﾞｰﾀﾍﾞｰｽを作成しました。"},
    {3102, "新規ﾃﾞｰﾀﾍﾞｰｽの作成"},
    {3103, "機種名と仕向けを入力して下さい.(例)QLM-HB45"},
    {3104, "新規ﾌｧｲﾙのﾀｲﾄﾙ"},
    {3105, "ﾌｧｲﾙは作成されませんでした。"},
    {3106, "Data未入力orｷｬﾝｾﾙ"},
    {3107, "ﾌｧｲﾙはすでに存在します。ﾌｧｲﾙ名をもう一度入れ直して下さい。"},
    {3108, "ﾌｧｲﾙ名入力ｴﾗｰ"},
    {3109, "ﾚｺｰﾄﾞNo.が重複します。Noを書き換えて下さい。"},
    {3111, "動作禁止の入力が足りません。"},
    {3112, "ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙの入力が足りません。"},
    {3114, "ﾌｧｲﾙの消去"},
    {3115, "ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙに何も入力されていません。作成したﾌｧｲﾙを消去します。"},
    {3116, "ﾚｺｰﾄﾞを変更したい位置に移動して下さい。"},
    {3117, "ﾚｺｰﾄﾞを削除したい位置に移動して下さい。"},
    {3222, "動作禁止設定"},
    {3223, "動作禁止解除"},
    {3224, "全色ｸﾘｱ"},
    {3225, "実行中に通信ｹｰﾌﾞﾙを抜いたり、電源を切らないで下さい。"},
    {3300, "Pageの入力に誤りがあります。もう一度正しくﾃﾞｰﾀﾍﾞｰｽを入力し直して下さい。"},
    {3301, "Addressの入力に誤りがあります。もう一度正しくﾃﾞｰﾀﾍﾞｰｽを入力し直して下さい。"},
    {3302, "Dataの入力に誤りがあります。もう一度正しくﾃﾞｰﾀﾍﾞｰｽを入力し直して下さい。"},
    {3303, "ﾒﾆｭｰ画面に戻ります。よろしいですか？"},
    {7003, "Is it a new making?"},
    {7004, "Is an existing file opened? "},
    {7035, "No:"},
    {7036, "Page:"},
    {7037, "Address:"},
    {7038, "Data:"},
    {7039, "Key name:"},
    {7040, "Add"},
    {7042, "Delete"},
    {7100, "The input of the text does not suffice."},
    {7101, "A new data base was made."},
    {7102, "Made of a new data base"},
    {7103, "Input the model name and Destination. (e.g.)QLM-HB45 "},
    {7104, "Title of new file"},
    {7105, "The file was failed."},
    {7106, "Data uninput or cancel"},
    {7107, "The file already exists. Put the file name again again."},
    {7108, "File name input error"},
    {7109, "Record No. overlaps. Rewrite No."},
    {7111, "The input of the Operation prohibition does not suffice"},
    {7112, "The input of the data base file does not suffice"},
    {7114, "Deletion of the file"},
    {7115, "Nothing is input to the data base file. The made file is deleted."},
    {7116, "Move the record to the position which wants to change."},
    {7117, "Move the record to the position which wants to delete."},
    {7222, "Operation prohibition setting"},
    {7223, "Operation prohibition release"},
    {7224, "Colors clear"},
    {7225, "Do not disconnect power or data cable while executing."},
    {7300, "The mistake is found in the input of the page.Try to input the data base again correctly."},
    {7301, "The mistake is found in the input of the address.Try to input the data base again correctly."},
    {7302, "The mistake is found in the input of the data.Try to input the data base again correctly."},
    {7303, "Can I return to menu screen?"},
};
// Fails the build on any out-of-order or repeated id, since adjacent_find with greater_equal
// catches both.
static_assert(isStrictlyAscending(kEntries));

}  // namespace

// Third in stringChunks() search order; the span views static storage and never dangles.
std::span<const StringEntry> switchStrings() { return kEntries; }

}  // namespace vireow::texts::detail
