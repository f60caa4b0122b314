// The converter's CSV reader on any bytes: no fault, only valid entries, and a CSV it takes can be
// saved as a data file and as CSV and reads back the same.
#include "conversions.h"
#include "csv_layout.h"
#include "fuzz_support.h"

using namespace vireow;
using namespace vireow::excel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::InputFile input;
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const Loaded loaded = loadCsvFile(input.put(bytes));
    VIREOW_FUZZ_CHECK(loaded.image.has_value() != !loaded.error.empty(), loaded.error);
    if (size > kCsvMaxBytes) {
        VIREOW_FUZZ_CHECK(!loaded.image, "a CSV over the cap was read");
        return 0;
    }

    const CsvParseResult parsed = parseCsv(bytes);
    VIREOW_FUZZ_CHECK(loaded.image.has_value() == parsed.ok());
    for (const auto& page : parsed.image.entries)
        for (const std::string& entry : page) VIREOW_FUZZ_CHECK(formats::isValidEntry(entry), entry);
    if (!parsed.ok()) return 0;

    const std::vector<std::string> issues = formats::checkAdjustmentImage(parsed.image);
    VIREOW_FUZZ_CHECK(issues.empty(), "a CSV read without a problem cannot be saved: " + issues.front());
    const CsvParseResult again = parseCsv(formatCsv(parsed.image));
    VIREOW_FUZZ_CHECK(again.ok(), formats::describe(again.problems));
    VIREOW_FUZZ_CHECK(again.image.name == parsed.image.name && again.image.entries == parsed.image.entries,
                      "the written CSV reads back different");
    return 0;
}
