#pragma once
// A defect found while reading a file. Readers keep going after a problem and report all of them,
// so a caller can show the list and still use whatever was sound.
#include <string>
#include <string_view>
#include <vector>

namespace vireow::formats {

struct Problem {
    int line = 0;      // 1-based line number; 0 when it concerns the file as a whole or its end
    std::string text;  // readable English, without the line number
};

// "line 12: text" or just "text" when the line is 0.
std::string describe(const Problem& problem);

// How a problem's text quotes a piece of the file: in double quotes, control and non-ASCII bytes as
// \xNN, cut after 40 bytes. A caller that shows problems can find the quoted piece by it.
std::string quoteInProblem(std::string_view text);

// All problems, one per line of text, each line ending in "\n".
std::string describe(const std::vector<Problem>& problems);

}  // namespace vireow::formats
