#include "vireow/ops/check_connect.h"

#include "vireow/formats/model_config.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/conversions.h"
#include "vireow/util/folders.h"
#include "vireow/vireow.h"

namespace vireow::ops {

bool CheckConnect(UnitSession& unit, const settings::Selection& selection, prompt::Prompter& prompter,
                  texts::Language language)
{
    if (unit.reopen(selection.port) == kNoPortSelected) {
        prompter.show(*openFailureMessage(kNoPortSelected, language));
        return false;
    }

    const QString path = util::resolveCaseInsensitive(selection.configFile);
    const auto parsed = formats::readModelConfig(path.toStdString());
    if (!parsed) return false;
    // A model without permission entries has nothing to read; it counts as answering.
    if (parsed->config.permissions.empty()) return true;

    const formats::PermissionEntry& first = parsed->config.permissions.front();
    const int page = util::HexToDec(QString::fromStdString(first.page));
    const int address = util::HexToDec(QString::fromStdString(first.address));
    const int r = SVelk_Read(static_cast<int16_t>(page), static_cast<int16_t>(address));
    if (r >= 0 && r < 1000) return true;

    // The English text in both languages.
    prompter.show({texts::text(5125), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
    unit.close();
    return false;
}

}  // namespace vireow::ops
