#include "vireow/datahandling/data_file_dialog.h"
#include "vireow/datahandling/twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vireow::datahandling {

namespace {

constexpr int kWidthTwips = 6915;
constexpr int kHeightTwips = 4200;
const QColor kBackground(255, 255, 192);  // &H00C0FFFF

}  // namespace

DataFileDialog::DataFileDialog(DataFileChooser::Mode mode, DataState& state, const settings::Layout& layout,
                               const settings::Selection& selection, texts::Language language,
                               prompt::Prompter& prompter, QWidget* parent)
    : QDialog(parent), chooser_(mode, state, destinationFolderOf(layout, selection), language, prompter)
{
    Label2 = new QLabel(this);
    lblPath = new QLabel(this);
    File = new QListWidget(this);
    Label1 = new QLabel("FileName", this);
    TxtSerialNo = new QLineEdit(this);
    CmdCancel = new QPushButton("CANCEL", this);
    CmdDEL = new QPushButton("DELETE", this);
    Label2->setObjectName("Label2");
    lblPath->setObjectName("lblPath");
    File->setObjectName("File");
    Label1->setObjectName("Label1");
    TxtSerialNo->setObjectName("TxtSerialNo");
    CmdCancel->setObjectName("CmdCancel");
    CmdDEL->setObjectName("CmdDEL");
    TxtSerialNo->setMaxLength(kDataFileNameLength);
}

void DataFileDialog::build(QPushButton* action)
{
    QFont titleFont = Label2->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    Label2->setFont(titleFont);
    lblPath->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {action, CmdCancel, CmdDEL}) {
        // Enter belongs to the name box; no button may take it as well.
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label2, 0, 0, 1, 2);
    grid->addWidget(lblPath, 1, 0, 1, 2);
    grid->addWidget(File, 2, 0, 3, 1);
    grid->addWidget(Label1, 2, 1);
    grid->addWidget(TxtSerialNo, 3, 1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);

    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    setPalette(p);
    setAutoFillBackground(true);
    setFixedSize(px(kWidthTwips), px(kHeightTwips));

    // Only a file the technician picks (a click, or the arrow keys, which select) names the file.
    // The list makes its first entry current when it gets the focus, without selecting it: that
    // must not put a file nobody chose into the name box.
    connect(File, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { fileClicked(item->text()); });
    connect(File, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> picked = File->selectedItems();
        if (!picked.isEmpty()) fileClicked(picked.first()->text());
    });
    connect(File, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        beforeDoubleClick();
        fileClicked(item->text());
        confirm();
    });
    connect(TxtSerialNo, &QLineEdit::returnPressed, this, &DataFileDialog::confirm);
    // Typing is limited to the name length; a longer name put in from a file stays whole.
    connect(TxtSerialNo, &QLineEdit::textEdited, this,
            [this](const QString& text) { TxtSerialNo->setMaxLength(qMax(kDataFileNameLength, int(text.size()))); });
    connect(action, &QPushButton::clicked, this, &DataFileDialog::confirm);
    connect(CmdCancel, &QPushButton::clicked, this, &DataFileDialog::cancel);
    connect(CmdDEL, &QPushButton::clicked, this, &DataFileDialog::removeFile);

    setName(chooser_.open());
    refreshFiles();
    lblPath->setText(chooser_.folderLabel());
    TxtSerialNo->setFocus();
}

void DataFileDialog::fileClicked(const QString& fileName)
{
    lblPath->setText(chooser_.fileLabel(fileName));
    setName(nameOfListedFile(fileName));
}

void DataFileDialog::refreshFiles()
{
    const QSignalBlocker quiet(File);  // refilling the list is not a click
    File->clear();
    File->addItems(chooser_.files());
}

void DataFileDialog::setName(const QString& name)
{
    TxtSerialNo->setMaxLength(qMax(kDataFileNameLength, int(name.size())));
    TxtSerialNo->setText(name);
}

void DataFileDialog::confirm()
{
    if (chooser_.confirm(TxtSerialNo->text()) == DataFileChooser::Outcome::Close)
        accept();
    else
        TxtSerialNo->setFocus();  // the name is what needs changing
}

void DataFileDialog::removeFile()
{
    if (chooser_.remove(TxtSerialNo->text())) refreshFiles();
}

void DataFileDialog::cancel()
{
    chooser_.cancel();
    QDialog::reject();
}

void DataFileDialog::reject() { cancel(); }

}  // namespace vireow::datahandling
