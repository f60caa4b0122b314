#pragma once
// Help pages of the menus: opened from the program folder, and a message when one cannot be opened.
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/texts/message.h"

namespace vireow::program {

// What to tell the technician for a result of ClsHelpURL::OpenURL on `url`; nothing on success.
std::optional<texts::Message> helpPageFailure(int result, const QString& url, texts::Language language);

// Opens `page` of the program folder with `opener`; says so when no page or no browser is there.
void openHelpPage(const std::function<bool(const QUrl&)>& opener, const state::AppState& state, const QString& page,
                  prompt::Prompter& prompter);

}  // namespace vireow::program
