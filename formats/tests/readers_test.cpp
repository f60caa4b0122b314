// What every file reader of the suite refuses before parsing: anything but a regular file, and a file
// larger than its format can be.
#include "outcome.h"
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "vireow/formats/adjustment_data.h"
#include "vireow/formats/model_config.h"

namespace fs = std::filesystem;
using namespace vireow::formats;
using vireow::Result;
using vireow::formats::testing::contentOf;
using vireow::formats::testing::succeeded;

namespace {

// One file reader under test. read reduces its Result to success plus the error text. cap is the
// largest file size the format accepts.
struct Reader {
    const char* name;
    std::function<bool(const fs::path&, std::string*)> read;  // true when the file was read
    std::size_t cap;
};

// Every reader listed here goes through all the cases in OnlyRegularFilesUpToTheCapOfTheFormat,
// each with its own cap.
const Reader kReaders[] = {
    {"adjustment data", [](const fs::path& p, std::string* e) { return succeeded(readAdjustmentData(p), *e); },
     kAdjustmentDataMaxBytes},
    {"model configuration", [](const fs::path& p, std::string* e) { return succeeded(readModelConfig(p), *e); },
     kModelConfigMaxBytes},
};

class ReaderRefusals : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh directory per test, created by mkdtemp in place of the XXXXXX.
        std::string pattern = (fs::path(::testing::TempDir()) / "vireow_readers_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The folder and the FIFO are shared by all readers; nothing writes to the FIFO, so a
        // reader that opened it to read would block.
        fs::create_directory(dir_ / "folder");
        ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Writes size '0' bytes, used for a file exactly at the cap and one a byte over it.
    void put(const fs::path& path, std::size_t size)
    {
        std::ofstream(path, std::ios::binary) << std::string(size, '0');
    }
    fs::path dir_;
};

TEST_F(ReaderRefusals, OnlyRegularFilesUpToTheCapOfTheFormat)
{
    ::alarm(20);  // a reader that waits for a writer or reads without end fails instead of hanging
    // The capped files are rewritten for each reader because the caps differ.
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        put(dir_ / "at-cap", reader.cap);
        put(dir_ / "over-cap", reader.cap + 1);
        // create_symlink fails if the link already exists, so the one from the previous reader is
        // removed first. The link targets the at-cap file, so a reader must follow it and accept
        // it.
        fs::remove(dir_ / "link");
        fs::create_symlink(dir_ / "at-cap", dir_ / "link");

        struct Case {
            fs::path path;
            std::string refusal;  // empty: read
        };
        // An empty refusal means the read must succeed. Directory and missing-file errors carry
        // the system's message, while FIFOs and devices get "not a regular file".
        const Case cases[] = {
            {dir_ / "folder", "cannot read " + (dir_ / "folder").string() + ": Is a directory"},
            {dir_ / "fifo", "cannot read " + (dir_ / "fifo").string() + ": not a regular file"},
            {"/dev/zero", "cannot read /dev/zero: not a regular file"},
            {"/dev/null", "cannot read /dev/null: not a regular file"},
            {dir_ / "over-cap",
             "cannot read " + (dir_ / "over-cap").string() + ": larger than " + std::to_string(reader.cap) + " bytes"},
            {dir_ / "missing", "cannot read " + (dir_ / "missing").string() + ": No such file or directory"},
            {dir_ / "at-cap", ""},
            {dir_ / "link", ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.string());
            std::string error;
            // Both the outcome and the exact error text are checked; a successful read must leave
            // the text empty.
            EXPECT_EQ(reader.read(c.path, &error), c.refusal.empty());
            EXPECT_EQ(error, c.refusal);
        }
    }
    ::alarm(0);
}

}  // namespace
