// Automatic test and adjustment screens.
// Japanese text n, English text n + 4000; texts exactly as the program shows them (UTF-8).
#include "string_chunks.h"

namespace vireow::texts::detail {
namespace {

constexpr StringEntry kEntries[] = {
    {4100, "実行"},
    {4101, "Model Type"},
    {4102, "No"},
    {4103, "Mode"},
    {4104, "Action"},
    {4111, "Set Data"},
    {4112, "ﾒﾆｭｰ画面へ"},
    {4113, "WaitAction"},
    {4114, "Time"},
    {4115, "Key"},
    {4116, "Mode"},
    {4118, "Judge"},
    {4119, "Wait"},
    // Labels above the action editor's input boxes, No to Action in box order.
    {4120, "No"},      // ours
    {4121, "Page"},    // ours
    {4122, "Time"},    // ours
    {4123, "Data"},    // ours
    {4124, "Action"},  // ours
    {4126, "追加"},
    {4127, "変更"},
    {4128, "削除"},
    {4129, "UP"},
    {4130, "DOWN"},
    {4140, "Setup Button"},
    {4141, "Button No."},  // the same in both languages
    {4142, "ButtonTitle"},
    {4143, "ﾒﾆｭｰ画面へ"},
    {4144, "Action List"},
    {4145, "Next"},
    {4146, "RUN"},
    {4147, "Yes"},
    {4148, "No"},
    {4149, "削除"},
    {4150, "UP"},
    {4151, "DOWN"},
    {4161, "機種名："},
    {4162, "PAGE"},                      // the same in both languages
    {4163, "機種名を設定してください"},  // Japanese only: the English screen shows nothing here
    {4165, "Prev"},
    {4166, "Next"},
    {4168, "ﾒﾆｭｰ画面へ"},
    {4169, "編集"},
    {4170, "削除"},
    {4171, "ﾌｧｲﾙ"},
    {4172, "新規作成"},
    {4173, "開く"},
    {4174, "EXIT"},
    {4176, "Editor"},
    {4177, "ﾃﾞｰﾀﾍﾞｰｽを開く"},
    {8100, "Execution"},
    {8101, "Model Type"},
    {8102, "No"},
    {8103, "Mode"},
    {8104, "Action"},
    {8111, "Set Data"},
    {8112, "EXIT"},
    {8113, "WaitAction"},
    {8114, "Time"},
    {8115, "Key"},
    {8116, "Mode"},
    {8118, "Judge"},
    {8119, "Wait"},
    {8120, "No"},      // ours
    {8121, "Page"},    // ours
    {8122, "Time"},    // ours
    {8123, "Data"},    // ours
    {8124, "Action"},  // ours
    {8126, "Add"},
    {8127, "Change"},
    {8128, "Delete"},
    {8129, "UP"},
    {8130, "DOWN"},
    {8140, "Setup Button"},
    {8141, "Button No."},
    {8142, "ButtonTitle"},
    {8143, "EXIT"},
    {8144, "Action List"},
    {8145, "Next"},
    {8146, "RUN"},
    {8147, "Yes"},
    {8148, "No"},
    {8149, "Delete"},
    {8150, "UP"},
    {8151, "DOWN"},
    {8161, "Model Type:"},
    {8162, "PAGE"},
    {8165, "Prev"},
    {8166, "Next"},
    {8168, "Exit"},
    {8169, "Edit"},
    {8170, "Delete"},
    {8171, "File"},
    {8172, "New"},
    {8173, "Open"},
    {8174, "End"},
    {8176, "Editor"},
    {8177, "The data base open."},
};
static_assert(isStrictlyAscending(kEntries));

}  // namespace

std::span<const StringEntry> testStrings() { return kEntries; }

}  // namespace vireow::texts::detail
