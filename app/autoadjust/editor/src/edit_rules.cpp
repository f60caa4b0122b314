/*
 * Rules for editing one step of an adjustment sequence: which fields take hex digits, decimal
 * digits or free text, how long each may be, which typed or pasted characters survive, how a
 * field's text is tidied when it is left, and which of the first four columns each action shows
 * and how they are headed. filterEdit compares old and new text and passes only the inserted part
 * through filterKey, which dispatches on fieldKind. RenumberFrom and ShiftTargets keep step
 * numbers and their Ok/Ng jump targets in step after an insert or delete, and ShiftTargets warns
 * through the prompter when it clamps a target.
 */
#include "vireow/autoadjust/editor/edit_rules.h"
#include "vireow/util/conversions.h"

#include <algorithm>

namespace vireow::autoadjust::editor {

FieldKind fieldKind(Field field)
{
    switch (field) {
    case Field::Page:
    case Field::Addr:
    case Field::Data:
    case Field::Mask: return FieldKind::Hex;
    case Field::Comment: return FieldKind::Text;
    // Every other field, such as Ok, Ng, Wait, Times and Interval, takes decimal digits only.
    default: return FieldKind::Number;
    }
}

int maxLength(Field field, const QString& action)
{
    switch (field) {
    case Field::Page: return 1;
    case Field::Addr:
    case Field::Data: return 2;
    // 2ByteChk carries a four-digit mask, matching the maskLength of 4 that layoutFor gives it.
    case Field::Mask: return action == QLatin1String("2ByteChk") ? 4 : 2;
    case Field::Comment: return 30;
    case Field::Ok:
    case Field::Ng: return 3;
    case Field::Wait:
    case Field::Times:
    case Field::Interval: return 4;
    }
    // Reached only for a value outside the listed enumerators, which then gets no room at all.
    return 0;
}

std::optional<QChar> filterKey(Field field, QChar typed)
{
    switch (fieldKind(field)) {
    case FieldKind::Text: return typed;
    case FieldKind::Number:
        if (typed >= u'0' && typed <= u'9') return typed;
        return std::nullopt;
    case FieldKind::Hex:
        // An accepted hex character is replaced by util::hexDigit of its value rather than kept as
        // typed, so every digit comes out in one form.
        if (const auto digit = util::hexDigitValue(typed)) return util::hexDigit(*digit);
        return std::nullopt;
    }
    return std::nullopt;
}

QString filterEdit(Field field, const QString& before, const QString& after, int* cursor)
{
    // What the edit kept of the old text is its longest common start and end; between them lies
    // what was put in.
    qsizetype head = 0;
    // Example: before "1A", after "1BA": head stops at 1, tail matches the final 'A' once, so "B"
    // is the inserted part.
    const qsizetype shortest = std::min(before.size(), after.size());
    while (head < shortest && before.at(head) == after.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < shortest - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail)) ++tail;
    QString inserted;
    for (QChar c : after.mid(head, after.size() - head - tail))
        if (const auto kept = filterKey(field, c)) inserted += *kept;
    // The cursor lands just after the filtered insertion, so dropped characters do not move it.
    if (cursor) *cursor = int(head + inserted.size());
    return after.left(head) + inserted + after.right(tail);
}

QString leftText(Field field, const QString& text)
{
    // Comment text is kept exactly, spaces included; every other field loses its spaces and tabs.
    if (field == Field::Comment) return text;
    QString t = text;
    t.remove(QChar(' '));
    t.remove(QChar('\t'));
    switch (field) {
    case Field::Page: return t.isEmpty() ? QStringLiteral("0") : t;
    case Field::Addr:
    case Field::Data:
        if (t.isEmpty()) return QStringLiteral("00");
        // Addr and Data are padded to two digits: "5" becomes "05", and empty becomes "00".
        return t.size() == 1 ? QLatin1Char('0') + t : t;
    default: return t.isEmpty() ? QStringLiteral("0") : t;
    }
}

FieldLayout layoutFor(const QString& action)
{
    // Any action not matched below, such as Check, keeps these headings and the layout's default
    // visibility and mask length.
    FieldLayout l{{"Page", "Addr", "Data", "Width(+-)"}};
    if (action == QLatin1String("Write") || action == QLatin1String("Store")) {
        l.headings = {"Page", "Addr", "Data", ""};
        l.shown[3] = false;
    } else if (action == QLatin1String("WriteBit") || action == QLatin1String("CheckBit")) {
        l.headings = {"Page", "Addr", "Hi/Lw", "Mask"};
    } else if (action == QLatin1String("2ByteChk")) {
        l.headings = {"Page", "Lower", "Upper", "Width(+-)"};
        l.maskLength = 4;
    } else if (action == QLatin1String("Calcu")) {
        l.headings = {"Page", "Addr", "Data", "CalcuType"};
    } else if (action == QLatin1String("InputKey") || action == QLatin1String("Jump")) {
        l.headings = {"", "", "", ""};
        l.shown = {false, false, false, false};
    }
    return l;
}

bool isShown(Field field, const FieldLayout& layout)
{
    const int i = index(field);
    // Fields past index 3 are always shown; only the first four columns depend on the action.
    return i > 3 || layout.shown[std::size_t(i)];
}

Field nextField(Field from, const FieldLayout& layout)
{
    // Wraps from the last field to the first; a hidden next field sends focus to Comment rather
    // than searching further.
    const Field next = kFields[std::size_t((index(from) + 1) % kFieldCount)];
    return isShown(next, layout) ? next : Field::Comment;
}

std::optional<QString> actionToolTip(const QString& action)
{
    static const struct {
        const char* action;
        const char* tip;
    } tips[] = {
        {"Write", "Write data to requested Page/Address."},
        {"WriteBit", "Add specified MASK data to current data and write it to requested Page/Address."},
        {"Check",
         "Check the specified Page/Address data with Cam-Corder data. Use Width(+-) to make permissible range wider."},
        {"CheckBit", "Check by BIT pattern of requested Page/Address data with specified MASK data for equivalent. "},
        {"InputKey", "Wait for Key-input with display a comment."},
        {"2ByteChk", "Check the specified Page/Address data."},
        {"Store", "Store data to requested Page/Address."},
    };
    // Actions without an entry, such as Calcu or Jump, get no tip.
    for (const auto& t : tips)
        if (action == QLatin1String(t.action)) return QString::fromLatin1(t.tip);
    return std::nullopt;
}

void RenumberFrom(QList<AdjStep>& steps, int n, int d)
{
    // Insert passes d = +1 to open a gap at n; delete passes -1 to close it.
    for (AdjStep& s : steps)
        if (s.no >= n) s.no += d;
}

texts::Message stepExceeded()
{
    return {QStringLiteral("Step No. is exceeded."), QStringLiteral("VireoW"), texts::MessageIcon::Exclamation,
            texts::MessageButtons::Ok};
}

void ShiftTargets(QList<AdjStep>& steps, int n, Shift mode, prompt::Prompter& prompter)
{
    // Callers have already added or removed the step, so count is the new length used for
    // clamping.
    const int count = int(steps.size());
    for (AdjStep& s : steps) {
        for (int* target : {&s.ok, &s.ng}) {
            // A target of 0 means no jump and is left as it is.
            if (*target == 0) continue;
            if (mode == Shift::Insert) {
                if (*target <= n) continue;
                ++*target;
                // Example: five steps, target 5 becomes 6, which exceeds 5, so the user is warned
                // and it is set back to 5.
                if (*target > count) {
                    prompter.show(stepExceeded());
                    *target = count;
                }
            } else if (*target >= n) {
                *target = std::max(1, *target - 1);
            }
        }
    }
}

}  // namespace vireow::autoadjust::editor
