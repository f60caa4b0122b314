#pragma once
// The rules of the EMG/service data editor: how its fields take keys, and MAKE / SAVE and LOAD of
// description files. The screen holds the fields and asks here.
#include <array>
#include <optional>

#include <QChar>
#include <QString>
#include <QStringList>

#include "vireow/prompt/prompter.h"
#include "vireow/selfdiag/emg_file.h"
#include "vireow/state/app_state.h"

namespace vireow::selfdiag {

inline constexpr int kEditorFields = 3 * kItemCount;  // TxtText(0) ... TxtText(20)

enum class FieldKind { Page, Address, Count };
FieldKind fieldKind(int index);
// Page 1, address 2; a count holds a digit with an optional minus, the reversed-order mark.
int fieldMaxLength(FieldKind kind);
// The field after `index`, TxtText(20) back to TxtText(0).
int nextField(int index);

// A typed key other than Enter. Backspace is '\b'.
struct KeyOutcome {
    bool accepted = false;
    QChar character;          // as it goes in (hex letters upper case); null for backspace
    bool beep = false;        // a refused key in a page or address field
    bool emptyFirst = false;  // the field was full: it is emptied before the key goes in
};
KeyOutcome typedKey(FieldKind kind, QChar key, const QString& text);

// Enter: the field's text filled in ("0", "00", "0" + c) and whether the focus moves on.
struct EnterOutcome {
    QString text;
    bool moveOn = false;
};
EnterOutcome enterKey(FieldKind kind, const QString& text);

// After a change of the text: whether the focus moves on (a complete page or address, a count
// holding its digit; a lone minus waits for the digit).
bool movesOnAfterChange(FieldKind kind, const QString& text);

// The row names in the language, and the column headings.
std::array<QString, kItemCount> rowNames(texts::Language language);
QStringList columnHeadings();

// What the editor shows: the model name, the seven rows, the deck type and the hidden history.
struct EditorContent {
    QString modelName;
    EmgFile file;
};

class EmgEditor {
public:
    EmgEditor(state::AppState& app, prompt::Prompter& prompter) : app_(app), prompter_(prompter) {}

    // MAKE / SAVE: the file of the model name in SelfTest (an existing one found ignoring case is
    // overwritten after asking). True when written.
    bool save(const EditorContent& content);
    // LOAD: the open dialog, then the chosen file. Nothing on Cancel. Every field starts empty; a
    // file without "No1" or "No2" is said. The deck type also becomes the program's.
    std::optional<EditorContent> load(const QString& modelName);

private:
    state::AppState& app_;
    prompt::Prompter& prompter_;
};

}  // namespace vireow::selfdiag
