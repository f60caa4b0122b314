/*
 * Makes the save variant of the shared data file dialog: the base is set up in save mode, then the
 * SAVE button is created, the captions set, and build() lays the button out with the shared
 * controls and wires it to confirm.
 */
#include "vireow/datahandling/cyo_frm_dsave.h"

#include <QLabel>
#include <QPushButton>

namespace vireow::datahandling {

Cyo_FrmDsave::Cyo_FrmDsave(DataState& state, const settings::Layout& layout, const settings::Selection& selection,
                           texts::Language language, prompt::Prompter& prompter, QWidget* parent)
    : DataFileDialog(DataFileChooser::Mode::Save, state, layout, selection, language, prompter, parent)
{
    setObjectName("Cyo_FrmDsave");
    CmdSave = new QPushButton(this);
    CmdSave->setObjectName("CmdSave");
    Label2->setText("Data Save");
    CaptionsDsave();
    // Comes last, since build() needs the finished button and also opens the chooser, fills the
    // name box and lists the files.
    build(CmdSave);
}

void Cyo_FrmDsave::CaptionsDsave()
{
    setWindowTitle("Data Save");
    CmdSave->setText("SAVE  ");  // two trailing spaces, as the button was designed
}

}  // namespace vireow::datahandling
