#include "vireow/autoadjust/menu/button_menu.h"

#include <QFileInfo>

#include "vireow/autoadjust/adjust_texts.h"
#include "vireow/ops/check_connect.h"
#include "vireow/settings/layout.h"
#include "vireow/texts/string_table.h"

namespace vireow::autoadjust::menu {

ButtonMenu::ButtonMenu(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                       QObject* parent)
    : QObject(parent), app_(app), prompter_(prompter), unit_(unit), clock_(clock)
{
}

void ButtonMenu::open()
{
    if (app_.autoAdjust.page < 1) app_.autoAdjust.page = 1;
    // Sets page 1 when the model's file opens; without it the page is kept from the last visit.
    (void)openModelFile(app_);
    refresh();
}

QString ButtonMenu::pageLabel() const { return kPagePrefix + QString::number(page()); }

QString ButtonMenu::modelLabel() const
{
    const bool english = app_.language == texts::Language::English;
    if (!hasFile()) return english ? QString() : texts::text(4163);
    if (english) return "Model'" + app_.autoAdjust.title + "'";
    return texts::text(4161) + " ' " + app_.autoAdjust.title + "'";
}

int ButtonMenu::buttonNumber(int position) const { return util::buttonNumber(page(), position); }

bool ButtonMenu::releasesIgnored() const
{
    if (choosingFile_) return true;
    return dialogClosed_ && clock_.now() - *dialogClosed_ < kReleaseGuard;
}

void ButtonMenu::nextPage()
{
    app_.autoAdjust.page = util::nextPage(page());
    refresh();
}

void ButtonMenu::prevPage()
{
    app_.autoAdjust.page = util::previousPage(page());
    refresh();
}

void ButtonMenu::refresh()
{
    buttons_ = ShowButtonPage(app_, page());
    emit changed();
}

void ButtonMenu::tell(int japaneseId)
{
    prompter_.show({localized(japaneseId, app_.language), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
}

Release ButtonMenu::release(int position, Qt::MouseButton button)
{
    // Checked before anything else: the release that ends a double click in the file dialog must
    // not even answer that there is no file.
    if (releasesIgnored()) return Release::Ignored;
    app_.autoAdjust.button = buttonNumber(position);
    app_.autoAdjust.buttonTitle = buttons_.titles[std::size_t(position - 1)];
    if (!hasFile()) {
        tell(4006);
        return Release::NoFile;
    }
    return button == Qt::LeftButton ? Release::Run : Release::PopUp;
}

bool ButtonMenu::run(const std::function<void(AdjustContext)>& openRunner)
{
    if (!hasFile()) return false;
    {
        // The file may have gone or be held by another program since it was chosen.
        auto database = OpenAdjDb(app_, app_.autoAdjust.path);
        const Status made = database ? MakeAtWork(*database) : Status(database.error());
        if (!made) {
            prompter_.show(
                databaseOpenMessage(app_.autoAdjust.path, QString::fromStdString(made.error().text), app_.language));
            return false;
        }
    }
    bool opened = false;
    if (ops::CheckConnect(unit_, app_.selection, prompter_, app_.language)) {
        openRunner(context());
        opened = true;
    }
    // The work table goes whether or not the runner opened.
    if (auto database = OpenAdjDb(app_, app_.autoAdjust.path)) DropTable(*database, kWorkTable);
    return opened;
}

bool ButtonMenu::edit(const std::function<void(AdjustContext)>& openEditor)
{
    if (!hasFile()) {
        tell(4007);
        return false;
    }
    {
        // Proves the file and its main table open before the editor counts on them.
        auto database = OpenAdjDb(app_, app_.autoAdjust.path);
        if (!database || !database->hasTable(app_.autoAdjust.table.toStdString())) return false;
    }
    openEditor(context());
    if (auto database = OpenAdjDb(app_, app_.autoAdjust.path)) DropTable(*database, kWorkTable);
    // The editor may have left a title it did not save: show what the file holds.
    refresh();
    return true;
}

bool ButtonMenu::copy()
{
    if (!hasFile()) return false;
    const bool held = copyButton(app_, app_.autoAdjust.button, app_.autoAdjust.buttonTitle);
    refresh();
    return held;
}

bool ButtonMenu::cut()
{
    if (!hasFile()) return false;
    const bool held = cutButton(app_, app_.autoAdjust.button, app_.autoAdjust.buttonTitle);
    refresh();
    return held;
}

bool ButtonMenu::paste()
{
    if (!hasFile() || !pasteAvailable()) return false;
    const bool saved = pasteButton(app_, app_.autoAdjust.button, prompter_);
    // After a refusal too: the caption is what the file holds, never the clipboard's title.
    refresh();
    return saved;
}

bool ButtonMenu::openFile()
{
    prompt::FileDialog dialog;
    dialog.kind = prompt::FileDialog::Kind::Open;
    dialog.title = localized(4177, app_.language);
    dialog.folder = adjFolder(app_);
    if (hasFile()) dialog.folder += "/" + settings::Layout::adjustmentFileName(app_.autoAdjust.title);
    dialog.filter = kOpenFilter;
    choosingFile_ = true;
    const auto chosen = prompter_.chooseFile(dialog);
    // The guard runs from the dialog's closing, on the monotonic reading: nothing waits for it.
    choosingFile_ = false;
    dialogClosed_ = clock_.now();
    if (!chosen || chosen->isEmpty()) return false;
    const bool opened = openChosenFile(app_, *chosen);
    refresh();
    return opened;
}

bool ButtonMenu::newFile()
{
    const auto name = prompter_.input({kNewFilePrompt, localized(4010, app_.language), {}});
    const bool made = CreateAdjDb(app_, name.value_or(QString()), prompter_);
    refresh();
    return made;
}

}  // namespace vireow::autoadjust::menu
