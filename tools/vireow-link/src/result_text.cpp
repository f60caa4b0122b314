/*
 * Maps driver result codes to fixed texts through a 14-entry table, and builds the one-line
 * failure report from the code and its text.
 */
#include "result_text.h"

#include <array>
#include <utility>

namespace vireow::link_cli {
namespace {

// -1..-10 are the texts the bench program has always shown; -11 and 1000..1002 are ours.
constexpr std::array<std::pair<int, std::string_view>, 14> kTexts{{
    {-1, "Memory does not suffice."},
    {-2, "When beginning to communicate, AC of PIC does not become LOW.Unit is not connected."},
    {-3, "The error occurs by writing data while communicating with PIC."},
    {-4, "The error occurs by reading data while communicating with PIC."},
    {-5, "After data is forwarded to PIC, BUSY is not changed."},
    {-6, "After one byte is forwarded to PIC, ACK is not changed."},
    {-7, "The mistake is found in the data form."},
    {-8, "Page does not change."},
    {-9, "Address does not change."},
    {-10, "Data writes and do not change."},
    {-11, "The unit never signalled busy after a short frame."},
    {1000, "Page was not confirmed."},
    {1001, "Address was not confirmed."},
    {1002, "Data was not confirmed."},
}};

}  // namespace

std::string_view resultText(int code)
{
    // The search is linear and the first match wins; any code not in the table, 0 included, gives
    // Unknown error.
    for (const auto& [known, text] : kTexts)
        if (known == code) return text;
    return "Unknown error.";
}

std::string failureLine(std::string_view what, int code)
{
    // For example, "dump page 3" with code -8 gives "dump page 3: error -8: Page does not change."
    std::string line(what);
    line += ": error ";
    line += std::to_string(code);
    line += ": ";
    line += resultText(code);
    return line;
}

}  // namespace vireow::link_cli
