#pragma once
// The file steps shared by the window and the command line: load an image from a data file or a CSV
// file, save it in one of the three forms. Messages are ready to show.
#include <filesystem>
#include <optional>
#include <string>

#include "vireow/formats/adjustment_data.h"

namespace vireow::excel {

enum class OutputKind { Csv, Xlsx, DataFile };

struct Loaded {
    std::optional<formats::AdjustmentImage> image;  // nullopt when the file was refused
    std::string error;  // why it was refused; a defective file lists its defects one a line, "line N: ..."
    std::string note;   // loaded, with something the user should know
};

// A data file (.dat/.pri) with any defect is refused: converting half of it would pass for the whole.
Loaded loadDataFile(const std::filesystem::path& path);
Loaded loadCsvFile(const std::filesystem::path& path);

// Writes the whole file or nothing; false with a reason in *error (when not null).
bool saveImage(OutputKind kind, const std::filesystem::path& path, const formats::AdjustmentImage& image,
               std::string* error);

// "data on pages 0, 3, F" or "no page with data".
std::string describePages(const formats::AdjustmentImage& image);

// The usual file name ending of each output.
std::string extensionOf(OutputKind kind);

}  // namespace vireow::excel
