/*
 * Implements the load and save steps: each loader reads the whole file under a size limit and
 * parses it. On failure it returns a Loaded with only error set, listing the parse problems under
 * a header that names the file. saveImage dispatches on OutputKind to the CSV, xlsx or data file
 * writer and turns a failed Status into the caller's error text through reported().
 */
#include "conversions.h"

#include "csv_layout.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/formats/problem.h"
#include "vireow/hex.h"
#include "xlsx_export.h"

namespace vireow::excel {
namespace {

std::string problemList(const std::filesystem::path& path, const std::string& what,
                        const std::vector<formats::Problem>& problems)
{
    // For example, "x.dat is not a sound adjustment data file (2 problems):" followed by the
    // described lines; the last newline is dropped so callers can append their own.
    std::string text = path.string() + " is not " + what + " (" + std::to_string(problems.size()) +
                       (problems.size() == 1 ? " problem" : " problems") + "):\n";
    text += formats::describe(problems);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool reported(const Status& status, std::string* error)
{
    // error may be null; then only the return value tells of the failure.
    if (!status && error) *error = status.error().text;
    return status.ok();
}

}  // namespace

Loaded loadDataFile(const std::filesystem::path& path)
{
    Loaded loaded;
    const Result<std::string> bytes = formats::readWholeFile(path, formats::kAdjustmentDataMaxBytes);
    if (!bytes) {
        loaded.error = bytes.error().text;
        return loaded;
    }
    formats::ParseResult parsed = formats::parseAdjustmentData(*bytes);
    if (!parsed.ok()) {
        loaded.error = problemList(path, "a sound adjustment data file", parsed.problems);
        return loaded;
    }
    // Formatting the parsed image again and comparing it with the original bytes shows any
    // difference in layout; the file still loads, with only a note set.
    if (formats::formatAdjustmentData(parsed.image) != *bytes)
        loaded.note = "the file is readable but not laid out exactly as data files are written (line ends, "
                      "letter case or empty pages); a data file made from it gets the usual layout";
    loaded.image = std::move(parsed.image);
    return loaded;
}

Loaded loadCsvFile(const std::filesystem::path& path)
{
    Loaded loaded;
    const Result<std::string> bytes = formats::readWholeFile(path, kCsvMaxBytes);
    if (!bytes) {
        loaded.error = bytes.error().text;
        return loaded;
    }
    CsvParseResult parsed = parseCsv(*bytes);
    if (!parsed.ok()) {
        loaded.error = problemList(path, "a sound adjustment data CSV file", parsed.problems);
        return loaded;
    }
    loaded.image = std::move(parsed.image);
    return loaded;
}

bool saveImage(OutputKind kind, const std::filesystem::path& path, const formats::AdjustmentImage& image,
               std::string* error)
{
    switch (kind) {
    case OutputKind::Csv: {
        // The image is checked before any CSV is formatted, and only the first issue is reported.
        const std::vector<std::string> issues = formats::checkAdjustmentImage(image);
        if (!issues.empty()) {
            if (error) *error = "cannot write " + path.string() + ": " + issues.front();
            return false;
        }
        return reported(formats::writeFileAtomically(path, formatCsv(image)), error);
    }
    case OutputKind::Xlsx: return writeXlsx(path, image, error);
    case OutputKind::DataFile: return reported(formats::writeAdjustmentData(path, image), error);
    }
    // Reached only for a value outside the enum, since every case returns.
    return false;
}

std::string describePages(const formats::AdjustmentImage& image)
{
    std::string pages;
    for (int page = 0; page < formats::kPageCount; ++page)
        if (image.pageHasData(page)) pages += (pages.empty() ? "" : ", ") + hex::hexDigit(static_cast<unsigned>(page));
    return pages.empty() ? "no page with data" : "data on pages " + pages;
}

std::string extensionOf(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Csv: return ".csv";
    case OutputKind::Xlsx: return ".xlsx";
    // Data files are given ".dat", although ".pri" files are loaded as data files too.
    case OutputKind::DataFile: return ".dat";
    }
    return {};
}

}  // namespace vireow::excel
