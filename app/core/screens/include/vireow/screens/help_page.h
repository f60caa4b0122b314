#pragma once
// Help pages: opened from the program folder, and a message when one cannot be opened. Any screen
// with a help button uses this, so every one tells the technician the same thing.
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "vireow/prompt/prompter.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::screens {

using UrlOpener = std::function<bool(const QUrl&)>;

// The desktop's opener (the technician's web browser for a page).
bool openWithDesktop(const QUrl& url);

// What to tell the technician for a result of ClsHelpURL::OpenURL on `url`; nothing on success.
std::optional<texts::Message> helpPageFailure(int result, const QString& url, texts::Language language);

// Opens `page` of the program folder `folder` with `opener`; says so when no page or no browser is there.
void openHelpPage(const UrlOpener& opener, const QString& folder, const QString& page, texts::Language language,
                  prompt::Prompter& prompter);

}  // namespace vireow::screens
