#include "vireow/program/help_page.h"

#include <QDir>

#include "vireow/util/help_url.h"

namespace vireow::program {

namespace {

// The page as the technician finds it: a path for a file of the program folder.
QString shown(const QString& url)
{
    const QUrl u(url);
    return u.isLocalFile() ? QDir::toNativeSeparators(u.toLocalFile()) : url;
}

}  // namespace

std::optional<texts::Message> helpPageFailure(int result, const QString& url, texts::Language language)
{
    const bool japanese = language == texts::Language::Japanese;
    QString text;
    switch (result) {
    case util::kOpenNoHandler:
        // The desktop found no program for the page: most often no web browser is installed.
        text = japanese ? QStringLiteral("ヘルプページを開くブラウザがありません。\n%1")
                        : QStringLiteral("No web browser could open the help page:\n%1");
        break;
    case util::kOpenFileNotFound:
        text = japanese ? QStringLiteral("ヘルプページがありません。\n%1")
                        : QStringLiteral("The help page is not in the program folder:\n%1");
        break;
    default: return std::nullopt;
    }
    return texts::Message{text.arg(shown(url)), QStringLiteral("VireoW"), texts::MessageIcon::Exclamation,
                          texts::MessageButtons::Ok};
}

void openHelpPage(const std::function<bool(const QUrl&)>& opener, const state::AppState& state, const QString& page,
                  prompt::Prompter& prompter)
{
    util::ClsHelpURL help(opener);
    help.URL = util::HelpFileUrl(state.layout.home(), page);
    if (const auto failure = helpPageFailure(help.OpenURL(), help.URL, state.language)) prompter.show(*failure);
}

}  // namespace vireow::program
