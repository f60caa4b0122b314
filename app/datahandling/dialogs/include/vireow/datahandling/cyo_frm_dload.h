#pragma once
// The load dialog: pick an existing ".dat" file of the selection's data folder. Afterwards the data
// file name and path are set (accepted), or the name is empty (cancelled).
#include "vireow/datahandling/data_file_dialog.h"

namespace vireow::datahandling {

class Cyo_FrmDload : public DataFileDialog {
    Q_OBJECT
public:
    Cyo_FrmDload(DataState& state, const settings::Layout& layout, const settings::Selection& selection,
                 texts::Language language, prompt::Prompter& prompter, QWidget* parent = nullptr);

    // "Data Load" and "LOAD" in either language.
    void CaptionsDload();

    QPushButton* CmdLoad;
};

}  // namespace vireow::datahandling
