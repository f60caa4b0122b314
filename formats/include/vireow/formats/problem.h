#pragma once
// A defect found while reading a file. Readers keep going after a problem and report all of them,
// so a caller can show the list and still use whatever was sound.
#include <string>
#include <vector>

namespace vireow::formats {

struct Problem {
    int line = 0;      // 1-based line number; 0 when it concerns the file as a whole or its end
    std::string text;  // readable English, without the line number
};

// "line 12: text" or just "text" when the line is 0.
std::string describe(const Problem& problem);

// All problems, one per line of text, each line ending in "\n".
std::string describe(const std::vector<Problem>& problems);

}  // namespace vireow::formats
