/*
 * Turns a step's Addr, Data and Mask texts into the boxes of a step dialog, and turns the boxes
 * back into step texts, with one open and one apply function for each kind that dialogFor picks by
 * action. Each open function reads the hexadecimal texts and shows a High/Low range around a
 * centre, clamped to what the bytes can hold. Each apply function checks the boxes first; on a
 * refusal it shows a message through the prompter and returns nullopt, and otherwise it returns a
 * copy of the step holding the centre and a half-width rounded up. Centres are rounded by Hex, so
 * a half lands on the even neighbour.
 */
#include "vireow/autoadjust/editor/step_dialogs.h"

#include <algorithm>
#include <cmath>

#include "vireow/autoadjust/calculator.h"
#include "vireow/util/conversions.h"

namespace vireow::autoadjust::editor {

namespace {

using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

// Shown when High is below Low.
Message inputMistake()
{
    return {QStringLiteral("It is an input mistake."), QStringLiteral("With Window"), MessageIcon::Critical,
            MessageButtons::Ok};
}

// Shown when a box has more digits than the dialog's bytes allow.
Message mistakeInInput()
{
    return {QStringLiteral("The mistake is found in the input. "), {}, MessageIcon::None, MessageButtons::Ok};
}

Message plain(const QString& text) { return {text, {}, MessageIcon::None, MessageButtons::Ok}; }

// A box's text without the blanks the hexadecimal box lets through.
QString digits(const QString& text)
{
    QString t = text;
    t.remove(QChar(' '));
    return t;
}

qint64 value(const QString& text) { return util::HexToDec(digits(text)); }

QString hexPadded(double x, int k) { return padded(Hex(x), k); }

// The half-width of a range, rounded up so that the written range holds both ends.
qint64 halfUp(qint64 d) { return (d + 1) / 2; }

}  // namespace

// std::nearbyint in the default rounding mode sends a half to the even neighbour, so 18.5 gives 18
// (hex 12) and 19.5 gives 20 (hex 14).
QString Hex(double x) { return QString::number(qint64(std::nearbyint(x)), 16).toUpper(); }

// Pads on the left and never cuts: a text of k or more characters comes back unchanged.
QString padded(const QString& text, int k) { return text.size() >= k ? text : QString(k - text.size(), '0') + text; }

// Exact, case-sensitive match: WriteBit and CheckBit share the bit dialog, and any other action
// has none.
DialogKind dialogFor(const QString& action)
{
    if (action == QLatin1String("2ByteChk")) return DialogKind::TwoByte;
    if (action == QLatin1String("Check")) return DialogKind::CheckWidth;
    if (action == QLatin1String("CheckBit") || action == QLatin1String("WriteBit")) return DialogKind::Bit;
    if (action == QLatin1String("Calcu")) return DialogKind::Calculation;
    return DialogKind::None;
}

TwoByteWindow openTwoByteWindow(const DialogFields& step)
{
    TwoByteWindow w;
    // The widths as the check reads them: the first two digits for the upper byte, the last two for
    // the lower one (the same number in a two-digit Mask).
    const qint64 wh = value(step.mask.left(2));
    const qint64 wl = value(step.mask.right(2));
    qint64 high = 0;
    qint64 low = 0;
    // The largest value the shown bytes hold: one byte, unless both are used.
    qint64 top = 0xFF;
    // Upper byte only: Data 80 with Mask 05 opens 85 and 7B.
    if (step.addr == QLatin1String("--")) {
        high = value(step.data) + wh;
        low = value(step.data) - wh;
        w.upper = true;
    } else if (step.data != QLatin1String("--")) {
        // Data is the upper byte and Addr the lower one, so Data 12, Addr 1A and Mask 001A open
        // 1234 and 1200.
        const qint64 centre = value(step.data) * 0x100 + value(step.addr);
        high = centre + value(step.mask);
        low = centre - value(step.mask);
        w.upper = w.lower = true;
        top = 0xFFFF;
    } else {
        high = value(step.addr) + wl;
        low = value(step.addr) - wl;
        w.lower = true;
    }
    // Must come after the options are set: twoByteDigits reads them.
    const int k = twoByteDigits(w);
    // Clamped before formatting, so a centre of FFF0 with width 20 opens FFFF instead of 10010,
    // and a low below zero opens as zeros.
    w.high = hexPadded(double(std::clamp<qint64>(high, 0, top)), k);
    w.low = hexPadded(double(std::clamp<qint64>(low, 0, top)), k);
    return w;
}

void toggleTwoByteOption(TwoByteWindow& w, bool upperOption, bool checked)
{
    (upperOption ? w.upper : w.lower) = checked;
    // If that left neither box checked, the clicked one goes back on, so one byte is always
    // checked.
    if (!w.upper && !w.lower) (upperOption ? w.upper : w.lower) = true;
}

std::optional<DialogFields> applyTwoByteWindow(const TwoByteWindow& w, const DialogFields& step,
                                               prompt::Prompter& prompter)
{
    const bool both = w.upper && w.lower;
    const int k = both ? 4 : 2;
    // Digits are counted after blanks go: four with both bytes, two with one.
    if (digits(w.high).size() > k || digits(w.low).size() > k) {
        prompter.show(mistakeInInput());
        return std::nullopt;
    }
    const qint64 high = value(w.high);
    const qint64 low = value(w.low);
    if (high < low) {
        prompter.show(inputMistake());
        return std::nullopt;
    }
    const qint64 d = high - low;
    DialogFields out = step;
    if (both) {
        // The reply's two bytes are compared one by one, each with its own width: only a range
        // inside one upper byte can be held.
        if (high / 0x100 != low / 0x100 || halfUp(d) > 0xFF) {
            prompter.show({QStringLiteral("High and Low must begin with the same two digits: the two bytes are "
                                          "checked one by one, so a range across a multiple of 100 cannot be held."),
                           QStringLiteral("With Window"), MessageIcon::Critical, MessageButtons::Ok});
            return std::nullopt;
        }
        // High 1235 and Low 1200 give 1200 + 26.5, rounded to 121A, and Mask 001B from
        // halfUp(0x35).
        const QString centre = hexPadded(double(low) + double(d) / 2, 4);
        out.mask = hexPadded(double(halfUp(d)), 4);
        // This splits the centre back into Addr and Data, the reverse of how openTwoByteWindow
        // joined them.
        out.addr = centre.right(2);
        out.data = centre.left(2);
        return out;
    }
    out.mask = hexPadded(double(halfUp(d)), 2);
    // High 85 and Low 7C: d is 9, the Mask is 05, and 7C + 4.5 rounds to 80.
    const QString centre = hexPadded(double(low) + double(d) / 2, 2);
    if (w.upper) {
        out.data = centre;
        // The "--" on the unchecked byte is how openTwoByteWindow tells the forms apart.
        out.addr = QStringLiteral("--");
    } else {
        out.addr = centre;
        out.data = QStringLiteral("--");
    }
    return out;
}

int memoryNumber(const QString& addr)
{
    const QString a = addr.toUpper();
    // "M1" to "M9" in either case give their digit; "M0", blanks and longer texts give 0.
    if (a.size() == 2 && a.at(0) == u'M' && a.at(1) >= u'1' && a.at(1) <= u'9') return a.at(1).digitValue();
    return 0;
}

CheckWindow openCheckWindow(const DialogFields& step)
{
    CheckWindow w;
    const int m = memoryNumber(step.addr);
    w.memory = m > 0;
    w.memoryNo = m > 0 ? m : 1;
    const qint64 data = value(step.data);
    const qint64 mask = value(step.mask);
    // Data F8 with Mask 10 opens High as FF, not 108.
    w.high = hexPadded(double(std::min<qint64>(data + mask, 0xFF)), 2);
    w.low = step.data == QLatin1String("00") ? QStringLiteral("00")
                                             : hexPadded(double(std::max<qint64>(data - mask, 0)), 2);
    return w;
}

std::optional<DialogFields> applyCheckWindow(const CheckWindow& w, const DialogFields& step, prompt::Prompter& prompter)
{
    if (digits(w.high).size() > 2 || digits(w.low).size() > 2) {
        prompter.show(mistakeInInput());
        return std::nullopt;
    }
    const qint64 high = value(w.high);
    const qint64 low = value(w.low);
    if (high < low) {
        prompter.show(inputMistake());
        return std::nullopt;
    }
    DialogFields out = step;
    // The memory number is held to 1..9. Turning memory off turns a memory Addr into "00"; any
    // other Addr stays.
    if (w.memory)
        out.addr = QStringLiteral("M%1").arg(std::clamp(w.memoryNo, 1, 9));
    else if (memoryNumber(step.addr) > 0)
        out.addr = QStringLiteral("00");
    const qint64 d = high - low;
    out.mask = hexPadded(double(halfUp(d)), 2);
    // High 15 and Low 10: the Mask is 03 and 10 + 2.5 rounds to 12.
    out.data = hexPadded(double(low) + double(d) / 2, 2);
    return out;
}

BitWindow openBitWindow(const DialogFields& step)
{
    BitWindow w;
    const qint64 mask = value(step.mask);
    // Bit n from the lowest sets box n, so Mask 81 checks boxes 0 and 7.
    for (int n = 0; n < 8; ++n) w.bits[std::size_t(n)] = (mask >> n) & 1;
    w.high = step.data != QLatin1String("00");
    return w;
}

DialogFields applyBitWindow(const BitWindow& w, const DialogFields& step)
{
    int sum = 0;
    // The Mask is rebuilt from the boxes alone, so an unchecked box clears its bit.
    for (int n = 0; n < 8; ++n)
        if (w.bits[std::size_t(n)]) sum |= 1 << n;
    DialogFields out = step;
    out.mask = hexPadded(sum, 2);
    out.data = w.high ? QStringLiteral("01") : QStringLiteral("00");
    return out;
}

bool formatCheck(const QString& expression, prompt::Prompter& prompter)
{
    // InpStrCheck gets the prompter; a non-empty result ends the check here without a further
    // message from this function.
    if (!InpStrCheck(expression, prompter).isEmpty()) return false;
    // Needs exactly one '=': "1+2" and "M1=D=2" get the same message.
    if (LookForMoji(expression, QChar('=')) != 1) {
        prompter.show(plain(QStringLiteral("=がありません")));
        return false;
    }
    // Compared upper-cased but untrimmed, so "m9" passes and "M1 " fails.
    const QString left = expression.section(QChar('='), 0, 0).toUpper();
    if (left == QLatin1String("D") || memoryNumber(left) > 0) {
        prompter.show(plain(QStringLiteral("OK")));
        return true;
    }
    prompter.show(plain(QStringLiteral("The mistake is found in the left side.")));
    return false;
}

DialogFields applyCalculation(const QString& expression, const DialogFields& step, prompt::Prompter& prompter)
{
    (void)formatCheck(expression, prompter);
    DialogFields out = step;
    out.comment = expression.left(kExpressionLength);
    // The text before the first '=' as typed; with no '=' the Mask stays.
    if (expression.contains(QChar('='))) out.mask = expression.section(QChar('='), 0, 0);
    return out;
}

}  // namespace vireow::autoadjust::editor
