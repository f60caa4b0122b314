#pragma once
// What a PDF says, through poppler's command-line tools.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace vireow::printing::testing {

// Standard output of the tool; empty with ok = false when it could not run (poppler-utils missing).
inline QString runTool(const QString& program, const QStringList& args, bool* ok)
{
    QProcess p;
    p.start(program, args);
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text with every run of white space made one space, lines kept apart.
inline QStringList simplifiedLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split('\n')) lines << line.simplified();
    return lines;
}

struct Word {
    QString text;
    double xMin, yMin;
};
struct PageBoxes {
    double width = 0, height = 0;
    std::vector<Word> words;
};

// Pages and word positions (points from the top left) from `pdftotext -bbox`.
inline std::vector<PageBoxes> wordBoxes(const QString& pdf, bool* ok)
{
    const QString html = runTool("pdftotext", {"-bbox", pdf, "-"}, ok);
    std::vector<PageBoxes> pages;
    static const QRegularExpression tag(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty())
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        else if (!pages.empty())
            pages.back().words.push_back({m.captured(5), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return pages;
}

inline const Word* findWord(const PageBoxes& page, const QString& text)
{
    for (const Word& w : page.words) {
        if (w.text == text) return &w;
    }
    return nullptr;
}

}  // namespace vireow::printing::testing
