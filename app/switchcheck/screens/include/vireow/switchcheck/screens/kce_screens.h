#pragma once
// The switch data maker's screens: the start screen (NEW, Loading, To Menu) and the editing screen
// with its form and grid. The rules are SwitchDataMaker's; the screens pass typing and clicks on.
#include <QDialog>

#include "vireow/switchcheck/switch_data_maker.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace vireow::switchcheck {

class Kce_FrmMkDB : public QDialog {
    Q_OBJECT
public:
    Kce_FrmMkDB(state::AppState& app, SwitchDataMaker& maker, prompt::Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* text(int n) const;  // Text1-Text6
    QPushButton* addButton() const { return add_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* deleteButton() const { return delete_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QPushButton* toMenuButton() const { return toMenu_; }
    QTableView* grid() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    void showCurrent();
    RowForm form() const;
    void setForm(const RowForm& form);
    void onAdd();
    void onChange();
    void leave();

    state::AppState& app_;
    SwitchDataMaker& maker_;
    prompt::Prompter& prompter_;
    QLineEdit* text_[6];
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* delete_;
    QToolButton* up_;
    QToolButton* down_;
    QPushButton* toMenu_;
    QTableView* grid_;
    bool left_ = false;
};

class Kce_FrmStart : public QDialog {
    Q_OBJECT
public:
    Kce_FrmStart(state::AppState& app, prompt::Prompter& prompter, QWidget* parent = nullptr);

    QPushButton* newButton() const { return new_; }
    QPushButton* loadingButton() const { return loading_; }
    QPushButton* toMenuButton() const { return toMenu_; }
    SwitchDataMaker& maker() { return maker_; }
    // The editing screen while it is open, else null.
    Kce_FrmMkDB* editor() const { return editor_; }

private:
    void onLoading();

    state::AppState& app_;
    prompt::Prompter& prompter_;
    SwitchDataMaker maker_;
    QPushButton* new_;
    QPushButton* loading_;
    QPushButton* toMenu_;
    Kce_FrmMkDB* editor_ = nullptr;
};

// The data-creating menu's "* Switch check": the start screen, modal over `menu`, until it is left.
void runSwitchDataMaking(state::AppState& app, prompt::Prompter& prompter, QWidget* menu);

}  // namespace vireow::switchcheck
