#pragma once
// Typing completion of the pick list, apart from any widget.

#include <QString>
#include <QStringList>
#include <optional>

namespace vireow::controls {

enum class Match { Prefix, Exact };

// First entry that begins with (Prefix) or equals (Exact) `text`, ignoring case; -1 when none.
int findEntry(const QStringList& entries, const QString& text, Match how);

// Keys after which the box must not complete: editing or moving the caret would
// otherwise bring back what the user just removed.
bool keySuppressesCompletion(int keyCode);

struct Completion {
    int index = -1;     // entry to select; the edit field takes its full text
    int selStart = 0;   // the caret stays where it was
    int selLength = 0;  // the completed remainder, replaced by the next character typed
};

// What the box does after its edit text became `typed` with the caret at `caret`,
// the last key pressed being `lastKey`. Nothing for an empty text.
std::optional<Completion> complete(const QStringList& entries, const QString& typed, int caret, int lastKey);

}  // namespace vireow::controls
