// The model configuration reader (".cfg") on any bytes: no fault, pages within their kind, and what
// it reads can be written and reads back to the same file.
#include <algorithm>

#include "fuzz_support.h"
#include "vireow/formats/model_config.h"

using namespace vireow::formats;

namespace {

// True when each page character lies in [low, high] and occurs exactly once; an empty list passes.
bool pagesSound(const std::vector<char>& pages, char low, char high)
{
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] < low || pages[i] > high || std::count(pages.begin(), pages.end(), pages[i]) != 1) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vireow::fuzz::InputFile input;
    const vireow::Result<ConfigParseResult> read = readModelConfig(input.put(vireow::fuzz::bytesOf(data, size)));
    // Only size decides refusal: a file within kModelConfigMaxBytes always reads, perhaps with
    // problems, and a larger one never does.
    VIREOW_FUZZ_CHECK(read.ok() == (size <= kModelConfigMaxBytes), read ? std::string() : read.error().text);
    if (!read) return 0;

    const ModelConfig& config = read->config;
    VIREOW_FUZZ_CHECK(pagesSound(config.digitPages, '0', '9'));
    VIREOW_FUZZ_CHECK(pagesSound(config.letterPages, 'A', 'F'));
    // Every permission entry, however it was written, holds a two-character address and
    // two-character data.
    for (const PermissionEntry& e : config.permissions)
        VIREOW_FUZZ_CHECK(e.address.size() == 2 && e.data.size() == 2, e.page + ":" + e.address + ":" + e.data);

    const std::vector<std::string> issues = checkModelConfig(config);
    // Here ok() is the parse result's own and means the read noted no problem; such a config must
    // then pass the save check too.
    if (read->ok())
        VIREOW_FUZZ_CHECK(issues.empty(), "a file read without a problem cannot be saved: " + issues.front());
    // A config with issues can be read but not written, so the round trip starts only from one
    // without.
    if (!issues.empty()) return 0;
    const std::string written = formatModelConfig(config);
    // The written text must parse with no problem and format again to exactly the same text.
    const ConfigParseResult again = parseModelConfig(written);
    VIREOW_FUZZ_CHECK(again.ok(), written + describe(again.problems));
    VIREOW_FUZZ_CHECK(formatModelConfig(again.config) == written, written);
    return 0;
}
