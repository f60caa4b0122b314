/*
 * Evaluates the arithmetic of Calcu steps. InpStrCheck screens characters, and HexSubst turns &H
 * literals into decimal. CalcVireo then checks that parentheses balance, writes out implicit
 * products and leading signs, and splits numbers from operators. It converts the tokens to postfix
 * with a priority stack, evaluates them as doubles and rounds the result to qint32. CalcVireo
 * shows every rejection through the Prompter before returning nothing.
 */
#include "vireow/autoadjust/calculator.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include "vireow/util/conversions.h"

namespace vireow::autoadjust {

namespace {

// At most 50 tokens are kept; a 51st number or operator rejects the whole expression.
constexpr int kMaxTokens = 50;

const QString kInputError = QStringLiteral("Input Error");
const QString kInputErrorTight = QStringLiteral("InputError");

void warn(prompt::Prompter& prompter, const QString& text, const QString& title)
{
    prompter.show({text, title, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
}

QString unknownCharacterText()
{
    return QStringLiteral("The character which cannot be understood is input.") +
           QStringLiteral("The character which can be used is '+', '-', '*',',','/','^', and '(',')' besides the "
                          "numerical value and the decimal point");
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^' || c == u'(' || c == u')';
}

// The leading number of a token as the calculator reads it: digits with at most one point.
double numberValue(const QString& token)
{
    QString digits;
    for (const QChar c : token) {
        if (!isDigit(c) && c != u'.') break;
        digits += c;
    }
    return digits.isEmpty() || digits == u"." ? 0.0 : digits.toDouble();
}

// "(" ranks just above the stack bottom (0), so no operator moves it out. Numbers rank highest, so
// the next operator sends them straight to the output.
int priority(const QString& token)
{
    if (token == u"(") return 1;
    if (token == u"+" || token == u"-") return 2;
    if (token == u"*" || token == u"/") return 3;
    if (token == u"^") return 4;
    return 5;  // numbers and ")"
}

// The text made ready for reading: implicit products written out, leading signs given a 0.
QString prepared(QString e)
{
    // Implicit products are written out: "2(3)" becomes "2*(3)", "(1)(2)" becomes "(1)*(2)" and
    // "(2)3" becomes "(2)*3". "-(" becomes "-1*(", so "-(2)" later becomes "0-1*(2)".
    const bool parentheses = e.contains(u'(');
    if (parentheses) {
        for (qsizetype i = 0; i < e.size(); ++i) {
            if (e[i] != u'(' || i == 0) continue;
            const QChar before = e[i - 1];
            if (isDigit(before) || before == u'.' || before == u')') {
                e.insert(i, u'*');
                ++i;
            } else if (before == u'-') {
                e.insert(i, QStringLiteral("1*"));
                i += 2;
            }
        }
        for (qsizetype i = 0; i + 1 < e.size(); ++i) {
            if (e[i] != u')') continue;
            if (isDigit(e[i + 1]) || e[i + 1] == u'.') e.insert(i + 1, u'*');
        }
    }
    // A leading sign gets a zero operand: "-5+2" becomes "0-5+2".
    if (!e.isEmpty() && (e[0] == u'+' || e[0] == u'-')) e.prepend(u'0');
    if (parentheses) {
        // Only the positions the text had before this pass are looked at.
        const qsizetype length = e.size();
        // A sign after "(" gets the same treatment: "(-3)*2" becomes "(0-3)*2".
        for (qsizetype i = 0; i < length && i + 1 < e.size(); ++i)
            if (e[i] == u'(' && (e[i + 1] == u'+' || e[i + 1] == u'-')) e.insert(i + 1, u'0');
    }
    return e;
}

}  // namespace

QString InpStrCheck(const QString& text, prompt::Prompter& prompter)
{
    // Lowercase is accepted through toUpper. The first disallowed character is shown warned and
    // returned uppercased (e.g. "x" gives "X"); an empty result means the text passed.
    static const QString allowed = QStringLiteral("0123456789.MD&H=+*/-^() ABCEF");
    for (const QChar c : text) {
        const QChar u = c.toUpper();
        if (!allowed.contains(u)) {
            warn(prompter, unknownCharacterText(), kInputError);
            return QString(u);
        }
    }
    return {};
}

int LookForMoji(const QString& text, QChar ch) { return static_cast<int>(text.count(ch)); }

QString HexSubst(const QString& text, prompt::Prompter& prompter)
{
    QString e = text;
    // For example, "&H1F" is replaced by its decimal value from util::HexToDec. An "&H" with no
    // hex digits after it is removed. A '&' without H only warns and stays in the text, where
    // CalcVireo later rejects it as an unknown character.
    for (qsizetype i = 0; i < e.size(); ++i) {
        if (e[i] != u'&') continue;
        if (i + 1 < e.size() && e[i + 1].toUpper() == u'H') {
            qsizetype end = i + 2;
            while (end < e.size() && util::isHexDigit(e[end])) ++end;
            const QString digits = e.mid(i + 2, end - i - 2);
            const QString value = digits.isEmpty() ? QString() : QString::number(util::HexToDec(digits));
            e.replace(i, end - i, value);
            // This skips past the inserted digits; the -1 offsets the loop's own increment.
            i += value.size() - 1;
        } else {
            warn(prompter, kInputErrorTight, kInputError);
        }
    }
    return e;
}

std::optional<qint32> CalcVireo(const QString& text, prompt::Prompter& prompter)
{
    // Only the counts are compared, so ")1(" passes here and is caught during evaluation.
    if (LookForMoji(text, u'(') != LookForMoji(text, u')')) {
        warn(prompter, QStringLiteral("The number of () is not corresponding. "), kInputError);
        return std::nullopt;
    }
    const QString e = prepared(text);

    // Tokens: numbers (blanks inside them skipped) and single-character operators.
    std::vector<QString> tokens;
    QString number;
    bool inNumber = false;
    auto add = [&](const QString& token) {
        if (static_cast<int>(tokens.size()) == kMaxTokens) {
            warn(prompter,
                 QStringLiteral("The input expression is too long. Please adjust the total of the numerical value "
                                "and the operator to") +
                     QString::number(kMaxTokens) + QStringLiteral("or less."),
                 kInputErrorTight);
            return false;
        }
        tokens.push_back(token);
        return true;
    };
    for (const QChar c : e) {
        const QChar u = c.toUpper();
        // M and D join a number token; numberValue reads such a token from its leading digits
        // only.
        if (isDigit(c) || c == u'.' || u == u'M' || u == u'D') {
            number += c;
            inNumber = true;
        } else if (c == u' ') {
            continue;
        } else if (isOperator(c)) {
            if (inNumber && !add(number)) return std::nullopt;
            number.clear();
            inNumber = false;
            if (!add(QString(c))) return std::nullopt;
        } else {
            warn(prompter, unknownCharacterText(), kInputError);
            return std::nullopt;
        }
    }
    if (inNumber && !add(number)) return std::nullopt;
    for (const QString& t : tokens) {
        // A number with two points, such as "1.2.3", is rejected.
        if (LookForMoji(t, u'.') > 1) {
            warn(prompter, QStringLiteral("The mistake is found in the decimal point. "), kInputError);
            return std::nullopt;
        }
    }

    // To postfix: every token but "(" and ")" first moves the entries of equal or higher priority
    // to the output, so operators of one priority, "^" too, group from the left.
    struct Entry {
        QString token;
        int priority;
    };
    // The BOTTOM sentinel has priority 0, and every pop loop stops above it, so it is never moved
    // to the output.
    std::vector<Entry> stack{{QStringLiteral("BOTTOM"), 0}};
    std::vector<QString> output;
    for (const QString& t : tokens) {
        if (t == u"(") {
            stack.push_back({t, 1});
        } else if (t == u")") {
            while (stack.size() > 1 && stack.back().token != u"(") {
                output.push_back(stack.back().token);
                stack.pop_back();
            }
            if (stack.size() > 1) stack.pop_back();
        } else {
            const int p = priority(t);
            // Popping on equal priority groups from the left: "8-3-2" gives 3, and "2^3^2" gives
            // 64.
            while (stack.size() > 1 && stack.back().priority >= p) {
                output.push_back(stack.back().token);
                stack.pop_back();
            }
            stack.push_back({t, p});
        }
    }
    while (stack.size() > 1) {
        output.push_back(stack.back().token);
        stack.pop_back();
    }

    auto notUnderstood = [&] {
        warn(prompter, QStringLiteral("Not understand. "), kInputErrorTight);
        return std::nullopt;
    };
    std::vector<double> values;
    for (const QString& t : output) {
        if (t.isEmpty()) break;
        const bool op = t.size() == 1 && isOperator(t[0]) && t != u"(" && t != u")";
        if (!op) {
            // A parenthesis left in the output means the pairs were out of order, as in "1)+(2".
            if (t == u"(" || t == u")") return notUnderstood();
            values.push_back(numberValue(t));
            continue;
        }
        // An operator needs two operands, so "5+" fails.
        if (values.size() < 2) return notUnderstood();
        const double b = values.back();
        values.pop_back();
        // The left operand stays on the stack and is overwritten with the result below.
        const double a = values.back();
        double r = 0;
        switch (t[0].unicode()) {
        case u'+': r = a + b; break;
        case u'-': r = a - b; break;
        case u'*': r = a * b; break;
        case u'/':
            if (b == 0) return notUnderstood();
            r = a / b;
            break;
        default: r = std::pow(a, b); break;
        }
        // A NaN or infinite result is rejected, e.g. (0-8)^0.5 or 10^400.
        if (!std::isfinite(r)) return notUnderstood();
        values.back() = r;
    }
    if (values.empty()) return notUnderstood();
    // Halves go to the even neighbour: the default rounding mode.
    const double rounded = std::nearbyint(values.front());
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return notUnderstood();
    return static_cast<qint32>(rounded);
}

}  // namespace vireow::autoadjust
