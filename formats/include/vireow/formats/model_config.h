#pragma once
// The model configuration file (".cfg"): model name, the pages shown as tabs, the addresses that may
// be written and the operation prohibition flag.
//
// Layout, CR LF line ends (LF accepted when reading):
//   No1,<model name>
//   No2,<digit pages joined by ".">    only when there is a digit page, then one "<page>:00-FF" each
//   No3,<letter pages joined by ".">   only when there is a letter page, then one "<page>:00-FF" each
//   No4,<N>                            then N lines "<page>:<address>:<data>" (1, 2, 2 hex digits)
//   No10,<page>.<address>.<bit>        "No10,.." when no flag is set
// Items are separated by commas or line ends.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vireow/formats/problem.h"
#include "vireow/result.h"

namespace vireow::formats {

// A real file is a few kilobytes; readers refuse anything far beyond that.
inline constexpr std::size_t kModelConfigMaxBytes = 1u << 20;

// One address that may be written, with the value to write. Texts are kept as read.
struct PermissionEntry {
    std::string page, address, data;

    std::optional<int> pageValue() const;              // one hex digit, 0-15
    std::optional<std::uint8_t> addressValue() const;  // two hex digits
    std::optional<std::uint8_t> dataValue() const;     // two hex digits
    bool valid() const { return pageValue() && addressValue() && dataValue(); }
};

struct ModelConfig {
    std::string modelName;
    std::vector<char> digitPages;   // '0'-'9', in list order
    std::vector<char> letterPages;  // 'A'-'F', in list order
    std::vector<PermissionEntry> permissions;
    // Operation prohibition flag, texts as read; all empty when not set.
    std::string flagPage, flagAddress, flagBit;

    // Page numbers (0-15) in tab order: the digit pages in list order, then the letter pages.
    std::vector<int> tabPages() const;

    bool hasFlag() const { return !flagPage.empty() || !flagAddress.empty() || !flagBit.empty(); }
    std::optional<int> flagPageValue() const;              // one hex digit, 0-15
    std::optional<std::uint8_t> flagAddressValue() const;  // two hex digits
    std::optional<int> flagBitValue() const;               // one digit, 0-7
};

struct ConfigParseResult {
    ModelConfig config;             // everything that was sound
    std::vector<Problem> problems;  // empty for a well-formed file
    bool ok() const { return problems.empty(); }
};

// Never fails: a damaged file gives what could be read and a list of problems. A file read without
// problems passes checkModelConfig (a model name holding a CR is a problem of its No1 line).
ConfigParseResult parseModelConfig(std::string_view bytes);

// The exact bytes of the file, each line with leading and trailing blanks removed, CR LF.
std::string formatModelConfig(const ModelConfig& config);

// Things that would not read back the same: line ends in any text, commas in entry or flag texts,
// page-list characters outside their range, a file larger than the reader takes. Empty when the
// configuration can be saved.
std::vector<std::string> checkModelConfig(const ModelConfig& config);

// Reads and parses a file; fails with the reason when the file cannot be read.
Result<ConfigParseResult> readModelConfig(const std::filesystem::path& path);

// Checks, formats and writes atomically; fails with the reason.
Status writeModelConfig(const std::filesystem::path& path, const ModelConfig& config);

}  // namespace vireow::formats
