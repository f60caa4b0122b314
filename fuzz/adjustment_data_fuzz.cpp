// The adjustment data reader (".dat", ".pri") on any bytes: no fault, only valid entries, and what
// it reads can be written and reads back the same.
#include "fuzz_support.h"
#include "vireow/formats/adjustment_data.h"

using namespace vireow::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A single in-memory file is reused for all inputs; put rewrites it and returns its path.
    static vireow::fuzz::InputFile input;
    const std::string_view bytes = vireow::fuzz::bytesOf(data, size);
    const vireow::Result<ParseResult> read = readAdjustmentData(input.put(bytes));
    // The read fails exactly when the input is over the cap; parse problems never fail it.
    VIREOW_FUZZ_CHECK(read.ok() == (size <= kAdjustmentDataMaxBytes), read ? std::string() : read.error().text);
    if (!read) return 0;

    const AdjustmentImage& image = read->image;
    // The image name must be the first bytes of the input.
    VIREOW_FUZZ_CHECK(bytes.substr(0, image.name.size()) == image.name, "the name is not line 1");
    for (const auto& page : image.entries)
        for (const std::string& entry : page) VIREOW_FUZZ_CHECK(isValidEntry(entry), entry);

    const std::vector<std::string> issues = checkAdjustmentImage(image);
    // read->ok() means the content parsed without problems, so checkAdjustmentImage must then find
    // nothing.
    if (read->ok())
        VIREOW_FUZZ_CHECK(issues.empty(), "a file read without a problem cannot be saved: " + issues.front());
    // An image that could not be saved is not round-tripped.
    if (!issues.empty()) return 0;
    // Formats the image and parses it again; the name and every entry must come back unchanged.
    const ParseResult again = parseAdjustmentData(formatAdjustmentData(image));
    VIREOW_FUZZ_CHECK(again.ok(), describe(again.problems));
    VIREOW_FUZZ_CHECK(again.image.name == image.name && again.image.entries == image.entries,
                      "the written image reads back different");
    return 0;
}
