/*
 * Makes the load variant of the shared data file dialog: the base is set up in load mode, then the
 * LOAD button is created, the captions set, and build() lays the button out with the shared
 * controls and wires it to confirm.
 */
#include "vireow/datahandling/cyo_frm_dload.h"

#include <QLabel>
#include <QPushButton>

namespace vireow::datahandling {

Cyo_FrmDload::Cyo_FrmDload(DataState& state, const settings::Layout& layout, const settings::Selection& selection,
                           texts::Language language, prompt::Prompter& prompter, QWidget* parent)
    : DataFileDialog(DataFileChooser::Mode::Load, state, layout, selection, language, prompter, parent)
{
    setObjectName("Cyo_FrmDload");
    CmdLoad = new QPushButton(this);
    CmdLoad->setObjectName("CmdLoad");
    Label2->setText("Data Load");
    CaptionsDload();
    // Comes last, since build() needs the finished button and also opens the chooser, fills the
    // name box and lists the files.
    build(CmdLoad);
}

void Cyo_FrmDload::CaptionsDload()
{
    setWindowTitle("Data Load");
    CmdLoad->setText("LOAD");
}

}  // namespace vireow::datahandling
