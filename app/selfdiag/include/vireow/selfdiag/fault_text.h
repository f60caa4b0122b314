#pragma once
// The texts that explain a fault code: SelfTest/EMG/M<deck type><j|e>-<code>.emg, else the
// language's general text SelfTest/EMG/MD<j|e>-NN.emg (always deck type D). Found ignoring case;
// rich or plain text.
#include <cstddef>

#include <QString>

#include "vireow/settings/layout.h"
#include "vireow/texts/language.h"
#include "vireow/texts/rich_text.h"

namespace vireow::selfdiag {

inline constexpr std::size_t kFaultTextMaxBytes = 1u << 20;

QString faultTextPath(const settings::Layout& layout, const QString& deckType, texts::Language language,
                      const QString& code);
QString generalFaultTextPath(const settings::Layout& layout, texts::Language language);

struct FaultText {
    QString path;  // the file shown, or the general text's path when neither could be read
    texts::TextDocument document;
};

// The code's text, else the general text; Missing when neither can be read.
FaultText loadFaultText(const settings::Layout& layout, const QString& deckType, texts::Language language,
                        const QString& code);

}  // namespace vireow::selfdiag
