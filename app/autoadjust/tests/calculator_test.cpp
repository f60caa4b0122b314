// The Calcu step's expression language: values, and the exact message of every refusal.
#include "vireow/autoadjust/calculator.h"

#include <gtest/gtest.h>

#include "vireow/prompt/scripted_prompter.h"
#include "vireow/testing/qstring_printer.h"

namespace vireow::autoadjust {
namespace {

// The refusal for a character outside the expression language, compared in full; rows give empty
// text to stand for it.
const QString kUnknown =
    "The character which cannot be understood is input.The character which can be used is '+', '-', '*',',','/',"
    "'^', and '(',')' besides the numerical value and the decimal point";

// Either an expected value, or, when value is nullopt, the refusal's text and title.
struct Case {
    const char* expression;
    std::optional<qint32> value;
    const char* text = "";  // the refusal, when there is no value
    const char* title = "";
};

TEST(Calculator, ValuesAndRefusals)
{
    // "2(3+1)", "(2)3" and "(1)(2)" multiply where no operator is written. A refusal's title is
    // "InputError" or "Input Error" depending on which check failed, so titles are compared
    // exactly.
    const Case cases[] = {
        {"1+2*3", 7},
        {"2^3^2", 64},   // "^" groups from the left
        {"(3+4)/2", 4},  // 3.5: halves go to the even neighbour
        {"(3+2)/2", 2},  // 2.5
        {"2(3+1)", 8},
        {"(2)3", 6},
        {"(1)(2)", 2},
        {"-(2)", -2},  // 0-1*(2)
        {"(-2)*3", -6},
        {"-5+1", -4},
        {"1 2+1", 13},  // a blank does not end a number
        {"1.5*2", 3},
        {"254", 254},
        {"2*-3", std::nullopt, "Not understand. ", "InputError"},
        {"1/0", std::nullopt, "Not understand. ", "InputError"},
        {"", std::nullopt, "Not understand. ", "InputError"},
        {"1..2", std::nullopt, "The mistake is found in the decimal point. ", "Input Error"},
        {"(1", std::nullopt, "The number of () is not corresponding. ", "Input Error"},
        {"1&2", std::nullopt, "", "Input Error"},                     // kUnknown
        {"99999^9", std::nullopt, "Not understand. ", "InputError"},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // A prompter for each row, so the single message checked belongs to that row.
        prompt::ScriptedPrompter prompter;
        EXPECT_EQ(CalcVireo(QString::fromLatin1(c.expression), prompter), c.value);
        if (c.value) {
            EXPECT_TRUE(prompter.asked().empty());
            continue;
        }
        ASSERT_EQ(prompter.messages().size(), 1u);
        const texts::Message m = prompter.messages()[0];
        // An empty text in the row stands for kUnknown.
        EXPECT_EQ(m.text, *c.text ? QString::fromLatin1(c.text) : kUnknown);
        EXPECT_EQ(m.title, QString::fromLatin1(c.title));
        // Every refusal in the table uses the exclamation icon.
        EXPECT_EQ(m.icon, texts::MessageIcon::Exclamation);
    }
}

// Tokens put in by the calculator itself count towards the 50.
TEST(Calculator, FiftyTokensAndNoMore)
{
    QString fifty = "1";
    for (int i = 0; i < 24; ++i) fifty += "+1";  // 49 tokens
    fifty += "+";                                // 50: fails later for the missing operand
    prompt::ScriptedPrompter prompter;
    // Within the limit, the failure is the general "Not understand" refusal, not the length
    // message.
    EXPECT_FALSE(CalcVireo(fifty, prompter));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Not understand. ");

    QString sum = "1";
    for (int i = 0; i < 22; ++i) sum += "+1";  // 45 tokens
    // Twenty-three ones plus 2*1 give 23 + 2 = 25.
    EXPECT_EQ(CalcVireo(sum + "+2*1", prompter), 25);
    // 50 tokens as written, 51 once the "*" before "(" is put in.
    prompt::ScriptedPrompter refused;
    EXPECT_FALSE(CalcVireo(sum + "+2(1)", refused));
    ASSERT_EQ(refused.messages().size(), 1u);
    EXPECT_EQ(refused.messages()[0].text,
              "The input expression is too long. Please adjust the total of the numerical value and the operator "
              "to50or less.");
    // The length refusal carries the same "InputError" title as the general refusal.
    EXPECT_EQ(refused.messages()[0].title, "InputError");
}

TEST(Calculator, HexLiteralsCharactersAndCounting)
{
    prompt::ScriptedPrompter prompter;
    // &H and &h literals become decimal: &H10 is 16 and &hff is 255. A bare "&H" with no digits is
    // dropped without a message.
    EXPECT_EQ(HexSubst("&H10+&hff+&H", prompter), "16+255+");
    EXPECT_TRUE(prompter.asked().empty());
    // An "&" not followed by H leaves the text unchanged and shows one "InputError" message.
    EXPECT_EQ(HexSubst("1&X", prompter), "1&X");
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "InputError");
    EXPECT_EQ(prompter.messages()[0].title, "Input Error");

    prompt::ScriptedPrompter check;
    // Per these checks, InpStrCheck gives the refused character, upper-cased ("g" comes back as
    // "G"), or empty text when every character is allowed. M, D, &H, blanks and the decimal point
    // are allowed.
    EXPECT_EQ(InpStrCheck("M1=&Hff+(D*2)/3^2 .5", check), "");
    EXPECT_EQ(InpStrCheck("M1=2%3", check), "%");
    EXPECT_EQ(InpStrCheck("M1=g", check), "G");
    // Two refusals, two messages; the accepted expression showed none.
    ASSERT_EQ(check.messages().size(), 2u);
    EXPECT_EQ(check.messages()[0].text, kUnknown);
    EXPECT_EQ(check.messages()[0].title, "Input Error");

    EXPECT_EQ(LookForMoji("M1=2=3", u'='), 2);
    EXPECT_EQ(LookForMoji("", u'='), 0);
}

}  // namespace
}  // namespace vireow::autoadjust
