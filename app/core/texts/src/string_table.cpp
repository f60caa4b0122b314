/*
 * Finds a text by id in each subject array in turn, and turns a Japanese id plus offset into the
 * chosen language's id, English ids being 4000 higher.
 */
#include "vireow/texts/string_table.h"

#include <algorithm>

#include "string_chunks.h"

namespace vireow::texts {

QString text(int id)
{
    for (const auto chunk : detail::stringChunks()) {
        // Each array is sorted by id, so lower_bound gives the first entry not below id, and the
        // equality test rejects a neighbour.
        const auto it = std::ranges::lower_bound(chunk, id, {}, &detail::StringEntry::id);
        if (it != chunk.end() && it->id == id)
            return QString::fromUtf8(it->utf8.data(), static_cast<qsizetype>(it->utf8.size()));
    }
    return {};
}

QString text(int baseJapanese, int offset, Language language)
{
    switch (language) {
    case Language::Japanese: return text(baseJapanese + offset);
    case Language::English: return text(baseJapanese + kEnglishOffset + offset);
    }
    return {};  // a code read from a damaged file: no base to load from
}

QString localized(int japaneseId, Language language) { return text(japaneseId, 0, language); }

}  // namespace vireow::texts
