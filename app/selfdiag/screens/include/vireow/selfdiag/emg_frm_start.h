#pragma once
// The diagnosis screen: READ, the three clears and the code buttons over SelfDiagTool.
#include <array>

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "vireow/selfdiag/self_diag_tool.h"

namespace vireow::selfdiag {

class Emg_FrmStart : public QWidget {
    Q_OBJECT
public:
    Emg_FrmStart(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, QWidget* parent = nullptr);
    ~Emg_FrmStart() override;

    // Shows the screen application-modal and returns once it is closed ("To Menu" or its close
    // box). The screen hides itself while a code's explanation is open; that does not end it.
    void exec();

    SelfDiagTool& tool() { return tool_; }

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void showBusy(bool busy);
    void explain(int i);

    state::AppState& app_;
    SelfDiagTool tool_;
    bool opened_ = false;
    bool cursorSet_ = false;
    QEventLoop* loop_ = nullptr;
    std::array<QLabel*, kItemCount> lblAns_{};
    std::array<QPushButton*, 3> cmdEmgCall_{};
    QLabel* label1_ = nullptr;
};

}  // namespace vireow::selfdiag
