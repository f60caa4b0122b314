/*
 * Turns parse problems into message text: a problem with a positive line number gets a "line N: "
 * prefix, and a list becomes one message per line.
 */
#include "vireow/formats/problem.h"

#include "text.h"

namespace vireow::formats {

std::string describe(const Problem& problem)
{
    if (problem.line <= 0) return problem.text;
    return "line " + std::to_string(problem.line) + ": " + problem.text;
}

std::string quoteInProblem(std::string_view text) { return text::quoted(text); }

std::string describe(const std::vector<Problem>& problems)
{
    std::string out;
    for (const Problem& p : problems) out += describe(p) + "\n";
    return out;
}

}  // namespace vireow::formats
