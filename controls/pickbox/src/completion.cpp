/*
 * Pure functions behind the box's typing completion. complete turns the edit text, caret and last
 * key into the entry to select and the span to highlight. It uses findEntry for the first
 * case-insensitive prefix match, and keySuppressesCompletion to skip keys that edit text or move
 * the caret.
 */
#include "completion.h"

namespace vireow::controls {

int findEntry(const QStringList& entries, const QString& text, Match how)
{
    for (int i = 0; i < entries.size(); ++i) {
        const bool hit = how == Match::Exact ? entries[i].compare(text, Qt::CaseInsensitive) == 0
                                             : entries[i].startsWith(text, Qt::CaseInsensitive);
        if (hit) return i;
    }
    return -1;
}

bool keySuppressesCompletion(int keyCode)
{
    switch (keyCode) {
    case 8:   // Backspace
    case 35:  // End
    case 36:  // Home
    case 37:  // arrows
    case 38:
    case 39:
    case 40:
    case 45:  // Insert
    case 46:  // Delete
        return true;
    default: return false;
    }
}

std::optional<Completion> complete(const QStringList& entries, const QString& typed, int caret, int lastKey)
{
    if (typed.isEmpty() || keySuppressesCompletion(lastKey)) return std::nullopt;
    const int index = findEntry(entries, typed, Match::Prefix);
    if (index < 0) return std::nullopt;
    // typed is a case-insensitive prefix of the entry, so the length is never negative. Example:
    // "3" with the caret at 1 against "378" gives {0, 1, 2}.
    return Completion{index, caret, int(entries[index].size() - typed.size())};
}

}  // namespace vireow::controls
