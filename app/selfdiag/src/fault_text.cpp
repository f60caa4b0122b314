/*
 * Finds and loads the explanation text for a fault code, looking first for a file named by deck
 * type, language and code in the self-test EMG folder and falling back to a general file for the
 * language.
 */
#include "vireow/selfdiag/fault_text.h"

namespace vireow::selfdiag {

namespace {
QString languageMark(texts::Language language)
{
    return language == texts::Language::Japanese ? QStringLiteral("j-") : QStringLiteral("e-");
}
}  // namespace

QString faultTextPath(const settings::Layout& layout, const QString& deckType, texts::Language language,
                      const QString& code)
{
    // E.g. deck type D, English and code 31 give <self-test folder>/EMG/MDe-31.emg.
    return layout.selfTestFolder() + "/EMG/M" + deckType + languageMark(language) + code + ".emg";
}

QString generalFaultTextPath(const settings::Layout& layout, texts::Language language)
{
    return layout.selfTestFolder() + "/EMG/MD" + languageMark(language) + "NN.emg";
}

FaultText loadFaultText(const settings::Layout& layout, const QString& deckType, texts::Language language,
                        const QString& code)
{
    // A deck type or code that would step out of the folder names no text.
    const bool usable =
        !deckType.contains(u'/') && !code.contains(u'/') && !deckType.contains(u"..") && !code.contains(u"..");
    if (usable) {
        const QString path = faultTextPath(layout, deckType, language, code);
        texts::TextDocument document = texts::readTextDocument(path, kFaultTextMaxBytes);
        // Only a missing text falls back; any other kind of document is returned as read.
        if (document.kind != texts::TextDocument::Kind::Missing) return {path, std::move(document)};
    }
    const QString general = generalFaultTextPath(layout, language);
    // The general text is returned even when it is missing as well; the caller checks its kind.
    return {general, texts::readTextDocument(general, kFaultTextMaxBytes)};
}

}  // namespace vireow::selfdiag
