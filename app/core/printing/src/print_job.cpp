#include "vireow/printing/print_job.h"

#include <filesystem>
#include <system_error>

#include <QFileInfo>
#include <QPageLayout>
#include <QTemporaryFile>

namespace vireow::printing {

PrintJob::PrintJob(const PrintTarget& target, PaperCode paper, const QString& documentName)
    : target_(target), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    QPrinter& p = *printer_;
    if (target.kind == PrintTarget::Kind::Pdf) {
        p.setOutputFormat(QPrinter::PdfFormat);
        const QFileInfo info(target.pdfPath);
        QTemporaryFile reserve(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
        reserve.setAutoRemove(false);
        if (reserve.open()) {
            temporaryPdf_ = reserve.fileName();
            reserve.close();
            p.setOutputFileName(temporaryPdf_);
        } else {
            setupError_ = QStringLiteral("cannot write %1: %2").arg(target.pdfPath, reserve.errorString());
        }
    } else {
        p.setOutputFormat(QPrinter::NativeFormat);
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
    if (reason.isEmpty() && !printer_->isValid())
        reason = QStringLiteral("printer %1 cannot be used").arg(printer_->printerName());
    if (!reason.isEmpty() && error) *error = reason;
    return reason.isEmpty();
}

bool PrintJob::commit(QString* error)
{
    done_ = true;
    if (temporaryPdf_.isEmpty()) return true;
    std::error_code ec;
    std::filesystem::rename(temporaryPdf_.toStdString(), target_.pdfPath.toStdString(), ec);
    if (ec) {
        std::filesystem::remove(temporaryPdf_.toStdString(), ec);
        if (error) *error = QStringLiteral("cannot write %1").arg(target_.pdfPath);
        return false;
    }
    return true;
}

void PrintJob::discard()
{
    done_ = true;
    if (!temporaryPdf_.isEmpty())
        QFile::remove(temporaryPdf_);
    else if (printer_->printerState() == QPrinter::Active)
        printer_->abort();
}

}  // namespace vireow::printing
