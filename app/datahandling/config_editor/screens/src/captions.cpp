/*
 * Fills the captions of the two configuration screens from the string table, each widget from its
 * own text id in the given language. The page check boxes take consecutive ids, one per page,
 * starting at 1411, so the 16 pages use 1411 to 1426 and the entry labels continue at 1427. The
 * destination dialog's note label is shown only when its text exists in that language.
 */
#include "vireow/config_editor/screens/captions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "vireow/config_editor/screens/cyo_frm_set_cfg.h"
#include "vireow/config_editor/screens/cyo_frm_set_dir2.h"
#include "vireow/texts/string_table.h"

namespace vireow::config_editor::screens {
namespace {

// Every caption is read with the same second argument of 0; only the id and language vary.
QString caption(int id, texts::Language language) { return texts::text(id, 0, language); }

}  // namespace

void CaptionsSetCfg(Cyo_FrmSetCfg& f, texts::Language language)
{
    f.Label2->setText(caption(1408, language));
    f.Frame1->setTitle(caption(1409, language));
    f.Frame2->setTitle(caption(1410, language));
    // Page i gets id 1411 + i, e.g. page 15 gets 1426.
    for (int i = 0; i < kPageCount; ++i) f.ChkPage[static_cast<std::size_t>(i)]->setText(caption(1411 + i, language));
    f.Label4->setText(caption(1427, language));
    f.Label6->setText(caption(1428, language));
    f.Label7->setText(caption(1429, language));
    f.Command7->setText(caption(1077, language));
    f.Command4->setText(caption(1430, language));
    f.Command5->setText(caption(1431, language));
    f.Command6->setText(caption(1432, language));
    f.Frame3->setTitle(caption(1433, language));
    f.Label8->setText(caption(1434, language));
    f.Label9->setText(caption(1435, language));
    f.Label10->setText(caption(1436, language));
}

void CaptionsSetDir(Cyo_FrmSetDir2& f, texts::Language language)
{
    f.setWindowTitle(caption(1500, language));
    f.Label1->setText(caption(1502, language));
    f.Label2->setText(caption(1501, language));
    // Only the English captions have this note; the Japanese ones carry it in their own text.
    f.Label3->setText(caption(1506, language));
    // Hiding the label when its text is empty keeps a blank row out of the dialog's layout.
    f.Label3->setVisible(!f.Label3->text().isEmpty());
    f.Command1->setText(caption(1503, language));
    f.Command2->setText(caption(1504, language));
}

}  // namespace vireow::config_editor::screens
