/*
 * Builds the sequence editor's window around a SequenceEditor. The tool holds the steps, the
 * current step, the field texts and the row model that DBGrid2 shows read-only. Edits go to the
 * tool: typed text, leaving a field, the action choice, the title and the step commands. The
 * tool's stepsChanged and fieldsChanged signals redraw the grid selection and the boxes. While
 * they redraw, updating_ stops the grid's current-row signal from feeding back into selectStep.
 * Step dialogs, printing and help each run through collaborators that can be injected. Every way
 * of closing ends in reject, where the tool's close decides whether the window goes.
 */
#include "vireow/autoadjust/editor/auto_frm_edit_adjust3.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

#include "vireow/autoadjust/editor/auto_frm_edit_adj3_box.h"
#include "vireow/autoadjust/adjust_texts.h"
#include "vireow/printing/auto_frm_prt_select.h"
#include "vireow/printing/print_target_choice.h"
#include "vireow/screens/help_page.h"

namespace vireow::autoadjust::editor {

namespace {

// The InputText index of each field.
constexpr std::array<int, kFieldCount> kInputIndex = {0, 1, 2, 8, 7, 9, 3, 4, 5, 6};
// The No box: read-only, not focusable, and absent from kFields, so it gets no validator or event
// filter.
constexpr int kNoBox = 10;

// Typed and pasted text alike go through the field's key rules; what the box held is kept. The box
// has already taken the edit when it asks, so the text before it is followed here.
class FieldValidator final : public QValidator {
public:
    // Parented to the box, so the validator is deleted with it. before_ starts from the box's
    // current text.
    FieldValidator(Field field, QLineEdit* box) : QValidator(box), field_(field), before_(box->text())
    {
        // textChanged fires for program and user changes alike, so before_ always holds the last
        // accepted text for filterEdit to compare with.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    }
    // filterEdit gets the text before and after the edit, and returns the text to keep together
    // with a cursor position. In the tests, typing "g7%f" into Data leaves "7F", and "-1 2" into
    // Times leaves "12". The result is always Acceptable, because the filtering has already been
    // done by changing input.
    State validate(QString& input, int& pos) const override
    {
        int cursor = pos;
        const QString kept = filterEdit(field_, before_, input, &cursor);
        if (kept != input) {
            input = kept;
            pos = cursor;
        }
        return Acceptable;
    }

private:
    Field field_;
    QString before_;
};

// A text the tool holds goes in as it is: the key rules are for the technician's edits.
void showText(QLineEdit* box, const QString& text)
{
    // Skipping an identical text avoids a textChanged signal and moving the cursor.
    if (box->text() == text) return;
    const QValidator* rules = box->validator();
    // setValidator does not take ownership, so the same validator object is put back after the
    // text is set.
    box->setValidator(nullptr);
    box->setText(text);
    box->setValidator(rules);
}

// Not auto-default, so the focused button does not become the dialog's default; the object name is
// what tests and lookups use.
QPushButton* pushButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

Auto_FrmEditAdjust3::Auto_FrmEditAdjust3(AdjustContext context, QWidget* parent)
    : QDialog(parent), c_(context), tool_(context.app, context.prompter)
{
    setObjectName("Auto_FrmEditAdjust3");
    // The window title is the adjustment file's title, "Screen" in the tests.
    setWindowTitle(c_.app.autoAdjust.title);

    Label1 = new QLabel("Name : ", this);
    TxtButName = new QLineEdit(tool_.title(), this);
    TxtButName->setObjectName("TxtButName");
    TxtButName->setMaxLength(30);

    for (int i = 0; i < int(InputText.size()); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("InputText_%1").arg(i));
        InputText[std::size_t(i)] = box;
    }
    InputText[kNoBox]->setReadOnly(true);
    InputText[kNoBox]->setFocusPolicy(Qt::NoFocus);
    // Each field box starts with the length limit for no action. Its textEdited signal, emitted
    // only for the technician's edits and not for setText, feeds tool_.typed. The event filter
    // routes focus, Enter and double clicks to eventFilter.
    for (Field f : kFields) {
        QLineEdit* box = field(f);
        box->setMaxLength(maxLength(f, {}));
        box->setValidator(new FieldValidator(f, box));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, f](const QString& text) { tool_.typed(f, text); });
    }
    CmbAction = new QComboBox(this);
    CmbAction->setObjectName("CmbAction");
    // The combo's order is kActions' order; showFields finds the action's index in the same list.
    CmbAction->addItems(kActions);
    CmbAction->setCurrentIndex(0);

    // The first four headings are replaced by the action's layout in showFields; Action and
    // Comment keep theirs.
    const char* headings[6] = {"Page", "Addr", "Data", "Width(+-)", "Action", "Comment"};
    for (int i = 0; i < 6; ++i) {
        Label2[std::size_t(i)] = new QLabel(headings[i], this);
        Label2[std::size_t(i)]->setObjectName(QString("Label2_%1").arg(i));
    }
    // One heading over each box of the second row, so that each names the box under it.
    const char* secondHeadings[5] = {"Wait", "OK Jp", "NG Jp", "Times", "Interval"};
    for (int i = 0; i < 5; ++i) {
        SecondHeadings[std::size_t(i)] = new QLabel(secondHeadings[i], this);
        SecondHeadings[std::size_t(i)]->setObjectName(QString("label_1_%1").arg(i));
    }

    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName("DBGrid2");
    // The model belongs to the tool and outlives nothing beyond it: tool_ is a member, so it lives
    // as long as the window.
    DBGrid2->setModel(&tool_.rows());
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    // Right clicks emit customContextMenuRequested, which pops up mnuRight at the click.
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);

    CmdNew = pushButton("New", "CmdDBa_1", this);
    CmdDelete = pushButton("Delete", "CmdDBa_3", this);
    mnuRight = new QMenu(this);
    mnuRight->setObjectName("mnuRight");
    MnuNew = mnuRight->addAction("New");
    mnuRight->addSeparator();
    MnuCopy = mnuRight->addAction("Copy");
    MnuCut = mnuRight->addAction("Cut");
    MnuPaste = mnuRight->addAction("Paste");
    // Paste stays disabled until a Copy or Cut has given the tool something to paste.
    MnuPaste->setEnabled(false);
    CmdPrint = pushButton("Printer", "CmdPrint", this);
    CmdPrint->setToolTip("Right-click to set the printer. ");
    // A right click on Printer chooses the printer instead of printing.
    CmdPrint->setContextMenuPolicy(Qt::CustomContextMenu);
    CmdExit = pushButton("Menu", "CmdExit", this);
    CmdExit->setToolTip("Return to the menu. ");
    PicHelp = pushButton("?", "PicHelp", this);

    // Layout: the name, the first row of fields under their headings, the second row under its
    // heading, the commands, the grid.
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(TxtButName, 1);
    top->addStretch();
    top->addWidget(PicHelp);
    auto* fields = new QGridLayout;
    QWidget* firstRow[6] = {field(Field::Page), field(Field::Addr), field(Field::Data),
                            field(Field::Mask), CmbAction,          field(Field::Comment)};
    for (int i = 0; i < 6; ++i) {
        fields->addWidget(Label2[std::size_t(i)], 0, i);
        fields->addWidget(firstRow[i], 1, i);
    }
    fields->setColumnStretch(5, 1);
    // The short fields as wide as their characters.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    for (Field f : kFields)
        if (f != Field::Comment) field(f)->setFixedWidth(digit * (maxLength(f, "2ByteChk") + 2));
    InputText[kNoBox]->setFixedWidth(digit * 5);
    CmbAction->setMinimumWidth(digit * 8);
    auto* second = new QGridLayout;
    for (int i = 0; i < 5; ++i) second->addWidget(SecondHeadings[std::size_t(i)], 0, i);
    second->addWidget(new QLabel("No", this), 0, 5);
    const Field secondRow[5] = {Field::Wait, Field::Ok, Field::Ng, Field::Times, Field::Interval};
    for (int i = 0; i < 5; ++i) second->addWidget(field(secondRow[i]), 1, i);
    second->addWidget(InputText[kNoBox], 1, 5);
    second->setColumnStretch(6, 1);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {CmdNew, CmdDelete}) commands->addWidget(b);
    commands->addStretch();
    for (QPushButton* b : {CmdPrint, CmdExit}) commands->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(second);
    layout->addLayout(commands);
    layout->addWidget(DBGrid2, 1);
    // Mouse tracking makes mouseMoveEvent arrive without a button held, which the first step of an
    // empty button relies on.
    resize(1000, 560);
    setMouseTracking(true);

    // Connected before open so the signals that open emits already redraw the window. open's
    // result is ignored here; editAdjustment checks isOpen instead.
    connect(&tool_, &SequenceEditor::stepsChanged, this, &Auto_FrmEditAdjust3::showSteps);
    connect(&tool_, &SequenceEditor::fieldsChanged, this, &Auto_FrmEditAdjust3::showFields);
    (void)tool_.open();
    showSteps();

    // Connected only after the first showSteps. Selections made while updating_ is set are not
    // passed to selectStep.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!updating_) tool_.selectStep(current.row());
            });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuRight->popup(DBGrid2->viewport()->mapToGlobal(at)); });
    // activated fires only on the technician's choice, not on showFields' setCurrentIndex, so
    // redrawing does not choose the action again.
    connect(CmbAction, &QComboBox::activated, this, [this](int i) { tool_.chooseAction(CmbAction->itemText(i)); });
    connect(TxtButName, &QLineEdit::textEdited, this, [this](const QString& text) { tool_.setTitle(text); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { (void)tool_.newStep(false); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { tool_.deleteStep(); });
    connect(MnuNew, &QAction::triggered, this, [this] { (void)tool_.newStep(true); });
    connect(MnuCopy, &QAction::triggered, this, [this] {
        tool_.copyStep();
        // Paste is enabled from the tool's answer after each Copy or Cut.
        MnuPaste->setEnabled(tool_.canPaste());
    });
    connect(MnuCut, &QAction::triggered, this, [this] {
        tool_.cutStep();
        MnuPaste->setEnabled(tool_.canPaste());
    });
    connect(MnuPaste, &QAction::triggered, this, [this] { tool_.pasteStep(); });
    connect(CmdPrint, &QPushButton::clicked, this, &Auto_FrmEditAdjust3::print);
    connect(CmdPrint, &QWidget::customContextMenuRequested, this, [this] { choosePrinter(); });
    // close() goes through QDialog's closeEvent to reject, so Menu asks about saving like Esc and
    // the window's close button.
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The editor's page beside the main menu's, in the program's home; a missing page or browser is told.
    connect(PicHelp, &QPushButton::clicked, this, [this] {
        screens::openHelpPage(openUrl_, c_.app.layout.home(), QStringLiteral("EDReadme.html"), c_.app.language,
                              c_.prompter);
    });
    // Once the window is up the action is refreshed: its layout, and the editor counts as edited.
    QTimer::singleShot(10, this, [this] { tool_.chooseAction(tool_.action()); });
}

QLineEdit* Auto_FrmEditAdjust3::field(Field f) const
{
    // index(f) picks the position in kInputIndex, which picks the box.
    return InputText[std::size_t(kInputIndex[std::size_t(index(f))])];
}

// Returns Field::Page with found false for any object that is not a field box; callers must check
// found before using the field.
Field Auto_FrmEditAdjust3::fieldOf(QObject* box, bool* found) const
{
    for (Field f : kFields)
        if (field(f) == box) {
            *found = true;
            return f;
        }
    *found = false;
    return Field::Page;
}

void Auto_FrmEditAdjust3::showSteps()
{
    // Before the tool is open there are no rows to select.
    if (!tool_.isOpen()) return;
    updating_ = true;
    fitColumns();
    const int row = tool_.current();
    // A current row outside the model clears the selection instead of selecting nothing valid.
    if (row >= 0 && row < tool_.rows().rowCount()) {
        DBGrid2->selectRow(row);
        DBGrid2->setCurrentIndex(tool_.rows().index(row, 0));
    } else {
        DBGrid2->clearSelection();
    }
    updating_ = false;
}

void Auto_FrmEditAdjust3::fitColumns()
{
    // Every column as wide as its heading and its texts ("CheckBit", "ButtonTitle"); the title repeats
    // on every row, so a long one is cut rather than pushing the comment out of view.
    DBGrid2->resizeColumnsToContents();
    // Column 1 is treated as the title column; with one column or none, only the resize to
    // contents is done.
    const int title = tool_.rows().columnCount() > 1 ? 1 : -1;
    if (title < 0) return;
    const QString heading = tool_.rows().headerData(title, Qt::Horizontal).toString();
    const int headingWidth = DBGrid2->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 16;
    // The title column is never wider than its contents, and at most the wider of 160 pixels and
    // its heading plus 16. For example, 300 pixels of contents under an 80 pixel heading give 160,
    // and 120 pixels of contents stay 120.
    DBGrid2->setColumnWidth(title, std::min(DBGrid2->columnWidth(title), std::max(headingWidth, 160)));
}

void Auto_FrmEditAdjust3::showFields()
{
    updating_ = true;
    for (Field f : kFields) {
        showText(field(f), tool_.text(f));
    }
    const int row = tool_.current();
    // The No box shows the current step's number, or nothing when there is no current step.
    InputText[kNoBox]->setText(row >= 0 ? QString::number(tool_.steps()[row].no) : QString());
    // An action missing from kActions gives index -1, which leaves the combo without a current
    // item.
    CmbAction->setCurrentIndex(int(kActions.indexOf(tool_.action())));
    const FieldLayout l = tool_.layout();
    // The first four fields (Page, Addr, Data and Mask, by kFields' order) take their headings and
    // visibility from the action's layout; under Jump all four are hidden.
    for (int i = 0; i < 4; ++i) {
        Label2[std::size_t(i)]->setText(l.headings[std::size_t(i)]);
        field(kFields[std::size_t(i)])->setVisible(l.shown[std::size_t(i)]);
    }
    field(Field::Mask)->setMaxLength(l.maskLength);
    // Setting a shorter limit cuts the text: the step's Mask is shown as it is.
    showText(field(Field::Mask), tool_.text(Field::Mask));
    if (const auto tip = actionToolTip(tool_.action())) CmbAction->setToolTip(*tip);
    // The grid follows the tool's current row only when it differs, with updating_ keeping
    // selectStep from being called back.
    if (row >= 0 && DBGrid2->currentIndex().row() != row && row < tool_.rows().rowCount()) {
        DBGrid2->selectRow(row);
        DBGrid2->setCurrentIndex(tool_.rows().index(row, 0));
    }
    updating_ = false;
}

bool Auto_FrmEditAdjust3::eventFilter(QObject* watched, QEvent* event)
{
    bool found = false;
    const Field f = fieldOf(watched, &found);
    // Only the field boxes are handled; every other watched object, the No box included, goes on
    // to QDialog.
    if (!found) return QDialog::eventFilter(watched, event);
    auto* box = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Deferred so the selection happens after the box has finished its own focus handling;
        // Comment keeps its cursor.
        if (f != Field::Comment) QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        // A message box taking the focus is not the technician leaving the field.
        if (!leaving_ && tool_.pending(f) && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            leaving_ = true;
            tool_.leave(f);
            leaving_ = false;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Return and Enter are taken; other keys reach the box.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) break;
        // leaving_ is set so the FocusOut caused by moving the focus does not leave the field a
        // second time.
        leaving_ = true;
        tool_.leave(f);
        leaving_ = false;
        // nextField uses the layout, so hidden fields are skipped: Data goes to Comment when Mask
        // is hidden. Returning true keeps the key from the box.
        field(nextField(f, tool_.layout()))->setFocus(Qt::TabFocusReason);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (f == Field::Mask) {
            openStepDialog();
            return true;
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void Auto_FrmEditAdjust3::mouseMoveEvent(QMouseEvent* event)
{
    // autoFirstStep is true when it has just given an empty button its first step; the grid is
    // then redrawn and that step selected.
    if (tool_.autoFirstStep()) showSteps();
    QDialog::mouseMoveEvent(event);
}

void Auto_FrmEditAdjust3::openStepDialog()
{
    // Actions without a step dialog make the double click do nothing.
    const DialogKind kind = dialogFor(tool_.action());
    if (kind == DialogKind::None) return;
    // Pending edits are committed first so the dialog starts from what the boxes show.
    for (Field f : kFields)
        if (tool_.pending(f)) tool_.leave(f);
    Auto_FrmEditAdj3_Box box(kind, tool_.dialogFields(), c_.prompter, this);
    box.adjustSize();
    // Centred over this window; the box is frameless and cannot be moved by hand.
    box.move(geometry().center() - box.rect().center());
    // Only an accepted dialog with written fields changes the step; Cancel and an empty frame
    // change nothing.
    if (box.exec() == QDialog::Accepted && box.written()) tool_.applyDialog(*box.written());
}

printing::PrinterSystem& Auto_FrmEditAdjust3::printers()
{
    // With no injected system, one QtPrinterSystem is created on first use and kept for the
    // window's lifetime.
    if (!printers_) {
        if (!systemPrinters_) systemPrinters_ = std::make_unique<printing::QtPrinterSystem>();
        printers_ = systemPrinters_.get();
    }
    return *printers_;
}

void Auto_FrmEditAdjust3::choosePrinter()
{
    printing::Auto_FrmPrtSelect select(printers(), c_.app.layout, c_.prompter, this);
    select.exec();
}

void Auto_FrmEditAdjust3::print()
{
    // A bench computer often has no printer: the PDF is offered then, as data handling does.
    std::optional<printing::PrintTarget> target = printTarget_;
    // A preset target prints without a question. Otherwise choosePrintTarget decides, which, with
    // no printer, offers a PDF file.
    if (!target) target = printing::choosePrintTarget(printers(), c_.prompter, c_.app.language, c_.app.layout.home());
    if (!target) {
        // Declined or impossible: the technician is told that nothing was printed, in the app's
        // language.
        c_.prompter.show(nothingPrintedMessage(c_.app.language));
        return;
    }
    (void)tool_.print(*target);
}

void Auto_FrmEditAdjust3::reject()
{
    // Closing, Esc and Menu alike: a refused save keeps the editor open.
    if (!tool_.close()) return;
    // The box shows the title the tool ends with; editAdjustment's caller reads the edited title
    // from app.autoAdjust.buttonTitle.
    TxtButName->setText(tool_.title());
    QDialog::reject();
}

void editAdjustment(AdjustContext context, QWidget* parent)
{
    // On the stack, so the window and its tool are gone when this returns.
    Auto_FrmEditAdjust3 editor(context, parent);
    // Without the file there is nothing to edit; the reason has been told.
    if (!editor.tool().isOpen()) return;
    editor.exec();
}

}  // namespace vireow::autoadjust::editor
