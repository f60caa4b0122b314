#pragma once
// The sequence editor's rules that need neither the database nor widgets: what each step field
// takes, what a field becomes when it is left, how the fields are laid out for an action, where
// Enter goes, and how step numbers and jump targets follow an insert or a delete.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "vireow/autoadjust/step.h"
#include "vireow/prompt/prompter.h"

namespace vireow::autoadjust::editor {

// The ten step fields, in the order Enter walks them.
enum class Field { Page, Addr, Data, Mask, Comment, Wait, Ok, Ng, Times, Interval };
inline constexpr int kFieldCount = 10;
inline constexpr std::array<Field, kFieldCount> kFields = {Field::Page,    Field::Addr,    Field::Data, Field::Mask,
                                                           Field::Comment, Field::Wait,    Field::Ok,   Field::Ng,
                                                           Field::Times,   Field::Interval};
inline constexpr int index(Field f) { return int(f); }

// The action list, in the order the action box shows it.
inline const QStringList kActions = {"Write",    "WriteBit", "Check", "CheckBit", "InputKey",
                                     "2ByteChk", "Store",    "Calcu", "Jump"};

// Integers (Ok, Ng, Times, Interval, Wait), hexadecimal texts (Page, Addr, Data, Mask), free text
// (Comment).
enum class FieldKind { Number, Hex, Text };
FieldKind fieldKind(Field field);
// Characters the field takes from typing; Mask takes 4 for 2ByteChk.
int maxLength(Field field, const QString& action);

// A typed character as the field takes it ("a".."f" raised in the hexadecimal fields); nothing
// when the field refuses it. Blanks are refused everywhere but in Comment: a blank cannot stand in
// a number, and one in an address would be read as a digit.
std::optional<QChar> filterKey(Field field, QChar typed);
// The text after an edit of `before` into `after` (typed, pasted or dropped): the inserted part
// goes through filterKey character by character, the rest is kept as it was. *cursor, when given,
// is set to just after what was inserted.
QString filterEdit(Field field, const QString& before, const QString& after, int* cursor = nullptr);

// What a field holds once it is left: blanks removed, then an empty Page "0", an empty Addr or
// Data "00" and a single digit c "0c", an empty number or Mask "0". Comment is kept as typed.
// Ok and Ng past the last step are handled by the editor, which knows the number of steps.
QString leftText(Field field, const QString& text);

// How the fields are shown for an action: the headings over Page, Addr, Data and Mask, which of
// these four fields show, and how many characters Mask takes.
struct FieldLayout {
    std::array<QString, 4> headings;
    std::array<bool, 4> shown{true, true, true, true};
    int maskLength = 2;
    bool operator==(const FieldLayout&) const = default;
};
FieldLayout layoutFor(const QString& action);
bool isShown(Field field, const FieldLayout& layout);
// The field Enter moves to: the next in kFields order, or Comment when that one is hidden.
Field nextField(Field from, const FieldLayout& layout);

// The action box's tool tip for the action; nothing for an action without one (the last tip stays).
std::optional<QString> actionToolTip(const QString& action);

// Every step whose No is at least n gets No + d.
void RenumberFrom(QList<AdjStep>& steps, int n, int d);
enum class Shift { Insert, Delete };
// Keeps the Ok and Ng targets (0 means none and is left) naming the same steps after step n was
// inserted or deleted. Insert: a target above n goes up by one, and one that then passes the last
// step is cut to it after "Step No. is exceeded.". Delete: a target from n up goes down by one but
// never below 1, so that deleting step 1 cannot turn a target into "none".
void ShiftTargets(QList<AdjStep>& steps, int n, Shift mode, prompt::Prompter& prompter);

// "Step No. is exceeded." (warning, title "VireoW").
texts::Message stepExceeded();

}  // namespace vireow::autoadjust::editor
