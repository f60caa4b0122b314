/*
 * Fills report templates in two levels. fillReportTemplate() cuts the text at each {{#rows}} and
 * {{/rows}} pair and sends the text between blocks to substitute() without a record. It sends each
 * block body once per record. substitute() replaces every placeholder with an HTML-escaped value.
 * In rows, a field of the record is used first, then a formula. Any # or / left over, any unknown
 * name or any open block without a close is an error.
 */
#include "vireow/printing/report.h"

#include <QRegularExpression>

namespace vireow::printing {

namespace {
const QRegularExpression& placeholder()
{
    // Captures an optional # or / and a name without braces or spaces, allowing spaces inside the
    // braces, so "{{ # rows }}" matches.
    static const QRegularExpression re(QStringLiteral("\\{\\{\\s*([#/]?)\\s*([^{}\\s]+)\\s*\\}\\}"));
    return re;
}

std::optional<QString> formulaValue(const QList<ReportFormula>& formulas, const QString& name)
{
    for (const ReportFormula& f : formulas) {
        // The first formula with a matching name wins when names repeat.
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f.value;
    }
    return std::nullopt;
}

// Fills {{Name}} in text from the record (when given) and the formulas.
bool substitute(const QString& text, const QList<ReportFormula>& formulas, const ReportTable& table,
                const QStringList* record, QString& out, QString& error)
{
    qsizetype from = 0;
    auto it = placeholder().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString name = m.captured(2);
        // Only open and close markers pulled out by fillReportTemplate are allowed. A nested
        // {{#rows}} or a stray {{/rows}} reaches this check.
        if (!m.captured(1).isEmpty()) {
            error = QStringLiteral("misplaced {{%1%2}}").arg(m.captured(1), name);
            return false;
        }
        std::optional<QString> value;
        if (record) {
            for (qsizetype i = 0; i < table.fields.size(); ++i) {
                if (table.fields[i].compare(name, Qt::CaseInsensitive) == 0) {
                    // A record shorter than the field list gives an empty value, not an error.
                    value = i < record->size() ? record->at(i) : QString();
                    break;
                }
            }
        }
        // Outside rows, and for names that are not fields, the formulas are used.
        if (!value) value = formulaValue(formulas, name);
        if (!value) {
            error = QStringLiteral("unknown name {{%1}}").arg(name);
            return false;
        }
        out += value->toHtmlEscaped();
    }
    out += text.mid(from);
    return true;
}
}  // namespace

QString reportTitleFormula(const QString& model)
{
    return QStringLiteral("ReportTitle= '") + model + QStringLiteral("'");
}

std::optional<ReportFormula> parseFormula(const QString& formula)
{
    // Greedy quotes: "Note= 'it's'" gives value "it's". "ReportTitle= 'VW-A10'" gives name
    // ReportTitle and value VW-A10.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\w+)\\s*=\\s*'(.*)'\\s*$"));
    const auto m = re.match(formula);
    if (!m.hasMatch()) return std::nullopt;
    return ReportFormula{m.captured(1), m.captured(2)};
}

FilledReport fillReportTemplate(const QString& templateText, const QList<ReportFormula>& formulas,
                                const ReportTable& table)
{
    FilledReport result;
    static const QRegularExpression open(QStringLiteral("\\{\\{\\s*#\\s*rows\\s*\\}\\}"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close(QStringLiteral("\\{\\{\\s*/\\s*rows\\s*\\}\\}"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Any number of row blocks, one after another; each repeats over all records.
    qsizetype from = 0;
    while (true) {
        const auto o = open.match(templateText, from);
        if (!o.hasMatch()) break;
        // The close marker is looked for only after this block's open, so the first {{/rows}} ends
        // the block.
        const auto c = close.match(templateText, o.capturedEnd());
        if (!c.hasMatch()) {
            result.error = QStringLiteral("{{#rows}} without {{/rows}}");
            return result;
        }
        if (!substitute(templateText.mid(from, o.capturedStart() - from), formulas, table, nullptr, result.html,
                        result.error))
            return result;
        const QString body = templateText.mid(o.capturedEnd(), c.capturedStart() - o.capturedEnd());
        // With no records the block produces no output.
        for (const QStringList& record : table.records) {
            if (!substitute(body, formulas, table, &record, result.html, result.error)) return result;
        }
        from = c.capturedEnd();
    }
    // The error set here is checked just below.
    substitute(templateText.mid(from), formulas, table, nullptr, result.html, result.error);
    if (!result.error.isEmpty()) result.html.clear();
    return result;
}

}  // namespace vireow::printing
