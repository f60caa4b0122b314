/*
 * Carries out one adjustment step against the camcorder and reports whether the try passed, failed
 * or should stop the run. RunAction first checks, through stepFieldError, that each hex field the
 * step's action uses is in range, and shows a message and fails before anything is sent if not. It
 * then dispatches on the exact action text to one helper per action. Reads go through readByte at
 * the step's page and address, and writes go through the caller's Writer, whose status written
 * turns into a result. The nine memories persist across steps: Check reads them, and Calcu both
 * reads them through MemSubst and fills them.
 */
#include "vireow/autoadjust/actions.h"

#include "vireow/autoadjust/adjust_texts.h"
#include "vireow/autoadjust/calculator.h"
#include "vireow/memory/read.h"
#include "vireow/memory/write.h"
#include "vireow/util/conversions.h"

#include <vector>

namespace vireow::autoadjust {

namespace {

// Memory n (1-9) named by "Mn", either case; 0 for anything else.
int memoryNumber(const QString& text)
{
    // Exactly two characters are accepted, so "M10" or a bare "M" gives 0. Because 0 means "not a
    // memory", there is no memory 0, and callers index with n - 1 (e.g. "m3" is slot 2).
    if (text.size() != 2 || text[0].toUpper() != u'M') return 0;
    const QChar d = text[1];
    return d >= u'1' && d <= u'9' ? d.unicode() - u'0' : 0;
}

// These limits pick the range text as well: stepFieldMessage shows "0-F" only for a max of 0xF and
// "00-FF" otherwise.
constexpr int kLastPage = 0xF;
constexpr int kLastByte = 0xFF;

struct Location {
    int page;
    int address;
};

// Both fields must pass util::ReadHex against their own limit, or no location is returned and the
// caller fails the try without touching the camcorder.
std::optional<Location> location(const AdjStep& step)
{
    const auto page = util::ReadHex(step.page, kLastPage);
    const auto address = util::ReadHex(step.addr, kLastByte);
    if (!page || !address) return std::nullopt;
    return Location{int(*page), int(*address)};
}

}  // namespace

// Only the fields an action really uses are checked, in the order Page, Addr, Data, Mask, and the
// first that fails is reported. InputKey, Jump, unknown actions and a Calcu without D get an empty
// list and never fail here. A Check whose Addr names a memory ("M1".."M9") needs no valid Page or
// Addr.
std::optional<StepFieldError> stepFieldError(const AdjStep& step)
{
    struct Field {
        const char* name;
        const QString* text;
        int max;
    };
    const Field page{"Page", &step.page, kLastPage};
    const Field addr{"Addr", &step.addr, kLastByte};
    const Field data{"Data", &step.data, kLastByte};
    const Field mask{"Mask", &step.mask, kLastByte};
    std::vector<Field> used;
    const QString& a = step.action;
    if (a == u"Write" || a == u"Store")
        used = {page, addr, data};
    else if (a == u"WriteBit")
        used = {page, addr, data, mask};
    else if (a == u"CheckBit" || (a == u"Check" && !memoryNumber(step.addr)))
        used = {page, addr};
    else if (a == u"2ByteChk")
        used = {page};
    else if (a == u"Calcu" && step.comment.contains(u'D', Qt::CaseInsensitive))
        used = {page, addr};  // the read byte or the write target
    for (const Field& f : used)
        if (!util::ReadHex(*f.text, quint32(f.max))) return StepFieldError{QString::fromLatin1(f.name), *f.text, f.max};
    return std::nullopt;
}

namespace {

// The byte at the step's page and address; nothing on a link error and on a page or address the
// camcorder did not confirm (1000, 1001), which are no byte at all.
std::optional<int> readByte(const AdjStep& step)
{
    const auto at = location(step);
    if (!at) return std::nullopt;
    const memory::ByteRead r = memory::readByte(at->page, at->address, memory::kAdjustmentStepRead);
    if (!r.ok()) return std::nullopt;
    return r.byte;
}

// The band is inclusive on both sides: within(0x35, 0x30, 5) holds, and 0x36 does not.
bool within(qint64 value, qint64 centre, qint64 width) { return centre - width <= value && value <= centre + width; }

TryResult result(bool passed) { return passed ? TryResult::Pass : TryResult::Fail; }

// A write passes only when the camcorder took it. One the guard stopped (the technician chose not
// to write without a restore point, and has been told) stops the run rather than being retried.
TryResult written(const Status& status)
{
    if (status.ok()) return TryResult::Pass;
    return status.errorNumber() == memory::kStoppedByGuard ? TryResult::Stop : TryResult::Fail;
}

TryResult writeByte(memory::Writer& writer, const AdjStep& step)
{
    // 1000-1002 come only after both attempts failed.
    return written(writer.writeOnly(Henkan16(step.page), Henkan16(step.addr), Henkan16(step.data)));
}

// Reads the current byte, changes only the bits under Mask to those of Data through util::BitSet,
// and writes the merged byte back. A failed read fails the try before any write.
TryResult writeBit(memory::Writer& writer, const AdjStep& step)
{
    const auto r = readByte(step);
    if (!r) return TryResult::Fail;
    int merged = *r;
    util::BitSet(merged, Henkan16(step.mask), Henkan16(step.data));
    return written(writer.writeOnly(Henkan16(step.page), Henkan16(step.addr), merged));
}

// Passes when the value lies within Data ± Mask. For example, with Data 80 and Mask 04, any byte
// from 7C to 84 passes. A memory-named Addr takes the stored value and skips the camcorder
// entirely.
TryResult check(const AdjStep& step, const Memories& memories)
{
    qint64 value = 0;
    if (const int m = memoryNumber(step.addr)) {
        value = memories[std::size_t(m - 1)];
    } else {
        const auto r = readByte(step);
        if (!r) return TryResult::Fail;
        value = *r;
    }
    return result(within(value, Henkan16(step.data), Henkan16(step.mask)));
}

TryResult checkBit(const AdjStep& step)
{
    const auto r = readByte(step);
    if (!r) return TryResult::Fail;
    const quint32 mask = quint32(Henkan16(step.mask));
    const qint64 data = Henkan16(step.data);
    // The expected bit is the last decimal digit of |Data| as Henkan16 reads it. If that value is
    // 10, every masked bit must be clear; if it is 11, every masked bit must be set. Any other
    // last digit, or an empty mask, fails.
    const qint64 expected = (data < 0 ? -data : data) % 10;
    if (mask == 0 || expected > 1) return TryResult::Fail;
    for (int b = 0; b < 32; ++b) {
        if (!((mask >> b) & 1u)) continue;
        if (((quint32(*r) >> b) & 1u) != quint32(expected)) return TryResult::Fail;
    }
    return TryResult::Pass;
}

// Checks a pair of bytes taken from the reply to the page selection, not from separate reads. The
// reply's address byte is compared with Addr and its data byte with Data. The first two characters
// of Mask give the tolerance paired with Data, and the last two the one paired with Addr.
TryResult twoByteCheck(const AdjStep& step)
{
    // A failed page selection leaves the previous reply readable: it is not this step's answer.
    if (memory::selectPage(Henkan16(step.page)) < 0) return TryResult::Fail;
    const memory::Reply reply = memory::lastReply();
    const qint64 a = reply.address;
    const qint64 b = reply.data;
    // An empty Mask means zero tolerance. A two-character Mask serves both tolerances, because
    // left(2) and right(2) are then the same text.
    const QString mask = step.mask.isEmpty() ? QStringLiteral("00") : step.mask;
    const qint64 wh = Henkan16(mask.left(2));
    const qint64 wl = Henkan16(mask.right(2));
    const qint64 lower = Henkan16(step.addr);
    const qint64 upper = Henkan16(step.data);
    if (step.addr == u"--" && within(a, upper, wh)) return TryResult::Pass;
    if (step.data == u"--" && within(b, lower, wl)) return TryResult::Pass;
    // For example, Mask 0402 gives wh = 4 and wl = 2. With Addr 10 and Data 20, a reply address
    // from 0E to 12 and a reply data byte from 1C to 24 pass.
    return result(within(a, lower, wl) && within(b, upper, wh));
}

TryResult store(memory::Writer& writer, const AdjStep& step)
{
    return written(writer.setAndStore(Henkan16(step.page), Henkan16(step.addr), Henkan16(step.data)));
}

// The returned index follows inputKeyBox's button order: OK passes, STOP stops, and NG or any
// other index fails.
TryResult inputKey(const AdjStep& step, prompt::Prompter& prompter)
{
    switch (prompter.showCustom(inputKeyBox(step.comment))) {
    case 0: return TryResult::Pass;
    case 2: return TryResult::Stop;
    default: return TryResult::Fail;
    }
}

// Runs a step whose comment is an assignment, "target=expression". The expression is checked, has
// its hex literals and memory or byte names replaced by decimal numbers, and is evaluated by
// CalcVireo.
TryResult calculate(memory::Writer& writer, const AdjStep& step, Memories& memories, prompt::Prompter& prompter)
{
    const QString e = step.comment;
    if (!InpStrCheck(e, prompter).isEmpty()) return TryResult::Fail;
    // Exactly one '=' is allowed, so "M1=M2=3" is rejected with a message.
    if (LookForMoji(e, u'=') != 1) {
        prompter.show({QStringLiteral("=がありません"), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
        return TryResult::Fail;
    }
    const qsizetype eq = e.indexOf(u'=');
    const QString target = e.left(eq).toUpper();
    // Hex literals are substituted first. Otherwise MemSubst would read the D in "&HD" as the
    // camcorder byte.
    const auto rhs = MemSubst(HexSubst(e.mid(eq + 1), prompter), step, memories, prompter);
    if (!rhs) return TryResult::Fail;
    const auto v = CalcVireo(*rhs, prompter);
    // Only results from 0 to 254 are kept; anything else fails without storing or writing.
    if (!v || *v < 0 || *v > 254) return TryResult::Fail;
    if (target == u"D") return written(writer.writeOnly(Henkan16(step.page), Henkan16(step.addr), *v));
    if (const int m = memoryNumber(target)) memories[std::size_t(m - 1)] = *v;
    // Any other target stores nothing and passes.
    return TryResult::Pass;
}

}  // namespace

qint32 Henkan16(const QString& text) { return util::HexToDec(text); }

// Each "Mn" becomes the decimal value of memory n, and each D becomes the byte read at the step's
// Page/Addr, with a fresh read for every D. With M1 = 5 and a byte of 32, "M1+D" becomes "5+32".
// An M not followed by 1-9 shows an input error and yields nothing.
std::optional<QString> MemSubst(const QString& text, const AdjStep& step, const Memories& memories,
                                prompt::Prompter& prompter)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i].toUpper();
        if (c == u'M') {
            const QChar d = i + 1 < text.size() ? text[i + 1] : QChar();
            if (d < u'1' || d > u'9') {
                prompter.show({QStringLiteral("InputError"), QStringLiteral("Input Error"),
                               texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
                return std::nullopt;
            }
            out += QString::number(memories[std::size_t(d.unicode() - u'1')]);
            ++i;
        } else if (c == u'D') {
            const auto r = readByte(step);
            if (!r) return std::nullopt;
            out += QString::number(*r);
        } else {
            out += text[i];
        }
    }
    return out;
}

// The buttons are OK, NG and STOP, in that order, which are the indices inputKey reads back.
prompt::CustomBox inputKeyBox(const QString& question)
{
    return {question, {}, QStringLiteral("Information"), {"OK", "NG", "STOP"}, 0, 1};
}

// Action names must match exactly, including case; "write" falls through to the unknown-action
// failure.
TryResult RunAction(const AdjStep& step, Memories& memories, memory::Writer& writer, prompt::Prompter& prompter,
                    texts::Language language)
{
    if (const auto error = stepFieldError(step)) {
        prompter.show(stepFieldMessage(step, *error, language));
        return TryResult::Fail;
    }
    const QString& a = step.action;
    if (a == u"Write") return writeByte(writer, step);
    if (a == u"WriteBit") return writeBit(writer, step);
    if (a == u"Check") return check(step, memories);
    if (a == u"CheckBit") return checkBit(step);
    if (a == u"InputKey") return inputKey(step, prompter);
    if (a == u"2ByteChk") return twoByteCheck(step);
    if (a == u"Store") return store(writer, step);
    if (a == u"Calcu") return calculate(writer, step, memories, prompter);
    if (a == u"Jump") return TryResult::Pass;
    // An empty or unknown action fails every try.
    return TryResult::Fail;
}

}  // namespace vireow::autoadjust
