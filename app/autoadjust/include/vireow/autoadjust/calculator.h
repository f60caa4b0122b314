#pragma once
// The expression language of the Calcu step: hexadecimal literals, the nine memories and the read
// byte, and an evaluator of + - * / ^ and parentheses over at most 50 tokens. Every refusal is told
// through the prompter, with a warning icon, before the caller sees the failure.
#include <QString>

#include <optional>

#include "vireow/prompt/prompter.h"

namespace vireow::autoadjust {

// The first character of `text` an expression cannot hold, upper-cased, after telling the
// technician; empty when every character can stand in an expression.
QString InpStrCheck(const QString& text, prompt::Prompter& prompter);

// How many characters of `text` are `ch`.
int LookForMoji(const QString& text, QChar ch);

// "&H" and the hexadecimal digits after it become their decimal value ("&Hff" -> "255"); an "&H"
// without digits is dropped. Any other "&" is told about and left, so that the evaluator refuses it.
QString HexSubst(const QString& text, prompt::Prompter& prompter);

// The value of the expression rounded to the nearest integer, halves to the even neighbour;
// nothing when it cannot be evaluated (the reason already told).
std::optional<qint32> CalcVireo(const QString& text, prompt::Prompter& prompter);

}  // namespace vireow::autoadjust
