#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QTextDocument>

#include "vireow/printing/report.h"

namespace vireow::printing {

bool printReport(const ReportRequest& request, QString* error)
{
    QString reason;
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };

    QFile file(request.templatePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(request.templatePath, file.errorString()));
    const QString templateText = QString::fromUtf8(file.readAll());

    QList<ReportFormula> formulas;
    for (const QString& text : request.formulas) {
        const std::optional<ReportFormula> f = parseFormula(text);
        if (!f) return fail(QStringLiteral("bad formula: %1").arg(text));
        formulas << *f;
    }
    const FilledReport filled = fillReportTemplate(templateText, formulas, request.table);
    if (!filled.error.isEmpty()) return fail(QStringLiteral("%1: %2").arg(request.templatePath, filled.error));

    PrintJob job(request.target, request.paper, request.windowTitle);
    if (!job.usable(&reason)) return fail(reason);
    QTextDocument document;
    document.setHtml(filled.html);
    // Lay out on the printable area of the paper itself (in the document's own units) rather than
    // Qt's default of the page less 2 cm a side, so wide step tables keep their columns on one line.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal documentDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    document.setPageSize(job.printer().pageRect(QPrinter::Point).size() * documentDpi / 72.0);
    document.print(&job.printer());
    if (job.printer().printerState() == QPrinter::Error) return fail(QStringLiteral("the report could not be printed"));
    if (!job.commit(&reason)) return fail(reason);
    return true;
}

}  // namespace vireow::printing
