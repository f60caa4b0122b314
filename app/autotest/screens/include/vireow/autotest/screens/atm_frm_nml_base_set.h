#pragma once
// "Set Data": the action list. It builds the widgets and connects them to ActionEditor, which
// holds the rules.
#include <QDialog>
#include <array>

#include "vireow/autotest/editors.h"
#include "vireow/autotest/screens/auto_test_context.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vireow::autotest::screens {

class Atm_FrmNmlBaseSet : public QDialog {
    Q_OBJECT
public:
    explicit Atm_FrmNmlBaseSet(AutoTestContext context, QWidget* parent = nullptr);
    ~Atm_FrmNmlBaseSet() override;

    ActionEditor& editor() { return editor_; }
    QRadioButton* modeOption(int i) const { return optMode_[std::size_t(i)]; }
    QRadioButton* kindOption(int i) const { return opt_[std::size_t(i)]; }
    QRadioButton* waitOption(int i) const { return optWaitAction_[std::size_t(i)]; }
    QLineEdit* input(int i) const { return txtDbInp_[std::size_t(i)]; }
    QPushButton* dbButton(int i) const { return cmdDb_[std::size_t(i - 1)]; }
    QGroupBox* commandFrame() const { return frmCommand_; }
    QGroupBox* waitFrame() const { return frmWait_; }
    QTableView* grid() const { return grid_; }

protected:
    // Hexadecimal entry in the number boxes, Enter to the next box, the whole text selected on entry.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fromEditor();
    void toEditor();
    void showList();

    ActionEditor editor_;
    QLabel* lblModelName_;
    std::array<QRadioButton*, 2> optMode_{};
    std::array<QRadioButton*, 3> opt_{};
    std::array<QRadioButton*, 2> optWaitAction_{};
    std::array<QLineEdit*, 5> txtDbInp_{};
    std::array<QPushButton*, 3> cmdDb_{};
    std::array<QPushButton*, 2> cmdDbCtl_{};
    QGroupBox* frmCommand_;
    QGroupBox* frmWait_;
    QTableView* grid_;
    QPushButton* cmdExit_;
    bool updating_ = false;
};

}  // namespace vireow::autotest::screens
