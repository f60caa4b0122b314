#pragma once
// The caption routines of the two screens: the captions of the current language from the string table.
#include "vireow/texts/language.h"

namespace vireow::config_editor::screens {

class Cyo_FrmSetCfg;
class Cyo_FrmSetDir2;

void CaptionsSetCfg(Cyo_FrmSetCfg& form, texts::Language language);
void CaptionsSetDir(Cyo_FrmSetDir2& form, texts::Language language);

}  // namespace vireow::config_editor::screens
