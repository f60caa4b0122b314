#pragma once
// The data-creating menu: editors for the data the other functions use, and the converter.
#include <QDialog>
#include <memory>

#include "vireow/datahandling/data_state.h"
#include "vireow/program/services.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

class QPushButton;

namespace vireow::program {

class MenuLabel;

class FrmEditorMenu : public QDialog {
    Q_OBJECT
public:
    FrmEditorMenu(state::AppState& state, datahandling::DataState& data, prompt::Prompter& prompter,
                  const ProgramServices& services, QWidget* parent = nullptr);
    ~FrmEditorMenu() override;

    MenuLabel* entry(int index) const { return entries_[index]; }
    QPushButton* toMain() const { return command1_; }
    qint32 converterWindow() const { return converter_; }
    void CaptionsEditorMenu();

    // How long the menu looks for the converter's window after starting it.
    static constexpr int kWindowWaitMs = 5000;

protected:
    void done(int result) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void modelSetting();
    void presetData();
    void switchData();
    void emgData();
    void restorePoints();
    void startConverter();
    void closeConverter();

    state::AppState& state_;
    datahandling::DataState& data_;
    prompt::Prompter& prompter_;
    const ProgramServices& services_;
    std::unique_ptr<ConverterLauncher> launcher_;
    qint32 converter_ = 0;
    MenuLabel* entries_[6]{};  // 5: the restore points
    QPushButton* command1_;
};

}  // namespace vireow::program
