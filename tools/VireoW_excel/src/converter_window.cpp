/*
 * A Qt window that loads adjustment data from a data file or a CSV into one held image, and saves
 * that image as CSV, XLSX or data file. Every button asks for a path through prompt_, which
 * answers through a callback that may run later; the default is a non-modal file dialog, and a
 * caller can pass its own prompt. A load replaces image_ and source_ only when it succeeds, and
 * the save buttons stay disabled until an image is held. Each outcome goes to the status label and
 * to a read-only problems pane, which is shown only when it has text; statusText and problemsText
 * read both back.
 */
#include "converter_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "xlsx_export.h"

namespace vireow::excel {
namespace {

const QString kDataFilter = QStringLiteral("Adjustment data (*.dat *.pri);;All files (*)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv);;All files (*)");
const QString kXlsxFilter = QStringLiteral("Excel workbook (*.xlsx);;All files (*)");

// Paths and texts pass between Qt and the standard library as UTF-8 in a std::string, which is
// what QString::fromStdString and toStdString use.
QString fromPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
std::filesystem::path toPath(const QString& text) { return std::filesystem::path(text.toStdString()); }
QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Returns the button so the caller can connect it. The object name lets findChild find it by name.
QPushButton* addButton(QHBoxLayout* row, const char* text, const char* objectName)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setObjectName(QString::fromLatin1(objectName));
    row->addWidget(button);
    return button;
}

}  // namespace

ConverterWindow::ConverterWindow(PathPrompt prompt, QWidget* parent) : QWidget(parent), prompt_(std::move(prompt))
{
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    // An empty prompt falls back to showFileDialog, so prompt_ is never empty after construction.
    if (!prompt_)
        prompt_ = [this](const PathRequest& r, std::function<void(const QString&)> done) {
            showFileDialog(r, std::move(done));
        };

    auto* openRow = new QHBoxLayout;
    QPushButton* openData = addButton(openRow, "Open data file…", "openDataFile");
    QPushButton* openCsv = addButton(openRow, "Open CSV…", "openCsv");
    auto* saveRow = new QHBoxLayout;
    saveCsv_ = addButton(saveRow, "Save as CSV…", "saveCsv");
    saveXlsx_ = addButton(saveRow, "Save as XLSX…", "saveXlsx");
    saveData_ = addButton(saveRow, "Save as data file…", "saveDataFile");

    current_ = new QLabel(tr("No file open."));
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    problems_ = new QPlainTextEdit;
    problems_->setObjectName(QStringLiteral("problems"));
    problems_->setReadOnly(true);
    problems_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Stays hidden until showOutcome gives it text.
    problems_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(openRow);
    layout->addWidget(current_);
    layout->addLayout(saveRow);
    layout->addWidget(problems_, 1);
    layout->addWidget(status_);

    connect(openData, &QPushButton::clicked, this, [this] { openFile(false); });
    connect(openCsv, &QPushButton::clicked, this, [this] { openFile(true); });
    connect(saveCsv_, &QPushButton::clicked, this, [this] { saveFile(OutputKind::Csv); });
    connect(saveXlsx_, &QPushButton::clicked, this, [this] { saveFile(OutputKind::Xlsx); });
    connect(saveData_, &QPushButton::clicked, this, [this] { saveFile(OutputKind::DataFile); });
    // No image is held yet, so the three save buttons start disabled.
    updateButtons();
    resize(560, 200);
}

QString ConverterWindow::statusText() const { return status_->text(); }
QString ConverterWindow::problemsText() const { return problems_->toPlainText(); }

void ConverterWindow::openFile(bool csv)
{
    // The dialog starts in the folder of the last file opened, or with no folder before the first
    // open. For example, after opening /data/a.dat it starts in /data.
    const PathRequest request{false, csv ? tr("Open CSV") : tr("Open data file"),
                              source_.empty() ? QString() : fromPath(source_.parent_path()),
                              csv ? kCsvFilter : kDataFilter};
    prompt_(request, [this, csv](const QString& chosen) {
        // An empty answer means the user gave up, and the held image stays as it was.
        if (chosen.isEmpty()) return;
        const std::filesystem::path path = toPath(chosen);
        const Loaded loaded = csv ? loadCsvFile(path) : loadDataFile(path);
        // A failed load leaves image_, source_ and the label unchanged, and loaded.error goes to
        // the problems pane.
        if (!loaded.image) {
            showOutcome(tr("Could not open %1. Nothing was changed.").arg(QFileInfo(chosen).fileName()),
                        fromStd(loaded.error));
            return;
        }
        image_ = *loaded.image;
        source_ = path;
        // The name passes through nameForWorkbook, so a name that is not UTF-8 still shows as
        // readable text.
        current_->setText(tr("%1: name \"%2\", %3")
                              .arg(chosen, fromStd(nameForWorkbook(image_->name)), fromStd(describePages(*image_))));
        // A load note, when there is one, is shown in the problems pane after "Note:".
        showOutcome(tr("Opened %1.").arg(QFileInfo(chosen).fileName()),
                    loaded.note.empty() ? QString() : tr("Note: %1").arg(fromStd(loaded.note)));
        updateButtons();
    });
}

void ConverterWindow::saveFile(OutputKind kind)
{
    // The buttons are disabled without an image, but the guard keeps a direct call from
    // dereferencing an empty optional.
    if (!image_) return;
    std::filesystem::path suggested = source_;
    // The suggestion is the source path with the kind's extension. Before any file has been
    // opened, source_ is empty.
    suggested.replace_extension(extensionOf(kind));
    const QString caption = kind == OutputKind::Csv    ? tr("Save as CSV")
                            : kind == OutputKind::Xlsx ? tr("Save as XLSX")
                                                       : tr("Save as data file");
    const QString filter = kind == OutputKind::Csv ? kCsvFilter : kind == OutputKind::Xlsx ? kXlsxFilter : kDataFilter;
    prompt_({true, caption, fromPath(suggested), filter}, [this, kind](const QString& chosen) {
        // The prompt may answer later, so the image is checked again when the answer arrives.
        if (chosen.isEmpty() || !image_) return;
        std::filesystem::path path = toPath(chosen);
        // A name typed without an extension gets the kind's extension. A name that has any
        // extension, even another kind's, is kept as typed.
        if (!path.has_extension()) path.replace_extension(extensionOf(kind));
        std::string error;
        if (!saveImage(kind, path, *image_, &error)) {
            showOutcome(tr("Could not save. Nothing was written."), fromStd(error));
            return;
        }
        // problems defaults to empty, so a success also clears and hides the text of an earlier
        // failure.
        showOutcome(tr("Saved %1.").arg(fromPath(path)));
    });
}

void ConverterWindow::showOutcome(const QString& status, const QString& problems)
{
    status_->setText(status);
    problems_->setPlainText(problems);
    // The pane is visible only while it holds text.
    problems_->setVisible(!problems.isEmpty());
}

void ConverterWindow::updateButtons()
{
    for (QPushButton* button : {saveCsv_, saveXlsx_, saveData_}) button->setEnabled(image_.has_value());
}

// Not modal: a modal dialog would block the close request the main program sends to this window.
void ConverterWindow::showFileDialog(const PathRequest& request, std::function<void(const QString&)> done)
{
    // Only one dialog exists at a time. A further request just brings that dialog to the front and
    // drops its own callback uncalled.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    auto* dialog = new QFileDialog(this, request.caption, request.suggested, request.filter);
    // Deletion on close nulls the QPointer dialog_, which lets the next request open a new dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // For a save, the suggested path is preselected as the file name; for an open it only sets the
    // starting folder.
    if (request.save) dialog->selectFile(request.suggested);
    // done runs only when a file is accepted; cancelling closes the dialog without calling it.
    connect(dialog, &QFileDialog::fileSelected, this, [done](const QString& file) { done(file); });
    dialog_ = dialog;
    dialog->show();
}

}  // namespace vireow::excel
