// Restore points on disk: names, index, refusals, Keep and listing.
#include "vireow/backup/store.h"

#include <vireow/formats/atomic_file.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace vireow::backup {
namespace {

namespace fs = std::filesystem;
using formats::AdjustmentImage;
using Clock = std::chrono::system_clock;

// 2026-12-13 14:22:33 UTC.
const Clock::time_point kStart = Clock::from_time_t(1797171753);

std::vector<std::string> names(const std::vector<RestorePoint>& points)
{
    std::vector<std::string> out;
    for (const auto& p : points) out.push_back(p.file.filename().string());
    return out;
}

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine hours east of UTC, so the offset and the local time stamp are both seen.
        const char* tz = std::getenv("TZ");
        if (tz) savedTz_ = tz;
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home_ = fs::temp_directory_path() /
                (std::string("vireow-store-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        image_.name = "ignored";
        for (int a = 0; a < 256; ++a) image_.entries[0][a] = "5A", image_.entries[3][a] = "00";
    }
    void TearDown() override
    {
        if (savedTz_)
            ::setenv("TZ", savedTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        fs::remove_all(home_);
    }

    RestorePointStore store()
    {
        return RestorePointStore(home_ / "Backup", [this] { return now_; });
    }
    fs::path folder() const { return home_ / "Backup" / "VW-A10" / "NTSC" / "JPN"; }
    std::string index() const
    {
        std::string error;
        const auto bytes = formats::readWholeFile(folder() / "index.tsv", &error);
        EXPECT_TRUE(bytes) << error;
        return bytes.value_or("");
    }

    const Selection selection_{"VW-A10", "NTSC", "JPN"};
    fs::path home_;
    Clock::time_point now_ = kStart;
    AdjustmentImage image_;
    std::optional<std::string> savedTz_;
};

TEST_F(Store, PointIsWrittenWholeAndIndexed)
{
    image_.entries[3][0x1F] = "xx";
    image_.entries[3][0x20] = "xx";
    auto point = store().save(selection_, "datahandling-write", image_, {3, 0, 3});
    ASSERT_TRUE(point) << point.error().text;
    EXPECT_EQ(point->file, folder() / "20261213-232233-datahandling-write.dat");
    EXPECT_EQ(point->time, "2026-12-13T23:22:33+09:00");
    EXPECT_EQ(point->pages, (std::vector<int>{0, 3}));
    EXPECT_EQ(point->unread, (std::vector<UnreadByte>{{3, 0x1F}, {3, 0x20}}));

    std::string error;
    const auto saved = formats::readAdjustmentData(point->file, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_TRUE(saved->ok());
    AdjustmentImage expected = image_;
    expected.name = "20261213-232233-datahandling-write";
    EXPECT_EQ(saved->image.name, expected.name);
    EXPECT_EQ(saved->image.entries, expected.entries);

    EXPECT_EQ(index(), "# time\tfile\tmodel\tsystem\tdestination\toperation\tpages\tunread count\tunread page:address\n"
                       "2026-12-13T23:22:33+09:00\t20261213-232233-datahandling-write.dat\tVW-A10\tNTSC\tJPN\t"
                       "datahandling-write\t03\t2\t3:1F 3:20\n");

    auto listed = store().list(selection_);
    ASSERT_TRUE(listed) << listed.error().text;
    ASSERT_EQ(listed->size(), 1u);
    const RestorePoint& p = listed->front();
    EXPECT_TRUE(p.indexed);
    EXPECT_EQ(p.file, point->file);
    EXPECT_EQ(p.time, point->time);
    EXPECT_EQ(p.operation, "datahandling-write");
    EXPECT_EQ(p.selection.destination, "JPN");
    EXPECT_EQ(p.pages, point->pages);
    EXPECT_EQ(p.unread, point->unread);
}

TEST_F(Store, PointsInTheSameSecondNeverReplaceEachOtherAndListNewestFirst)
{
    for (const char* op : {"sw-mode", "sw-mode", "sw-mode", "selfdiag-clear"}) {
        AdjustmentImage image = image_;
        image.entries[1][0] = std::string(op) == "sw-mode" ? "01" : "02";
        ASSERT_TRUE(store().save(selection_, op, image, {0, 1}));
    }
    now_ += std::chrono::seconds(1);
    ASSERT_TRUE(store().save(selection_, "sw-mode", image_, {0}));

    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{
                                  "20261213-232234-sw-mode.dat",
                                  "20261213-232233-selfdiag-clear-4.dat",
                                  "20261213-232233-sw-mode-3.dat",
                                  "20261213-232233-sw-mode-2.dat",
                                  "20261213-232233-sw-mode.dat",
                              }));
    for (const auto& p : *listed) EXPECT_TRUE(p.indexed) << p.file;
    const auto first = formats::readAdjustmentData(folder() / "20261213-232233-sw-mode.dat");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->image.entries[1][0], "01");
    EXPECT_EQ(first->image.name, "20261213-232233-sw-mode");
}

TEST_F(Store, NamesThatCannotBeFoldersOrOperationsAreRefused)
{
    const std::vector<std::string> badFolders = {"",    ".",  "..", "VW/A10", "VW\\A10", "A\tB", "A\x7F",  "A\xC2\x85",
                                                 "N:A", "A?", " J", "J ",     "J.",      "nul",  "Com1.x", "LPT9"};
    for (const std::string& bad : badFolders) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(folderNameIssue(bad));
        for (int part = 0; part < 3; ++part) {
            Selection s = selection_;
            (part == 0 ? s.model : part == 1 ? s.system : s.destination) = bad;
            const auto r = store().save(s, "write", image_, {0});
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().text.find(part == 0   ? "model"
                                          : part == 1 ? "system"
                                                      : "destination"),
                      std::string::npos)
                << r.error().text;
            EXPECT_FALSE(store().list(s));
        }
    }
    for (const std::string good : {"VW-A10", "PAL", "..x", "日本", "A B", "COM10", "CONSOLE", "LPT0"})
        EXPECT_FALSE(folderNameIssue(good)) << good;

    const std::vector<std::string> badOperations = {"",        "Write", "1st-write",  "-write",
                                                    "write-",  "a--b",  "a_b",        "a.b",
                                                    "write-2", "a b",   "write/../x", std::string(41, 'a')};
    for (const std::string& bad : badOperations) {
        EXPECT_TRUE(operationIssue(bad)) << bad;
        EXPECT_FALSE(store().save(selection_, bad, image_, {0})) << bad;
    }
    for (const std::string& good :
         std::vector<std::string>{"datahandling-write", "sw-mode", "load", "a2", "adjust-run2", std::string(40, 'a')})
        EXPECT_FALSE(operationIssue(good)) << good;

    EXPECT_FALSE(store().save(selection_, "write", image_, {16}));
    EXPECT_FALSE(fs::exists(home_ / "Backup" / "VW-A10" / "NTSC" / "JPN" / "index.tsv"));
    EXPECT_TRUE(fs::is_empty(home_) || fs::is_empty(folder()));
}

TEST_F(Store, KeepDeletesTheOldestOnlyAfterTheNewPointIsWritten)
{
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(store().save(selection_, "write", image_, {0}, 0));
        now_ += std::chrono::minutes(1);
    }
    // A point that cannot be written deletes nothing, whatever Keep says.
    AdjustmentImage broken = image_;
    broken.entries[5][5] = "ZZ";
    EXPECT_FALSE(store().save(selection_, "write", broken, {0, 5}, 1));
    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 4u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 5) << "4 points and the index";

    auto point = store().save(selection_, "write", image_, {0}, 2);
    ASSERT_TRUE(point) << point.error().text;
    listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"20261213-232633-write.dat", "20261213-232533-write.dat"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 3);
    const std::string idx = index();
    EXPECT_EQ(idx.find("232233"), std::string::npos) << idx;
    EXPECT_NE(idx.find("20261213-232533-write.dat"), std::string::npos) << idx;

    // The clock went back: the new point sorts oldest but is the one kept.
    now_ = kStart - std::chrono::hours(1);
    point = store().save(selection_, "write", image_, {0}, 1);
    ASSERT_TRUE(point);
    listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"20261213-222233-write.dat"}));
}

// Keep counts the points of the model, across its systems and destinations.
TEST_F(Store, KeepBoundsThePointsOfTheWholeModel)
{
    const Selection pal{selection_.model, "PAL", "EK"};
    const Selection other{"VW-B20", "NTSC", "JPN"};
    ASSERT_TRUE(store().save(selection_, "write", image_, {0}));
    now_ += std::chrono::minutes(1);
    ASSERT_TRUE(store().save(other, "write", image_, {0}));
    now_ += std::chrono::minutes(1);
    ASSERT_TRUE(store().save(pal, "write", image_, {0}));
    now_ += std::chrono::minutes(1);
    ASSERT_TRUE(store().save(selection_, "write", image_, {0}, 2));

    auto ntsc = store().list(selection_);
    auto inPal = store().list(pal);
    ASSERT_TRUE(ntsc && inPal);
    EXPECT_EQ(names(*ntsc), (std::vector<std::string>{"20261213-232533-write.dat"}));
    EXPECT_EQ(names(*inPal), (std::vector<std::string>{"20261213-232433-write.dat"}));
    EXPECT_EQ(index().find("20261213-232233-write.dat"), std::string::npos) << index();
    auto b20 = store().list(other);
    ASSERT_TRUE(b20);
    EXPECT_EQ(b20->size(), 1u);  // another model's points are its own
}

TEST_F(Store, ListingSurvivesAMissingOrDamagedIndex)
{
    ASSERT_TRUE(store().save(selection_, "load", image_, {0, 3}));
    now_ += std::chrono::seconds(5);
    ASSERT_TRUE(store().save(selection_, "datahandling-write", image_, {0}));
    ASSERT_TRUE(store().save(selection_, "datahandling-write", image_, {0}));
    fs::remove(folder() / "20261213-232233-load.dat");  // its index line stays, its file is gone
    const std::string sound = index().substr(index().find("2026-12-13T23:22:38"));
    const std::string secondLine = sound.substr(0, sound.find('\n') + 1);

    // Damaged: one line kept sound, the rest garbage. The known point keeps its details, the others
    // are listed from their names.
    const std::string damaged = "garbage\n\xff\xfe\tx\n" + secondLine + "a\tb\tc\n";
    std::string error;
    ASSERT_TRUE(formats::writeFileAtomically(folder() / "index.tsv", damaged, &error)) << error;
    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"20261213-232238-datahandling-write-2.dat",
                                                        "20261213-232238-datahandling-write.dat"}));
    EXPECT_FALSE((*listed)[0].indexed);
    EXPECT_EQ((*listed)[0].operation, "datahandling-write");
    EXPECT_EQ((*listed)[0].time, "2026-12-13T23:22:38");
    EXPECT_TRUE((*listed)[1].indexed);
    EXPECT_EQ((*listed)[1].pages, (std::vector<int>{0}));

    // A new point keeps the lines it cannot read.
    ASSERT_TRUE(store().save(selection_, "load", image_, {0}));
    EXPECT_EQ(index().find("garbage\n\xff\xfe\tx\n"), index().find('\n') + 1) << index();

    // Missing: every point from its name; a file of another pattern is no point.
    fs::remove(folder() / "index.tsv");
    std::ofstream(folder() / "notes.dat") << "x";
    listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 3u);
    for (const auto& p : *listed) EXPECT_FALSE(p.indexed);

    // A selection never backed up lists nothing.
    listed = store().list({"VW-B20", "PAL", "EUR"});
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

}  // namespace
}  // namespace vireow::backup
