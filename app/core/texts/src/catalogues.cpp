/*
 * Maps message numbers and driver or file result codes to texts in the string table, each
 * catalogue being a run of consecutive ids from its Japanese base, with the English text 4000
 * higher. The Msg* text functions return an empty string for a number outside the catalogue.
 * MsgDriver and MsgFile wrap the text in an OK-only box and give no box when the text is empty.
 * MsgGeneral number 10 and file code -5 bypass the table and give fixed English texts in either
 * language.
 */
#include "vireow/texts/catalogues.h"

#include <utility>

#include "vireow/texts/string_table.h"

namespace vireow::texts {
namespace {

// Numbers first..last map to the consecutive ids from baseJapanese on.
struct Catalogue {
    int baseJapanese;
    int first;
    int last;
};

// For example, MsgConfirm(3) looks up offset 2 from base 1300, so id 1302 in Japanese and 5302 in
// English.
constexpr Catalogue kConfirm{1300, 1, 4};
constexpr Catalogue kCfg{1530, 1, 13};
constexpr Catalogue kDb{3100, 1, 18};
constexpr Catalogue kKey{3300, 1, 4};
constexpr Catalogue kGeneral{4000, 1, 22};

// The bounds keep a stray number from reaching another group's texts.
QString lookUp(const Catalogue& catalogue, int number, Language language)
{
    if (number < catalogue.first || number > catalogue.last) return {};
    // Offsets count from zero, so each catalogue's first number reads its base id.
    return text(catalogue.baseJapanese, number - catalogue.first, language);
}

// Both are English in either language; neither has a Japanese version.
constexpr char kCommunicationError[] =
    "Communication error.There is no power supply of the camera or the communication cable is not "
    "connected. The communication address is not correct.";
constexpr char kNameDataBasePrompt[] = "Please input the name data base.";

constexpr int kDriverBase = 1100;
constexpr int kFileBase = 1120;

// An empty text, for an id the table lacks, gives no box rather than an empty one.
std::optional<Message> okBox(QString text)
{
    if (text.isEmpty()) return std::nullopt;
    return Message{std::move(text), {}, MessageIcon::None, MessageButtons::Ok};
}

}  // namespace

QString MsgConfirm(int number, Language language) { return lookUp(kConfirm, number, language); }
QString MsgCfg(int number, Language language) { return lookUp(kCfg, number, language); }
QString MsgDb(int number, Language language) { return lookUp(kDb, number, language); }
QString MsgKey(int number, Language language) { return lookUp(kKey, number, language); }

QString MsgGeneral(int number, Language language)
{
    // Number 10 is answered before the table, so its table entry is never read.
    if (number == 10) return QString::fromUtf8(kNameDataBasePrompt);
    return lookUp(kGeneral, number, language);
}

std::optional<Message> MsgDriver(int code, Language language)
{
    // Code -1 reads offset 0 and code -10 reads offset 9; for example, -3 reads id 1102, or 5102
    // in English.
    if (code < -10 || code > -1) return std::nullopt;
    return okBox(text(kDriverBase, -code - 1, language));
}

std::optional<Message> MsgFile(int code, Language language)
{
    // Code -5 is answered here, so offset 5 of the file group is never read.
    if (code == -5) return okBox(QString::fromUtf8(kCommunicationError));
    // The file codes do not run in step with the texts.
    struct CodeOffset {
        int code;
        int offset;
    };
    static constexpr CodeOffset kOffsets[] = {{-21, 2}, {-9, 9}, {-6, 6}, {-4, 4}};
    // A code not listed, such as -7, falls through to no box.
    for (const auto& entry : kOffsets)
        if (entry.code == code) return okBox(text(kFileBase, entry.offset, language));
    return std::nullopt;
}

}  // namespace vireow::texts
