#include "vireow/screens/help_page.h"

#include <QDesktopServices>
#include <QDir>

#include "vireow/util/help_url.h"

namespace vireow::screens {

namespace {

// The page as the technician finds it: a path for a file of the program folder.
QString shown(const QString& url)
{
    const QUrl u(url);
    return u.isLocalFile() ? QDir::toNativeSeparators(u.toLocalFile()) : url;
}

}  // namespace

bool openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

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

void openHelpPage(const UrlOpener& opener, const QString& folder, const QString& page, texts::Language language,
                  prompt::Prompter& prompter)
{
    util::ClsHelpURL help(opener);
    help.URL = util::HelpFileUrl(folder, page);
    if (const auto failure = helpPageFailure(help.OpenURL(), help.URL, language)) prompter.show(*failure);
}

}  // namespace vireow::screens
