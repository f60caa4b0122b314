#pragma once
// The EMG/service data editor: seven rows of page, address and byte count, the deck type and the
// model name; MAKE / SAVE and LOAD through EmgEditor.
#include <array>

#include <QDialog>
#include <QLineEdit>

#include "vireow/selfdiag/emg_editor.h"

namespace vireow::selfdiag {

class Emg_FrmEditor : public QDialog {
    Q_OBJECT
public:
    Emg_FrmEditor(state::AppState& app, prompt::Prompter& prompter, QWidget* parent = nullptr);

    EditorContent content() const;
    void setContent(const EditorContent& content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fieldKey(int index, QKeyEvent* key);
    void afterChange(int index);
    void save();
    void load();

    state::AppState& app_;
    EmgEditor editor_;
    QLineEdit* txtModelName_ = nullptr;
    QLineEdit* txtMDtype_ = nullptr;
    std::array<QLineEdit*, kEditorFields> txtText_{};
    std::array<ItemLine, kHistoryCount> history_;             // not shown, kept for saving
    util::TextEncoding encoding_ = util::TextEncoding::Utf8;  // of the file loaded last
};

}  // namespace vireow::selfdiag
