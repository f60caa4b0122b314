#pragma once
// Where pages go (a printer or a PDF file) and one print run on a QPrinter set up for it.
#include <memory>

#include <QPrinter>
#include <QString>

#include "vireow/printing/paper.h"

namespace vireow::formats {
class SaveFile;
}

namespace vireow::printing {

struct PrintTarget {
    enum class Kind { Printer, Pdf };
    Kind kind = Kind::Printer;
    QString printerName;  // empty: the default printer
    QString pdfPath;

    static PrintTarget printer(const QString& name = {}) { return {Kind::Printer, name, {}}; }
    static PrintTarget pdf(const QString& path) { return {Kind::Pdf, {}, path}; }
    bool operator==(const PrintTarget&) const = default;
};

// One print run. A PDF is drawn into a temporary file beside the target and only renamed into place
// when the run is committed, so an aborted run never replaces a good file.
class PrintJob {
public:
    PrintJob(const PrintTarget& target, PaperCode paper, const QString& documentName);
    ~PrintJob();  // an uncommitted PDF is removed
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QPrinter& printer() { return *printer_; }
    // False with a reason when the printer or the temporary file cannot be used.
    bool usable(QString* error) const;
    // After the painter has ended: puts the PDF in place (a printer has the job already).
    bool commit(QString* error);
    // Drops the run: aborts the printer job or removes the temporary PDF.
    void discard();
    const PrintTarget& target() const { return target_; }

private:
    PrintTarget target_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<formats::SaveFile> pdf_;
    QString setupError_;
    bool done_ = false;
};

}  // namespace vireow::printing
