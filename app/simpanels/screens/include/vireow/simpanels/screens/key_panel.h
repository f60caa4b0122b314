#pragma once
// The simulated camcorder's key panel: the current model's keys from its switch data, each a button
// that holds the key while it is held down (or until clicked again in toggle mode), the camcorder's
// page, address and data, its last commands, switches for "camcorder off" and "cable unplugged",
// and the fault-code recorder. It shows a SimPanelTool and passes clicks on.
//
// Modal screens block every window that is not theirs, so the panel moves itself into the active
// modal screen (as a window of its own) and out again when that screen hides: it takes clicks while
// the switch check or a test runner is open.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "vireow/simpanels/sim_panel_tool.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QGridLayout;

namespace vireow::simpanels {

class KeyPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 100;

    explicit KeyPanel(SimPanelTool& tool, QWidget* parent = nullptr);
    ~KeyPanel() override;  // lets go of the keys it held

    // Looks at the simulator and the active modal screen once (the timer does it every kRefreshMs).
    void refresh();

    QPushButton* keyButton(int index) const { return buttons_.at(size_t(index)); }
    int keyCount() const { return static_cast<int>(buttons_.size()); }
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
    void showKeys();
    void showState();
    void followModal();
    void moveTo(QWidget* owner);

    SimPanelTool& tool_;
    std::vector<QPushButton*> buttons_;
    QLabel* model_;
    QGridLayout* keyLayout_;
    QCheckBox* toggle_;
    QCheckBox* off_;
    QCheckBox* unplugged_;
    QLabel* memory_;
    QListWidget* commands_;
    QTimer timer_;
};

// The program's one key panel over its tool: made on first use, shown again after it was closed.
class KeyPanelOpener {
public:
    explicit KeyPanelOpener(SimPanelTool& tool) : tool_(tool) {}
    ~KeyPanelOpener();
    KeyPanelOpener(const KeyPanelOpener&) = delete;
    KeyPanelOpener& operator=(const KeyPanelOpener&) = delete;

    // Shows the panel; `anchor` places it beside the window it was opened from the first time it
    // shows.
    KeyPanel* open(QWidget* anchor = nullptr);
    KeyPanel* panel() const { return panel_; }

private:
    SimPanelTool& tool_;
    QPointer<KeyPanel> panel_;
};

}  // namespace vireow::simpanels
