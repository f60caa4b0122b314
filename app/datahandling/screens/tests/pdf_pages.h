#pragma once
// The text of each page of a PDF, through pdftotext (poppler-utils), for the printing tests.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vireow::datahandling::testing {

inline QStringList pdfPages(const QString& pdf, bool* ok)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    *ok = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // Pages end in a form feed.
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace vireow::datahandling::testing
