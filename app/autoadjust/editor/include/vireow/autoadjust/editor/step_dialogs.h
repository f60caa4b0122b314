#pragma once
// The arithmetic of the four step dialogs: what the boxes show when a dialog opens for a step, and
// the Addr, Data, Mask and Comment texts its OK writes back. Values are hexadecimal texts; every
// refusal is told through the prompter and leaves the step as it was.
#include <QString>
#include <array>
#include <optional>

#include "vireow/prompt/prompter.h"

namespace vireow::autoadjust::editor {

// The fields of the step a dialog works on.
struct DialogFields {
    QString addr;
    QString data;
    QString mask;
    QString comment;
    bool operator==(const DialogFields&) const = default;
};

// x rounded to the nearest integer, halves to the even one, as upper-case hexadecimal of any width and
// with a sign: a step's computed value, not a byte, so not the hex header's fixed-width hexByte.
QString Hex(double x);
// "0"s put in front up to k characters.
QString padded(const QString& text, int k);

// Which dialog double-clicking Mask opens for an action.
enum class DialogKind { None, TwoByte, CheckWidth, Bit, Calculation };
DialogKind dialogFor(const QString& action);

// The 2ByteChk range: Upper compares the reply's address byte with Data, Lower its data byte with
// Addr, both the two bytes as one four-digit value (Data the high byte).
struct TwoByteWindow {
    QString high;
    QString low;
    bool upper = false;
    bool lower = false;
    bool operator==(const TwoByteWindow&) const = default;
};
// High and Low kept within 00..FF (0000..FFFF for both bytes).
TwoByteWindow openTwoByteWindow(const DialogFields& step);
// Digits High and Low take for the options checked.
inline int twoByteDigits(const TwoByteWindow& w) { return w.upper && w.lower ? 4 : 2; }
// Unchecking the last checked option checks it again.
void toggleTwoByteOption(TwoByteWindow& w, bool upperOption, bool checked);
std::optional<DialogFields> applyTwoByteWindow(const TwoByteWindow& w, const DialogFields& step,
                                               prompt::Prompter& prompter);

// The Check range, against the camcorder or against memory M1..M9.
struct CheckWindow {
    QString high;
    QString low;
    bool memory = false;
    int memoryNo = 1;  // 1..9
    bool operator==(const CheckWindow&) const = default;
};
CheckWindow openCheckWindow(const DialogFields& step);
// 1..9 when addr names a memory ("M1".."M9", any case), else 0.
int memoryNumber(const QString& addr);
std::optional<DialogFields> applyCheckWindow(const CheckWindow& w, const DialogFields& step,
                                             prompt::Prompter& prompter);

// The bits of WriteBit and CheckBit; bits[n] is bit n.
struct BitWindow {
    std::array<bool, 8> bits{};
    bool high = false;
    bool operator==(const BitWindow&) const = default;
};
BitWindow openBitWindow(const DialogFields& step);
DialogFields applyBitWindow(const BitWindow& w, const DialogFields& step);

// The Calcu expression. The box takes as many characters as Comment holds.
inline constexpr int kExpressionLength = 30;
// Tells whether the expression can be run: its characters, one "=", and a left side that is
// "D" or "M1".."M9". True when "OK" was told.
bool formatCheck(const QString& expression, prompt::Prompter& prompter);
// OK: the check is told, then in any case Comment := the expression and Mask := its left side
// (Mask unchanged without "=").
DialogFields applyCalculation(const QString& expression, const DialogFields& step, prompt::Prompter& prompter);

}  // namespace vireow::autoadjust::editor
