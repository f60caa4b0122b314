/*
 * AutoTestMenu keeps the start screen's state: the titles of the current page's buttons, with
 * page, file and chosen button kept in app.autoTest. Each user action checks that a file is open,
 * shows any refusal through the prompter, and emits changed so the screen redraws. run, editSteps
 * and editActions get a callback that opens the window, and each checks its own conditions before
 * calling it. refresh reads the titles again from the button table.
 */
#include "vireow/autotest/auto_test_menu.h"

#include "vireow/ops/check_connect.h"
#include "vireow/texts/string_table.h"

namespace vireow::autotest {

AutoTestMenu::AutoTestMenu(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, QObject* parent)
    : QObject(parent), app_(app), prompter_(prompter), unit_(unit)
{
    // Until a file is read, every position shows kNoButtonTitle.
    buttons_.fill(kNoButtonTitle);
}

void AutoTestMenu::open()
{
    // Pages start at 1, so a page below 1 is raised to 1. Any open file is closed, which leaves
    // the menu with no file.
    if (app_.autoTest.page < 1) app_.autoTest.page = 1;
    CloseFile(app_);
    refresh();
}

void AutoTestMenu::close() { CloseFile(app_); }

// The label is localized text 4162 followed by the page number.
QString AutoTestMenu::pageLabel() const { return localized(4162, app_.language) + QString::number(page()); }

int AutoTestMenu::buttonNumber(int position) const { return util::buttonNumber(page(), position); }

void AutoTestMenu::nextPage()
{
    app_.autoTest.page = util::nextPage(page());
    refresh();
}

void AutoTestMenu::prevPage()
{
    app_.autoTest.page = util::previousPage(page());
    refresh();
}

void AutoTestMenu::refresh()
{
    // The titles are reset first, so a file or table that fails to open leaves placeholders rather
    // than the last page's titles.
    buttons_.fill(kNoButtonTitle);
    if (hasFile()) {
        auto database = openProcessFile(app_);
        if (database && openProcessTable(*database, app_.autoTest.title, kButtonTable))
            buttons_ = pageTitles(*database, page());
    }
    emit changed();
}

void AutoTestMenu::tell(int japaneseId, texts::MessageIcon icon)
{
    prompter_.show({localized(japaneseId, app_.language), {}, icon, texts::MessageButtons::Ok});
}

Release AutoTestMenu::release(int position, Qt::MouseButton button)
{
    // Positions are 1-based. The button number and title are stored before the file check, so a
    // NoFile release still records them.
    app_.autoTest.button = buttonNumber(position);
    app_.autoTest.buttonTitle = buttons_[std::size_t(position - 1)];
    if (!hasFile()) {
        tell(4006);
        return Release::NoFile;
    }
    return button == Qt::LeftButton ? Release::Run : Release::PopUp;
}

bool AutoTestMenu::run(const std::function<void()>& openRunner)
{
    if (!hasFile()) return false;
    bool opened = false;
    // The && means the connection is checked only once a Work table exists. The runner opens only
    // if both succeed.
    if (CreateWorkTable(app_, prompter_) && ops::CheckConnect(unit_, app_.selection, prompter_, app_.language)) {
        openRunner();
        opened = true;
    }
    // Work goes whether or not the runner opened.
    DropWorkTable(app_);
    return opened;
}

bool AutoTestMenu::editSteps(const std::function<void()>& openSetup)
{
    if (!hasFile()) {
        tell(4007);
        return false;
    }
    {
        // The set-up builds steps from the action list: without one there is nothing to choose from.
        auto database = openProcessFile(app_);
        if (!database) return false;
        // The database is scoped to this block, so it is closed before the set-up window opens.
        auto actions = openProcessTable(*database, app_.autoTest.title, kActionTable);
        if (!actions || actions->recordCount() == 0) {
            tell(4008, texts::MessageIcon::Exclamation);
            return false;
        }
    }
    openSetup();
    // The title the set-up left, also for a button it saved without steps.
    if (const int position = util::positionOn(page(), app_.autoTest.button); position > 0) {
        const QString& title = app_.autoTest.buttonTitle;
        // An empty title left by the set-up shows as the placeholder.
        buttons_[std::size_t(position - 1)] = title.isEmpty() ? kNoButtonTitle : title;
    }
    emit changed();
    return true;
}

bool AutoTestMenu::editActions(const std::function<void()>& openEditor)
{
    if (!hasFile()) {
        tell(4007);
        return false;
    }
    openEditor();
    return true;
}

bool AutoTestMenu::openFile()
{
    // refresh runs whether or not the file opened, so the titles always match what app.autoTest
    // now holds.
    const bool opened = OpenFile(app_, prompter_);
    refresh();
    return opened;
}

bool AutoTestMenu::newFile()
{
    const bool made = MakeNewFile(app_, prompter_);
    refresh();
    return made;
}

}  // namespace vireow::autotest
