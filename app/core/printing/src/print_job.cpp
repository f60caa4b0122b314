/*
 * Wraps a high-resolution QPrinter for one job, either to a named or default printer or to a PDF
 * file. A PDF is drawn into a SaveFile's temporary path, and only commit() publishes it; discard()
 * drops it. Setup failures are stored and reported by usable(), not thrown. A job destroyed before
 * commit() or discard() is discarded.
 */
#include "vireow/printing/print_job.h"

#include <QFile>
#include <QPageLayout>

#include "vireow/formats/atomic_file.h"
#include "vireow/util/fs_path.h"

namespace vireow::printing {

PrintJob::PrintJob(const PrintTarget& target, PaperCode paper, const QString& documentName)
    : target_(target), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    QPrinter& p = *printer_;
    if (target.kind == PrintTarget::Kind::Pdf) {
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf_ = std::make_unique<formats::SaveFile>(util::fsPath(target.pdfPath));
        const Status opened = pdf_->open();
        // When the file cannot be opened, no output file name is set; usable() then reports the
        // stored reason.
        if (opened)
            p.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(pdf_->tempPath().string())));
        else
            setupError_ = QString::fromStdString(opened.error().text);
    } else {
        p.setOutputFormat(QPrinter::NativeFormat);
        // Without a name the QPrinter keeps its own default printer.
        if (!target.printerName.isEmpty()) p.setPrinterName(target.printerName);
    }
    p.setDocName(documentName);
    p.setPageSize(QPageSize(paperSettings(paper).pageSize));
    p.setPageOrientation(QPageLayout::Portrait);
}

PrintJob::~PrintJob()
{
    if (!done_) discard();
}

bool PrintJob::usable(QString* error) const
{
    QString reason = setupError_;
    // A setup error takes precedence over the printer's validity check.
    if (reason.isEmpty() && !printer_->isValid())
        reason = QStringLiteral("printer %1 cannot be used").arg(printer_->printerName());
    if (!reason.isEmpty() && error) *error = reason;
    return reason.isEmpty();
}

bool PrintJob::commit(QString* error)
{
    done_ = true;
    // Native printer jobs have nothing left to publish once the painter has ended.
    if (!pdf_) return true;
    const Status status = pdf_->commit();
    if (!status && error) *error = QString::fromStdString(status.error().text);
    return status.ok();
}

void PrintJob::discard()
{
    done_ = true;
    if (pdf_)
        pdf_->discard();
    else if (printer_->printerState() == QPrinter::Active)
        printer_->abort();
}

}  // namespace vireow::printing
