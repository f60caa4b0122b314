/*
 * Runs the model selection dialog. The model and destination boxes and the NTSC/PAL buttons mirror
 * an ops::SelectionTool: its signals refill the boxes, and clicks on them go back to it as
 * choices. The constructor builds the widgets and calls load(), which writes the captions, loads
 * the models and the port list, and starts a single-shot timer. That timer applies the saved
 * settings once the event loop runs. Leaving by "To Menu" or by rejecting first opens the driver
 * at the chosen port, and a failed open keeps the dialog open. "To Menu" also saves the selection
 * and copies it into the state.
 */
#include "vireow/program/frm_kisyu.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "vireow/controls/pickbox.h"
#include "vireow/ops/check_connect.h"
#include "vireow/ops/unit_session.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"

namespace vireow::program {

using controls::PickBox;

FrmKisyu::FrmKisyu(state::AppState& state, prompt::Prompter& prompter, ops::UnitSession& unit, QWidget* parent)
    : QDialog(parent),
      state_(state),
      prompter_(prompter),
      unit_(unit),
      selection_(state.layout, state.selection, prompter)
{
    setObjectName("FrmKisyu");
    // The retries an automatic test turned on for one-byte reads last until the selection opens.
    unit_.setByteReadsRetried(false);
    setWindowTitle("Model Setting");
    CmbModelName = new PickBox(this);
    CmbTypeName = new PickBox(this);
    Combo1 = new PickBox(this);
    Label1 = new QLabel("ModelName", this);
    Label2 = new QLabel("Destination", this);
    Label3 = new QLabel("Port / Address", this);
    Frame1 = new QGroupBox("Method", this);
    Frame2 = new QGroupBox("Language", this);
    Option1[0] = new QRadioButton("NTSC", Frame1);
    Option1[1] = new QRadioButton("PAL", Frame1);
    Option2[0] = new QRadioButton("Japanese", Frame2);
    Option2[1] = new QRadioButton("English", Frame2);
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addWidget(Option1[0]);
    f1->addWidget(Option1[1]);
    auto* f2 = new QHBoxLayout(Frame2);
    f2->addWidget(Option2[0]);
    f2->addWidget(Option2[1]);
    Command1 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), "To Menu", this);
    Command1->setToolTip("Return to the menu. ");
    Command2 = new QPushButton("    InterFace Version Check", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(CmbModelName, 0, 1);
    grid->addWidget(Frame1, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(CmbTypeName, 2, 1);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(Combo1, 3, 1);
    grid->addWidget(Frame2, 4, 0, 1, 2);
    grid->addWidget(Command2, 5, 0);
    grid->addWidget(Command1, 5, 1);
    grid->setContentsMargins(20, 20, 20, 20);
    setMinimumWidth(420);

    // The boxes mirror the selection; their clicks go to it.
    connect(&selection_, &ops::SelectionTool::modelsChanged, this, [this] {
        // Signals from the box are blocked while it is refilled, so a change it makes along the
        // way does not go back to the selection as a choice.
        const QSignalBlocker block(CmbModelName);
        CmbModelName->Clear();
        for (const QString& m : selection_.models()) CmbModelName->AddItem(m);
    });
    connect(&selection_, &ops::SelectionTool::modelChanged, this, [this](const QString& model) {
        const QSignalBlocker block(CmbModelName);
        // The text is set only when it differs, so a choice made in the box is not written over
        // with the same value.
        if (CmbModelName->Text() != model) CmbModelName->setText(model);
    });
    connect(&selection_, &ops::SelectionTool::systemChanged, this,
            [this](const QString& system) { Option1[system == "PAL" ? 1 : 0]->setChecked(true); });
    connect(&selection_, &ops::SelectionTool::destinationsChanged, this, [this] {
        const QSignalBlocker block(CmbTypeName);
        CmbTypeName->Clear();
        for (const QString& d : selection_.destinations()) CmbTypeName->AddItem(d);
    });
    // Both a changed and a chosen destination update the box in the same way.
    for (auto changed : {&ops::SelectionTool::destinationChanged, &ops::SelectionTool::destinationChosen})
        connect(&selection_, changed, this, [this](const QString& destination) {
            const QSignalBlocker block(CmbTypeName);
            if (CmbTypeName->Text() != destination) CmbTypeName->setText(destination);
        });
    connect(CmbModelName, &PickBox::Click, this, [this] { selection_.chooseModel(CmbModelName->Text()); });
    connect(CmbTypeName, &PickBox::Click, this, [this] { selection_.chooseDestination(CmbTypeName->Text()); });
    for (PickBox* list : {CmbModelName, CmbTypeName}) {
        // A key press in either list opens its pull-down, and losing focus closes it.
        connect(list, &PickBox::KeyDown, this, [list](int&, int) { list->setPulDown(true); });
        connect(list, &PickBox::LostFocus, this, [list] { list->setPulDown(false); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(Option1[i], &QRadioButton::clicked, this,
                [this, i] { selection_.chooseSystem(i == 0 ? QStringLiteral("NTSC") : QStringLiteral("PAL")); });
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] { languageClicked(i); });
    }
    connect(Command1, &QPushButton::clicked, this, &FrmKisyu::toMenu);
    connect(Command2, &QPushButton::clicked, this, &FrmKisyu::versionCheck);

    // With a 1 ms single-shot interval, fillFromSettings runs only after the constructor has
    // returned and the dialog's event loop runs, so the saved values arrive after load() has
    // filled the lists.
    Timer1.setInterval(1);
    Timer1.setSingleShot(true);
    // Timer2 is not single-shot, but its own timeout stops it, so it fires once for each start
    // from fillFromSettings.
    Timer2.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, &FrmKisyu::fillFromSettings);
    connect(&Timer2, &QTimer::timeout, &Timer2, &QTimer::stop);

    load();
}

void FrmKisyu::CaptionsKisyu()
{
    const texts::Language lang = state_.language;
    // Each caption is an offset in string group 1060, from 7 for the title to 17 for "To Menu".
    const auto t = [lang](int offset) { return texts::text(1060, offset, lang); };
    setWindowTitle(t(7));
    Label1->setText(t(8));
    Label2->setText(t(9));
    Label3->setText(t(10));
    Frame1->setTitle(t(11));
    Option1[0]->setText(t(12));
    Option1[1]->setText(t(13));
    Frame2->setTitle(t(14));
    Option2[0]->setText(t(15));
    Option2[1]->setText(t(16));
    Command1->setText(t(17));
}

void FrmKisyu::load()
{
    // Loading is switched off again on both paths below, including the failure path.
    selection_.setLoading(true);
    CaptionsKisyu();
    selection_.chooseSystem(QStringLiteral("NTSC"));
    // With no model data the message is shown and endProgram_ is set, so reject later closes
    // without opening the driver. Timer1 is never started, so the saved settings are not applied.
    if (!selection_.loadModels(true)) {
        prompter_.show({"There is no Model data.  \r\nPlease put the Model data, and start up VireoW again. ", "VireoW",
                        texts::MessageIcon::Critical, texts::MessageButtons::Ok});
        endProgram_ = true;
        selection_.setLoading(false);
        return;
    }
    // The three fixed port choices; "378" stands until fillFromSettings puts in the saved port.
    for (const char* port : {"378", "3BC", "278"}) Combo1->AddItem(port);
    Combo1->setText("378");
    // The language buttons are hidden, but toMenu and reject still read them, so they must mirror
    // the current language.
    Option2[state_.language == texts::Language::Japanese ? 0 : 1]->setChecked(true);
    Frame2->setVisible(false);  // the language is not chosen here
    selection_.setLoading(false);
    Timer1.start();
}

void FrmKisyu::fillFromSettings()
{
    settings::Selection saved;
    settings::LoadSettings(state_.layout, saved);
    Combo1->setText(saved.port);
    // applySaved makes the tool emit its signals, and the connections above then put the saved
    // model, system and destination into the boxes and buttons.
    selection_.applySaved(saved.model, saved.system, saved.destination);
    Timer2.start();
}

void FrmKisyu::languageClicked(int index)
{
    // A click on a language button takes effect at once, both in the state and in the language
    // file, before the dialog is left.
    state_.language = index == 0 ? texts::Language::Japanese : texts::Language::English;
    settings::WriteLanguageFile(state_.layout.languageFile(), state_.language, state_.languageLine2);
}

void FrmKisyu::versionCheck()
{
    // When the connection check fails, nothing more is shown here.
    if (!ops::CheckConnect(unit_, state_.selection, prompter_, state_.language)) return;
    const QString v = ops::GetUnitVersion(unit_, state_.layout);
    // The unit counts as the latest only when its version text equals the required one exactly.
    const bool latest = v == settings::kRequiredUnitVersion;
    prompter_.show({"interface unit Version." + v + (latest ? ".  It is the latest. " : ". The latest and exchange. "),
                    "VireoW", latest ? texts::MessageIcon::Information : texts::MessageIcon::Exclamation,
                    texts::MessageButtons::Ok});
}

bool FrmKisyu::openDriver()
{
    // A negative result is a failure. When openFailureMessage has no text for the code, nothing is
    // shown, but the dialog still stays open.
    const int r = unit_.open(Combo1->Text());
    if (r < 0) {
        if (const auto message = ops::openFailureMessage(r, state_.language)) prompter_.show(*message);
        return false;
    }
    return true;
}

void FrmKisyu::toMenu()
{
    // The driver must open first; otherwise nothing is saved and the dialog stays.
    if (!openDriver()) return;
    state_.language = Option2[0]->isChecked() ? texts::Language::Japanese : texts::Language::English;
    settings::WriteLanguageFile(state_.layout.languageFile(), state_.language, state_.languageLine2);
    state_.selection.system = Option1[0]->isChecked() ? "NTSC" : "PAL";
    // The system and the language are already in the state and the file when saving fails. Model,
    // port and destination are copied into the state only after a successful save, so on failure
    // they keep their old values.
    if (const Status saved = settings::SaveSelection(state_.layout, CmbModelName->Text(), Combo1->Text(),
                                                     state_.selection.system, CmbTypeName->Text());
        !saved) {
        prompter_.show({QString::fromStdString(saved.error().text), "VireoW", texts::MessageIcon::Exclamation,
                        texts::MessageButtons::Ok});
        return;
    }
    state_.selection.model = CmbModelName->Text();
    state_.selection.port = Combo1->Text();
    state_.selection.destination = CmbTypeName->Text();
    state_.selection.placeIn(state_.layout);
    // The selection counts as confirmed only after placeIn has run with the new model.
    state_.selection.modelConfirmed = settings::kModelConfirmed;
    unit_.selectModel(state_.selection.model);
    CaptionsKisyu();
    // Marks the dialog as left, so that a later reject goes straight to QDialog::reject.
    leaving_ = true;
    accept();
}

void FrmKisyu::reject()
{
    // Escape or the window button also opens the driver and takes the language from the buttons,
    // and a failed open keeps the dialog shown. When the program is to end, or the dialog was
    // already left by "To Menu", it closes directly.
    if (!leaving_ && !endProgram_) {
        if (!openDriver()) return;
        state_.language = Option2[0]->isChecked() ? texts::Language::Japanese : texts::Language::English;
        CaptionsKisyu();
        leaving_ = true;
    }
    QDialog::reject();
}

}  // namespace vireow::program
