/*
 * Builds the save-as dialog: an NTSC/PAL radio pair, one group box per system with destination
 * check boxes and free-text boxes, and Save and Cancel buttons. The dialog keeps its state in
 * choice_. takeChoice copies the widgets into it, the free functions chooseSystem and
 * saveDestinations work on it, and showChoice copies it back to the widgets. Switching system and
 * saving both call takeChoice first, so ticks and typed names survive. The showing_ flag keeps the
 * radio toggles that showChoice fires itself from re-entering chooseSystem.
 */
#include "vireow/config_editor/screens/cyo_frm_set_dir2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vireow::config_editor::screens {
namespace {

// Fills checks with the system's kCodeCount boxes and writes kExtraCount line edits starting at
// extras, so each caller passes its own offset into Text1.
QGroupBox* systemFrame(System system, std::array<QCheckBox*, kCodeCount>& checks, QLineEdit** extras, QWidget* parent)
{
    auto* frame = new QGroupBox(systemName(system), parent);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < kCodeCount; ++i) {
        auto* box = new QCheckBox(destinationCodes(system)[i], frame);
        checks[static_cast<std::size_t>(i)] = box;
        // Codes run down four rows and then start the next column. Index 5 lands in row 1, column
        // 1. Column 2 holds the extra boxes, one per row.
        grid->addWidget(box, i % 4, i / 4);
    }
    for (int i = 0; i < kExtraCount; ++i) {
        extras[i] = new QLineEdit(frame);
        grid->addWidget(extras[i], i, 2);
    }
    return frame;
}

}  // namespace

Cyo_FrmSetDir2::Cyo_FrmSetDir2(const CfgEditor& editor, QString modelRoot, texts::Language language,
                               prompt::Prompter& prompter, QWidget* parent)
    : QDialog(parent), editor_(editor), modelRoot_(std::move(modelRoot)), language_(language), prompter_(prompter)
{
    setObjectName(QStringLiteral("Cyo_FrmSetDir2"));
    setWindowTitle(QStringLiteral("Save as..."));
    resize(291, 392);

    auto* root = new QVBoxLayout(this);
    Label4 = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("1.Specify the NTSC/PAL."), this);
    Option1 = new QRadioButton(QStringLiteral("NTSC"), this);
    Option2 = new QRadioButton(QStringLiteral("PAL"), this);
    Label1 = new QLabel(QStringLiteral("2.Specify the destination."), this);
    Label3 = new QLabel(QStringLiteral("(The plural is possible.)"), this);
    FrNtsc = systemFrame(System::Ntsc, Check1, Text1.data(), this);
    // PAL's extra boxes take the second half of Text1, which takeChoice and showChoice address as
    // i + kExtraCount.
    FrPal = systemFrame(System::Pal, Check2, Text1.data() + kExtraCount, this);
    Command1 = new QPushButton(QStringLiteral("Save"), this);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);

    auto* options = new QHBoxLayout;
    options->addWidget(Option1);
    options->addWidget(Option2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    root->addWidget(Label4);
    root->addWidget(Label2);
    root->addLayout(options);
    root->addWidget(Label1);
    root->addWidget(Label3);
    root->addWidget(FrNtsc);
    root->addWidget(FrPal);
    root->addLayout(buttons);

    // Only the button being turned on reacts. The other button's toggled(false) is ignored.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !showing_) chooseSystem(System::Ntsc);
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !showing_) chooseSystem(System::Pal);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });

    // Sets up choice_ and the widgets at once. For an opened file this ticks the destinations
    // already on disk.
    chooseSystem(System::Ntsc);
}

void Cyo_FrmSetDir2::chooseSystem(System system)
{
    takeChoice();
    // Clears this system's extra names and, for an opened file, marks the destination folders
    // found on disk.
    config_editor::chooseSystem(choice_, system, modelRoot_, editor_.fields.modelName, editor_.hasOpenedFile());
    showChoice();
}

void Cyo_FrmSetDir2::saveClicked()
{
    takeChoice();
    const SaveOutcome out = saveDestinations(modelRoot_, editor_, choice_, language_);
    // The dialog closes before the message is shown. On a refusal it stays open behind the
    // message.
    if (out.closeDialog) accept();
    prompter_.show(out.message);
}

void Cyo_FrmSetDir2::showChoice()
{
    // The setChecked calls below emit toggled. showing_ makes the lambdas skip those signals;
    // otherwise chooseSystem would run again from inside showChoice.
    showing_ = true;
    Label4->setText(editor_.fields.modelName);
    const bool ntsc = choice_.shown == System::Ntsc;
    Option1->setChecked(ntsc);
    Option2->setChecked(!ntsc);
    FrNtsc->setVisible(ntsc);
    FrPal->setVisible(!ntsc);
    // Both systems' boxes are refreshed, though only one frame is visible, so switching back shows
    // the earlier ticks.
    for (int i = 0; i < kCodeCount; ++i) {
        Check1[static_cast<std::size_t>(i)]->setChecked(choice_.ntsc.checked[static_cast<std::size_t>(i)]);
        Check2[static_cast<std::size_t>(i)]->setChecked(choice_.pal.checked[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < kExtraCount; ++i) {
        Text1[static_cast<std::size_t>(i)]->setText(choice_.ntsc.extra[static_cast<std::size_t>(i)]);
        Text1[static_cast<std::size_t>(i + kExtraCount)]->setText(choice_.pal.extra[static_cast<std::size_t>(i)]);
    }
    showing_ = false;
}

void Cyo_FrmSetDir2::takeChoice()
{
    for (int i = 0; i < kCodeCount; ++i) {
        choice_.ntsc.checked[static_cast<std::size_t>(i)] = Check1[static_cast<std::size_t>(i)]->isChecked();
        choice_.pal.checked[static_cast<std::size_t>(i)] = Check2[static_cast<std::size_t>(i)]->isChecked();
    }
    for (int i = 0; i < kExtraCount; ++i) {
        // Trimmed so that a name of only spaces counts as empty in wanted() and destinations().
        choice_.ntsc.extra[static_cast<std::size_t>(i)] = Text1[static_cast<std::size_t>(i)]->text().trimmed();
        choice_.pal.extra[static_cast<std::size_t>(i)] =
            Text1[static_cast<std::size_t>(i + kExtraCount)]->text().trimmed();
    }
}

}  // namespace vireow::config_editor::screens
