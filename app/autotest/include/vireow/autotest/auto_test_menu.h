#pragma once
// The automatic test's start screen rules, apart from its window: the page of twelve buttons and
// their captions, the button a release picks, running it, the way into the two editors and the
// file commands. The page and the open file live in AppState::autoTest: the page outlasts the
// screen, the file does not.
#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "vireow/autotest/process_file.h"
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

namespace vireow::autotest {

// What a release over a button leads to.
enum class Release {
    NoFile,  // told "Set the model file."
    Run,     // left button: run it
    PopUp,   // right button: offer EDIT
};

class AutoTestMenu : public QObject {
    Q_OBJECT
public:
    AutoTestMenu(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, QObject* parent = nullptr);

    // The screen opens: page 1 on the first visit, else the page of the last one; no file.
    void open();
    // The screen closes: the file is let go.
    void close();

    int page() const { return app_.autoTest.page; }
    bool hasFile() const { return !app_.autoTest.file.isEmpty(); }
    QString pageLabel() const;
    // The open file's title, " ----- " without one.
    QString fileLabel() const { return app_.autoTest.title; }
    // The captions of the current page.
    const std::array<QString, kButtonsPerPage>& buttons() const { return buttons_; }
    // The button number of position 1..12 on the current page.
    int buttonNumber(int position) const;

    // Up to page 99, down to page 1; the captions read again.
    void nextPage();
    void prevPage();
    // Reads the current page's captions from the file again.
    void refresh();

    // A mouse button let go over position 1..12: makes it the current button (its number and
    // caption); without a file tells the technician.
    Release release(int position, Qt::MouseButton button);

    // Runs the current button: Work made, the connection checked, then `openRunner` (the run
    // window, modal), and Work dropped afterwards. False when the runner was not opened.
    bool run(const std::function<void()>& openRunner);
    // EDIT: the button set-up (`openSetup`, modal) once the file has an action list; afterwards the
    // button's caption is the title the set-up left. False when the set-up was not opened.
    bool editSteps(const std::function<void()>& openSetup);
    // "Velk Code": the action editor (`openEditor`, modal). False without a file.
    bool editActions(const std::function<void()>& openEditor);
    // Open and New; the captions of the chosen or made file.
    bool openFile();
    bool newFile();

signals:
    // The page, the captions or the file's label may have changed.
    void changed();

private:
    void tell(int japaneseId, texts::MessageIcon icon = texts::MessageIcon::None);

    state::AppState& app_;
    prompt::Prompter& prompter_;
    ops::UnitSession& unit_;
    std::array<QString, kButtonsPerPage> buttons_;
};

}  // namespace vireow::autotest
