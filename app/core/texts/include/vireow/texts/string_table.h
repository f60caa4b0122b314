#pragma once
// The string table: every translatable text by number. Japanese text n has its English counterpart
// at n + 4000.
#include <QString>

#include "vireow/texts/language.h"

namespace vireow::texts {

inline constexpr int kEnglishOffset = 4000;

// The text with this id; empty when the table has none.
QString text(int id);

// Item `offset` of a group whose Japanese texts start at `baseJapanese`, in `language`; the English
// group starts 4000 higher. Empty for an id the table lacks or a language other than the two.
QString text(int baseJapanese, int offset, Language language);

// The text numbered `japaneseId` in Japanese, or its English counterpart.
QString localized(int japaneseId, Language language);

}  // namespace vireow::texts
