#pragma once
// The save dialog: choose the name to save under in the selection's data folder, asking before an
// existing file is replaced. Afterwards the data file name and path are set (accepted), or the name
// is empty (cancelled).
#include "vireow/datahandling/data_file_dialog.h"

namespace vireow::datahandling {

class Cyo_FrmDsave : public DataFileDialog {
    Q_OBJECT
public:
    Cyo_FrmDsave(DataState& state, const settings::Layout& layout, const settings::Selection& selection,
                 texts::Language language, prompt::Prompter& prompter, QWidget* parent = nullptr);

    // "Data Save" and "SAVE  " in either language.
    void CaptionsDsave();

    QPushButton* CmdSave;

protected:
    void beforeDoubleClick() override { CaptionsDsave(); }
};

}  // namespace vireow::datahandling
