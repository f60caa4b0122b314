/*
 * Maps the three paper codes to their page size, grid font size and report template file. It also
 * stores the chosen code as text under "paper" in the Printer section of the layout's settings
 * file. Unknown or missing text reads as LT.
 */
#include "vireow/printing/paper.h"

#include <array>

#include "vireow/settings/ini_file.h"
#include "vireow/util/folders.h"

namespace vireow::printing {

namespace {
const QString kSection = QStringLiteral("Printer");
const QString kKey = QStringLiteral("paper");

const std::array<PaperSettings, 3>& table()
{
    // Rows must stay in PaperCode order, because paperSettings() indexes the array by the code's
    // value.
    static const std::array<PaperSettings, 3> t{{
        {PaperCode::LT, QStringLiteral("LT"), 1, QPageSize::Letter, 9, QStringLiteral("1printLT.rpt")},
        {PaperCode::LGL, QStringLiteral("LGL"), 5, QPageSize::Legal, 11, QStringLiteral("1printLGL.rpt")},
        {PaperCode::A4, QStringLiteral("A4"), 9, QPageSize::A4, 9, QStringLiteral("1printa4.rpt")},
    }};
    return t;
}
}  // namespace

PaperCode paperCodeFromText(const QString& text)
{
    for (const PaperSettings& p : table()) {
        // An exact, case-sensitive match: "a4" falls back to LT.
        if (p.text == text) return p.code;
    }
    return PaperCode::LT;
}

const PaperSettings& paperSettings(PaperCode code) { return table()[static_cast<std::size_t>(code)]; }

PaperCode readPaperCode(const settings::Layout& layout)
{
    return paperCodeFromText(settings::ReadIni(kSection, kKey, layout.settingsFile()));
}

bool writePaperCode(const settings::Layout& layout, PaperCode code)
{
    return settings::WriteIni(kSection, kKey, layout.settingsFile(), paperCodeText(code)).ok();
}

QString reportTemplatePath(const settings::Layout& layout, PaperCode code)
{
    // The template name is looked up in the home folder without regard to case, so "1printa4.rpt"
    // also finds a file named with capitals.
    return util::resolveCaseInsensitive(layout.home() + "/" + paperSettings(code).reportTemplate);
}

}  // namespace vireow::printing
