// The Calcu step's calculator on any text, the way the step runs it (character check, "&H" literals,
// evaluation): no fault; a refusal is always told with a warning and a result never is; a hexadecimal
// literal too large for the calculator is refused, never cut; and an expression keeps its value and
// its refusal when it is put in parentheses.
#include <QString>

#include "fuzz_support.h"
#include "vireow/autoadjust/calculator.h"
#include "vireow/prompt/scripted_prompter.h"

using namespace vireow;

namespace {

bool allWarnings(const prompt::ScriptedPrompter& prompter)
{
    for (const texts::Message& m : prompter.messages())
        if (m.icon != texts::MessageIcon::Exclamation) return false;
    return true;
}

// Written out here rather than taken from the hex header, which the calculator under test uses.
bool isHexDigit(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
}

// Whether the text holds an "&H" literal whose value is above what a 32-bit signed number holds.
bool holdsOversizedLiteral(const QString& text)
{
    for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 1)) {
        if (text[i + 1].toUpper() != u'H') continue;
        qsizetype p = i + 2;
        while (p < text.size() && text[p] == u'0') ++p;
        qsizetype end = p;
        while (end < text.size() && isHexDigit(text[end])) ++end;
        if (end - p > 8 || (end - p == 8 && text[p].toUpper() >= u'8')) return true;
    }
    return false;
}

// Whether every ")" closes an earlier "(": only then do outer parentheses enclose the whole text.
bool nestsProperly(const QString& text)
{
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'(') ++depth;
        if (c == u')' && --depth < 0) return false;
    }
    return depth == 0;
}

struct Outcome {
    std::optional<qint32> value;
    std::vector<texts::Message> told;
};

Outcome evaluate(const QString& expression)
{
    prompt::ScriptedPrompter prompter;
    Outcome out;
    out.value = autoadjust::CalcVireo(autoadjust::HexSubst(expression, prompter), prompter);
    VIREOW_FUZZ_CHECK(allWarnings(prompter), expression.toStdString());
    VIREOW_FUZZ_CHECK(out.value.has_value() == prompter.messages().empty(),
                      expression.toStdString() + (out.value ? ": a result came with a message" : ": refused untold"));
    out.told = prompter.messages();
    return out;
}

bool tooLong(const Outcome& o)
{
    for (const texts::Message& m : o.told)
        if (m.text.contains(QStringLiteral("too long"))) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        prompt::ScriptedPrompter prompter;
        const QString bad = autoadjust::InpStrCheck(text, prompter);
        VIREOW_FUZZ_CHECK(bad.isEmpty() == prompter.messages().empty(), text.toStdString());
        VIREOW_FUZZ_CHECK(allWarnings(prompter), text.toStdString());
        if (!bad.isEmpty()) return 0;
    }
    // The step evaluates what follows its "=".
    const QString expression = text.mid(text.indexOf(u'=') + 1);
    if (expression.contains(u'=')) return 0;

    // "hex-wrap": such literals are cut to 32 bits today; passed over whole, since the cut value
    // makes the rest of the checks meaningless.
    const bool oversized = holdsOversizedLiteral(expression);
    if (oversized && fuzz::passOver("hex-wrap")) return 0;
    const Outcome plain = evaluate(expression);
    if (oversized) VIREOW_FUZZ_CHECK(!plain.value, expression.toStdString() + " gave " + std::to_string(*plain.value));

    if (!nestsProperly(expression)) return 0;
    const Outcome wrapped = evaluate(QStringLiteral("(") + expression + QStringLiteral(")"));
    if (tooLong(plain) || tooLong(wrapped)) return 0;
    VIREOW_FUZZ_CHECK(plain.value == wrapped.value,
                      expression.toStdString() + ": " + (plain.value ? std::to_string(*plain.value) : "refused") +
                          ", in parentheses " + (wrapped.value ? std::to_string(*wrapped.value) : "refused"));
    return 0;
}
