#pragma once
// The main menu: lives for the whole run, hidden while another screen is in front.
#include <QWidget>
#include <functional>

#include "vireow/program/services.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

class QLabel;
class QPushButton;

namespace vireow::program {

class MenuLabel;

class FrmMenu : public QWidget {
    Q_OBJECT
public:
    FrmMenu(state::AppState& state, prompt::Prompter& prompter, ProgramServices services, QWidget* parent = nullptr);

    // Reopens the driver, sets the captions and reads the selection.
    void load();
    void CaptionsMenu();
    // Marks the title while the camcorder is simulated.
    void setSimulated(bool simulated);

    MenuLabel* entry(int index) const { return entries_[index]; }
    QLabel* selectionLabel() const { return label3_; }
    QLabel* editorLabel() const { return lblEditor_; }
    // Shown only while the camcorder is simulated: opens the simulated camcorder's key panel.
    QPushButton* keyPanelButton() const { return keyPanel_; }

signals:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Hides the menu while `screen` runs, then shows it again at the same place.
    void showInstead(const std::function<void()>& screen);
    void modelSelection();
    void dataHandling();
    void testMenu();
    void dataCreating();
    void adjustment();
    void quit();
    void openHelp(const QString& page);

    state::AppState& state_;
    prompt::Prompter& prompter_;
    ProgramServices services_;
    MenuLabel* entries_[7]{};
    QLabel* label1_;
    QLabel* label3_;
    QLabel* lblEditor_;
    QPushButton* keyPanel_;
    bool simulated_ = false;
    bool quitting_ = false;
};

}  // namespace vireow::program
