#pragma once
// Batch use without a window:
//   VireoW_excel --to-csv  IN.dat|IN.pri OUT.csv
//   VireoW_excel --to-xlsx IN.dat|IN.pri OUT.xlsx
//   VireoW_excel --from-csv IN.csv OUT.dat|OUT.pri
//   VireoW_excel --help
// Exit codes: 0 converted, 1 the conversion failed and nothing was written, 2 wrong usage.
#include <ostream>
#include <string>
#include <vector>

namespace vireow::excel {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// True when the program is asked for batch work: the first argument starts with "--". Qt's own options
// ("-platform ...") start with a single dash and open the window.
bool isCommandLineUse(const std::vector<std::string>& args);

// Runs one command (args without the program name); messages go to out, problems to err.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vireow::excel
