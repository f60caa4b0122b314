#pragma once
// The simulated camcorder's key panel: the current model's keys from its switch data, each a button
// that holds the key while it is held down (or until clicked again in toggle mode), the camcorder's
// page, address and data, its last commands, and switches for "camcorder off" and "cable
// unplugged". Only while the link is the simulator.
//
// Modal screens block every window that is not theirs, so the panel moves itself into the active
// modal screen (as a window of its own) and out again when that screen hides: it takes clicks while
// the switch check or a test runner is open.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "vireow/state/app_state.h"
#include "vireow/switchcheck/sim_keys.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QGridLayout;

namespace vireow::switchcheck {

class KeyPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 100;

    explicit KeyPanel(state::AppState& app, QWidget* parent = nullptr);
    ~KeyPanel() override;

    // Lists the keys of the selected model's switch data again.
    void reload();
    // Looks at the simulator and the active modal screen once (the timer does it every kRefreshMs).
    void refresh();

    const std::vector<PanelKey>& keys() const { return keys_; }
    QPushButton* keyButton(int index) const { return buttons_.at(size_t(index)); }
    QCheckBox* toggleMode() const { return toggle_; }
    QCheckBox* camcorderOff() const { return off_; }
    QCheckBox* unplugged() const { return unplugged_; }
    QLabel* modelLabel() const { return model_; }
    QLabel* memoryLabel() const { return memory_; }
    QListWidget* commandList() const { return commands_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void keyDown(int index);
    void keyUp(int index);
    void keyClicked(int index);
    void followModal();
    void moveTo(QWidget* owner);
    void showHeld();

    state::AppState& app_;
    SimKeys presser_;
    std::vector<PanelKey> keys_;
    std::vector<QPushButton*> buttons_;
    QString loadedModel_;
    QLabel* model_;
    QGridLayout* keyLayout_;
    QCheckBox* toggle_;
    QCheckBox* off_;
    QCheckBox* unplugged_;
    QLabel* memory_;
    QListWidget* commands_;
    QTimer timer_;
};

// Shows the program's one key panel, made on first use; null when the link is not the simulator.
// `anchor` places it beside the window it was opened from.
KeyPanel* openKeyPanel(state::AppState& app, QWidget* anchor = nullptr);

}  // namespace vireow::switchcheck
