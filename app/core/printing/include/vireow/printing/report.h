#pragma once
// Reports: an HTML template file per paper size, filled with formula values and the records of a
// table, laid out by QTextDocument on a printer or into a PDF.
//
// Template format (UTF-8 HTML):
//   {{Name}}                  the value of formula Name ("Name= 'value'"), e.g. {{ReportTitle}}
//   {{#rows}} ... {{/rows}}   repeated once per record; inside, {{Field}} is that record's field
//                             (a formula of the same name is used when the table has no such field)
// Names are matched ignoring case; values are HTML-escaped. A name that is neither a field nor a
// formula, or an unbalanced block, makes the template unusable rather than print a half report.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "vireow/printing/paper.h"
#include "vireow/printing/print_job.h"

namespace vireow::printing {

struct ReportFormula {
    QString name;
    QString value;
    bool operator==(const ReportFormula&) const = default;
};

struct ReportTable {
    QStringList fields;
    QList<QStringList> records;  // values in the order of fields
};

// "ReportTitle= '" + model + "'"
QString reportTitleFormula(const QString& model);
// Name= 'value' (spaces around the name and the equals sign allowed); nothing when malformed.
std::optional<ReportFormula> parseFormula(const QString& formula);

struct FilledReport {
    QString html;
    QString error;  // empty when the template was filled
};
FilledReport fillReportTemplate(const QString& templateText, const QList<ReportFormula>& formulas,
                                const ReportTable& table);

struct ReportRequest {
    QString templatePath;  // reportTemplatePath(layout, paper)
    PaperCode paper = PaperCode::LT;
    QStringList formulas;  // as the report engine takes them: "ReportTitle= 'VW-A10'"
    ReportTable table;
    QString windowTitle;  // the print job's name
    PrintTarget target;
};

// Reads, fills and prints. False with a reason in *error (when not null); nothing is printed then.
bool printReport(const ReportRequest& request, QString* error);

}  // namespace vireow::printing
