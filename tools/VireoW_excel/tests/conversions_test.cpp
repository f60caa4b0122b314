#include "conversions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "csv_layout.h"
#include "sample_images.h"
#include "test_files.h"

namespace vireow::excel {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::writeBytes;

// Both readers take regular files only and stop at the largest size their format can sensibly have;
// blank lines at the end are harmless to both, so a sound file padded to the cap still loads.
TEST(Loading, OnlyRegularFilesUpToTheCapOfTheFormat)
{
    struct Reader {
        const char* name;
        Loaded (*load)(const fs::path&);
        std::size_t cap;
        std::string sound;
    };
    const formats::AdjustmentImage image = testing::mixedImage();
    const Reader readers[] = {
        {"CSV", loadCsvFile, kCsvMaxBytes, formatCsv(image)},
        {"data file", loadDataFile, formats::kAdjustmentDataMaxBytes, formatAdjustmentData(image)},
    };
    ScratchFolder folder;
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);

    ::alarm(20);  // a reader that waits for a writer or reads without end fails instead of hanging
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::string padded = reader.sound;
        while (padded.size() + 2 <= reader.cap) padded += "\r\n";
        if (padded.size() < reader.cap) padded += "\n";
        writeBytes(folder / "at-cap", padded);
        writeBytes(folder / "over-cap", padded + "\n");

        struct Case {
            fs::path path;
            std::string refusal;  // empty: loaded
        };
        const Case cases[] = {
            {folder / "folder", "cannot read " + (folder / "folder").string() + ": Is a directory"},
            {folder / "fifo", "cannot read " + (folder / "fifo").string() + ": not a regular file"},
            {"/dev/zero", "cannot read /dev/zero: not a regular file"},
            {folder / "over-cap", "cannot read " + (folder / "over-cap").string() + ": larger than " +
                                      std::to_string(reader.cap) + " bytes"},
            {folder / "at-cap", ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.string());
            const Loaded loaded = reader.load(c.path);
            EXPECT_EQ(loaded.error, c.refusal);
            ASSERT_EQ(loaded.image.has_value(), c.refusal.empty());
            if (loaded.image) {
                EXPECT_EQ(loaded.image->entries, image.entries);
            }
        }
    }
    ::alarm(0);
}

}  // namespace
}  // namespace vireow::excel
