#pragma once
// The adjustment button menu's rules, apart from its window: the page of twelve buttons, the
// button a release picks, the guard against releases left over from the file dialog, the pop-up's
// Copy/Cut/Paste/EDIT and the file commands. The page, the current file and the clipboard live in
// AppState::autoAdjust, so they outlast the screen for the program's run.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/context.h"
#include "vireow/ops/unit_session.h"

namespace vireow::autoadjust::menu {

// Releases are ignored this long after the file dialog has closed: the double click that picks a
// file lets go of the mouse over the menu.
inline constexpr std::chrono::milliseconds kReleaseGuard{1000};

// The menu's fixed texts (the screen has no caption routine: the same in both languages).
inline const QString kPagePrefix = QStringLiteral("Page No.");
inline const QString kNewFilePrompt = QStringLiteral("Please input the name data base.");
inline const QString kOpenFilter = QStringLiteral("VireoW AutoTest(*.adb)|*.adb");

// What a release over a button leads to.
enum class Release {
    NoFile,   // told "Set the model file."
    Ignored,  // within the guard of the file dialog
    Run,      // left button: run it
    PopUp,    // any other button: offer the pop-up menu
};

class ButtonMenu : public QObject {
    Q_OBJECT
public:
    ButtonMenu(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
               QObject* parent = nullptr);

    // The screen opens: page 1 on the first visit of the run; the model's file made current, and
    // then page 1; the page's captions read.
    void open();

    int page() const { return app_.autoAdjust.page; }
    bool hasFile() const { return !app_.autoAdjust.path.isEmpty(); }
    // "Page No." and the page.
    QString pageLabel() const;
    // The current file's title in the language's form; without a file the Japanese warning, or
    // nothing in English.
    QString modelLabel() const;
    // The captions of the current page as last read from the file.
    const ButtonPage& buttons() const { return buttons_; }
    // The button number of position 1..12 on the current page.
    int buttonNumber(int position) const;
    // Paste is offered while the clipboard holds a button.
    bool pasteAvailable() const { return app_.autoAdjust.clipboard.full; }
    // Within the file dialog or the second after it closed.
    bool releasesIgnored() const;

    // Up to page 99, down to page 1; the captions read again.
    void nextPage();
    void prevPage();
    // Reads the current page's captions from the file again.
    void refresh();

    // A mouse button let go over position 1..12. Makes it the current button (its number and
    // caption) unless the release is ignored; without a file tells the technician.
    Release release(int position, Qt::MouseButton button);

    // Runs the current button: the work table made, the connection checked, then `openRunner`
    // (the run window, modal), and the work table dropped afterwards. False when the runner was
    // not opened.
    bool run(const std::function<void(AdjustContext)>& openRunner);
    // EDIT on the current button: proves the file opens, then `openEditor` (modal); afterwards the
    // work table goes and the captions are read from the file again, so that a title the editor
    // did not save is never shown. Without a file tells the technician. False when the editor was
    // not opened.
    bool edit(const std::function<void(AdjustContext)>& openEditor);
    // The pop-up's clipboard commands on the current button; the captions read again after each.
    bool copy();
    bool cut();
    bool paste();

    // Open: the file dialog in the AutoAdj folder, then the chosen file made current (page 1).
    // Releases are ignored from here until kReleaseGuard after the dialog closed.
    bool openFile();
    // New: asks for a name and makes the file (page 1 when made).
    bool newFile();

signals:
    // The page, the captions, the file's label or Paste's availability may have changed.
    void changed();

private:
    AdjustContext context() { return {app_, prompter_, clock_, unit_.writer()}; }
    void tell(int japaneseId);

    state::AppState& app_;
    prompt::Prompter& prompter_;
    ops::UnitSession& unit_;
    util::Clock& clock_;
    ButtonPage buttons_;
    bool choosingFile_ = false;
    std::optional<util::Clock::TimePoint> dialogClosed_;
};

}  // namespace vireow::autoadjust::menu
