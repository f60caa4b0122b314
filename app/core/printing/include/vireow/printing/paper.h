#pragma once
// The paper setting ([Printer] paper of VireoW.ini) that grid prints and reports follow.
#include <QPageSize>
#include <QString>

#include "vireow/settings/layout.h"

namespace vireow::printing {

enum class PaperCode { LT, LGL, A4 };

struct PaperSettings {
    PaperCode code;
    QString text;          // "LT", "LGL", "A4": what the settings file holds
    int printerPaperSize;  // the printer's paper number: 1 letter, 5 legal, 9 A4
    QPageSize::PageSizeId pageSize;
    int gridFontSize;        // points, for the grid print
    QString reportTemplate;  // file name in the program folder
};

// Only "LT", "LGL" and "A4" (as written, case counts) name a paper; anything else, empty included,
// is letter.
PaperCode paperCodeFromText(const QString& text);
const PaperSettings& paperSettings(PaperCode code);
inline const QString& paperCodeText(PaperCode code) { return paperSettings(code).text; }

PaperCode readPaperCode(const settings::Layout& layout);
bool writePaperCode(const settings::Layout& layout, PaperCode code);

// The report template for the paper, in the program folder (spelling on disk found ignoring case).
QString reportTemplatePath(const settings::Layout& layout, PaperCode code);

}  // namespace vireow::printing
