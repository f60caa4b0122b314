// Restore points on disk: names, index, refusals, Keep and listing.
#include "vireow/backup/store.h"

#include <vireow/formats/atomic_file.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

namespace vireow::backup {
namespace {

namespace fs = std::filesystem;
using formats::AdjustmentImage;
using Clock = std::chrono::system_clock;

// 2026-12-13 14:22:33 UTC.
const Clock::time_point kStart = Clock::from_time_t(1797171753);

// File names only, in the order list returned them, so a test can check both which points remain
// and their order.
std::vector<std::string> names(const std::vector<RestorePoint>& points)
{
    std::vector<std::string> out;
    for (const auto& p : points) out.push_back(p.file.filename().string());
    return out;
}

// Each test gets its own home folder and a fixed time zone; image_ has page 0 all 5A and page 3
// all 00, and its name is replaced by save.
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine hours east of UTC, so the offset and the local time stamp are both seen.
        const char* tz = std::getenv("TZ");
        // TZ is restored in TearDown exactly as found: set again if it was set, removed if it was
        // not.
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

    // A fresh store on each call shares only the files on disk; its clock reads now_, so a test
    // moves time by changing now_.
    RestorePointStore store()
    {
        return RestorePointStore(home_ / "Backup", [this] { return now_; });
    }
    // Points of a selection live in Backup/model/system/destination, together with index.tsv.
    fs::path folder() const { return home_ / "Backup" / "VW-A10" / "NTSC" / "JPN"; }
    std::string index() const
    {
        // A failed read marks the test failed and yields an empty string, so later finds just
        // miss.
        const auto bytes = formats::readWholeFile(folder() / "index.tsv");
        EXPECT_TRUE(bytes) << bytes.error().text;
        return bytes ? *bytes : std::string();
    }

    const Selection selection_{"VW-A10", "NTSC", "JPN"};
    fs::path home_;
    Clock::time_point now_ = kStart;
    AdjustmentImage image_;
    std::optional<std::string> savedTz_;
};

TEST_F(Store, PointIsWrittenWholeAndIndexed)
{
    // Entries still "xx" are bytes the camcorder did not give; save lists them as unread.
    image_.entries[3][0x1F] = "xx";
    image_.entries[3][0x20] = "xx";
    // Pages come back sorted without the repeated 3.
    auto point = store().save(selection_, "datahandling-write", image_, {3, 0, 3});
    ASSERT_TRUE(point) << point.error().text;
    EXPECT_EQ(point->file, folder() / "20261213-232233-datahandling-write.dat");
    EXPECT_EQ(point->time, "2026-12-13T23:22:33+09:00");
    EXPECT_EQ(point->pages, (std::vector<int>{0, 3}));
    EXPECT_EQ(point->unread, (std::vector<UnreadByte>{{3, 0x1F}, {3, 0x20}}));

    const auto saved = formats::readAdjustmentData(point->file);
    ASSERT_TRUE(saved) << saved.error().text;
    EXPECT_TRUE(saved->ok());
    AdjustmentImage expected = image_;
    expected.name = "20261213-232233-datahandling-write";
    EXPECT_EQ(saved->image.name, expected.name);
    EXPECT_EQ(saved->image.entries, expected.entries);

    // Pages are written as one hex digit each with no separator (0 and 3 become "03"); then the
    // unread count and the unread bytes as page:address in hex, separated by spaces.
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
    // Four points in one second: the first gets the bare name, and later ones get -2, -3, -4
    // whatever their operation, so selfdiag-clear is -4.
    for (const char* op : {"sw-mode", "sw-mode", "sw-mode", "selfdiag-clear"}) {
        AdjustmentImage image = image_;
        // Page 1 tells the files apart: the bare-named file must still hold the first image's 01,
        // so no later save in that second replaced it.
        image.entries[1][0] = std::string(op) == "sw-mode" ? "01" : "02";
        ASSERT_TRUE(store().save(selection_, op, image, {0, 1}));
    }
    // One second on, the counter starts again and the name has no suffix.
    now_ += std::chrono::seconds(1);
    ASSERT_TRUE(store().save(selection_, "sw-mode", image_, {0}));

    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    // Newest first: the later second comes first, then within a second the higher counter comes
    // first.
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
    // Refused: empty or dot-only names, path separators, tab, DEL and the C1 character NEL, colon,
    // question mark, a leading or trailing space, a trailing dot, and reserved device names in any
    // case, with an extension too.
    const std::vector<std::string> badFolders = {"",    ".",  "..", "VW/A10", "VW\\A10", "A\tB", "A\x7F",  "A\xC2\x85",
                                                 "N:A", "A?", " J", "J ",     "J.",      "nul",  "Com1.x", "LPT9"};
    for (const std::string& bad : badFolders) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(folderNameIssue(bad));
        // Each bad name is tried as the model, the system and the destination in turn; the error
        // must name which part was bad, and list refuses it too.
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
    // Accepted: dots followed by other characters, non-ASCII letters, an inner space, and
    // device-like names outside the reserved set.
    for (const std::string good : {"VW-A10", "PAL", "..x", "日本", "A B", "COM10", "CONSOLE", "LPT0"})
        EXPECT_FALSE(folderNameIssue(good)) << good;

    // Refused: uppercase, a leading digit or hyphen, a trailing or doubled hyphen, other
    // punctuation, a space, a hyphen followed only by digits (as in write-2, which reads like the
    // same-second suffix) and more than 40 characters.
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

    // Page 16 is outside the 16 pages, and it is refused before anything is written: either Backup
    // was never made, or the selection folder is empty.
    EXPECT_FALSE(store().save(selection_, "write", image_, {16}));
    EXPECT_FALSE(fs::exists(home_ / "Backup" / "VW-A10" / "NTSC" / "JPN" / "index.tsv"));
    EXPECT_TRUE(fs::is_empty(home_) || fs::is_empty(folder()));
}

TEST_F(Store, KeepDeletesTheOldestOnlyAfterTheNewPointIsWritten)
{
    // Keep 0 bounds nothing: all four points, a minute apart, remain.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(store().save(selection_, "write", image_, {0}, 0));
        now_ += std::chrono::minutes(1);
    }
    // A point that cannot be written deletes nothing, whatever Keep says.
    AdjustmentImage broken = image_;
    // An invalid entry makes the write fail, and Keep 1 must then delete nothing: four points and
    // the index remain.
    broken.entries[5][5] = "ZZ";
    EXPECT_FALSE(store().save(selection_, "write", broken, {0, 5}, 1));
    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 4u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 5) << "4 points and the index";

    // Keep 2 counts the new point: it and the newest older point stay, the two oldest files are
    // deleted, and so are their index lines.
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
    // The clock went back an hour, so this point's name sorts before all the others, yet with Keep
    // 1 the point just written is the one that survives.
    point = store().save(selection_, "write", image_, {0}, 1);
    ASSERT_TRUE(point);
    listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"20261213-222233-write.dat"}));
}

// Keep counts the points of the model, across its systems and destinations.
TEST_F(Store, KeepBoundsThePointsOfTheWholeModel)
{
    // Three folders of one model and one of another; the last save, with Keep 2, removes only the
    // oldest point of VW-A10 (the first NTSC one) and leaves the PAL point and VW-B20 alone.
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
    // The two datahandling-write points share a second five seconds after load, so the second one
    // is -2.
    ASSERT_TRUE(store().save(selection_, "load", image_, {0, 3}));
    now_ += std::chrono::seconds(5);
    ASSERT_TRUE(store().save(selection_, "datahandling-write", image_, {0}));
    ASSERT_TRUE(store().save(selection_, "datahandling-write", image_, {0}));
    fs::remove(folder() / "20261213-232233-load.dat");  // its index line stays, its file is gone
    // secondLine is the whole index line of the first datahandling-write point, newline included.
    const std::string sound = index().substr(index().find("2026-12-13T23:22:38"));
    const std::string secondLine = sound.substr(0, sound.find('\n') + 1);

    // Damaged: one line kept sound, the rest garbage. The known point keeps its details, the others
    // are listed from their names.
    const std::string damaged = "garbage\n\xff\xfe\tx\n" + secondLine + "a\tb\tc\n";
    ASSERT_TRUE(formats::writeFileAtomically(folder() / "index.tsv", damaged).ok());
    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    // load is gone because its file is gone, even though the index named it; -2 is listed from its
    // name alone, so its time has no offset and it has no pages.
    EXPECT_EQ(names(*listed), (std::vector<std::string>{"20261213-232238-datahandling-write-2.dat",
                                                        "20261213-232238-datahandling-write.dat"}));
    EXPECT_FALSE((*listed)[0].indexed);
    EXPECT_EQ((*listed)[0].operation, "datahandling-write");
    EXPECT_EQ((*listed)[0].time, "2026-12-13T23:22:38");
    EXPECT_TRUE((*listed)[1].indexed);
    EXPECT_EQ((*listed)[1].pages, (std::vector<int>{0}));

    // A new point keeps the lines it cannot read.
    ASSERT_TRUE(store().save(selection_, "load", image_, {0}));
    // The unreadable lines are written back directly after the header line.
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

TEST_F(Store, AnUnchangedMemoryIsRecordedWithoutASecondCopy)
{
    auto first = store().saveIfChanged(selection_, "datahandling-write", image_, {0, 3});
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_FALSE(first->unchangedSince);
    now_ += std::chrono::minutes(1);
    AdjustmentImage lower = image_;
    // Lowercase hex and the pages in another order still count as the same memory, so the file is
    // shared and unchangedSince names the first point's time.
    lower.entries[0][0] = "5a";  // the same byte, however it is written
    auto same = store().saveIfChanged(selection_, "test-run", lower, {3, 0});
    ASSERT_TRUE(same) << same.error().text;
    EXPECT_EQ(same->file, first->file);
    EXPECT_EQ(same->unchangedSince, first->time);
    EXPECT_EQ(same->time, "2026-12-13T23:23:33+09:00");
    now_ += std::chrono::minutes(1);
    ASSERT_TRUE(store().saveIfChanged(selection_, "sw-mode", image_, {0, 3}));  // unchanged since the first still

    // What is not the same takes a point: a byte, another set of pages.
    struct Case {
        const char* what;
        int page, address;
        const char* value;
        std::vector<int> pages;
    };
    // Each case is compared with the newest point: a different byte, an unread byte where a value
    // was read, or a different set of pages each cost a new file.
    for (const Case& c : {Case{"a byte", 3, 0xFF, "01", {0, 3}}, Case{"an unread byte", 0, 0x10, "xx", {0, 3}},
                          Case{"other pages", 0, 0, "5A", {0}}}) {
        SCOPED_TRACE(c.what);
        now_ += std::chrono::minutes(1);
        AdjustmentImage changed = image_;
        changed.entries[static_cast<std::size_t>(c.page)][static_cast<std::size_t>(c.address)] = c.value;
        auto point = store().saveIfChanged(selection_, "load", changed, c.pages);
        ASSERT_TRUE(point) << point.error().text;
        EXPECT_FALSE(point->unchangedSince);
        EXPECT_NE(point->file, first->file);
    }

    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    // Six entries: three new files, two unchanged entries and the first file; on disk four points
    // and the index.
    ASSERT_EQ(listed->size(), 6u);
    EXPECT_EQ((*listed)[3].operation, "sw-mode");
    EXPECT_EQ((*listed)[3].unchangedSince, first->time);
    EXPECT_EQ((*listed)[4].operation, "test-run");
    EXPECT_EQ((*listed)[4].file, first->file);
    EXPECT_EQ((*listed)[5].file, first->file);
    EXPECT_FALSE((*listed)[5].unchangedSince);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 5) << "4 points and the index";

    // Keep counts files, and an unchanged entry goes with the point it names.
    now_ += std::chrono::minutes(1);
    AdjustmentImage other = image_;
    other.entries[3][0] = "42";
    // Keep 2 keeps this file and the pages-{0} point; the first file is deleted, and with it the
    // test-run and sw-mode entries that name it.
    ASSERT_TRUE(store().saveIfChanged(selection_, "load", other, {0, 3}, 2));
    listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 2u);
    for (const auto& p : *listed) EXPECT_FALSE(p.unchangedSince) << p.file;
    EXPECT_EQ(index().find("test-run"), std::string::npos) << index();
}

// Nothing named like a point, an index or a selection folder is followed out of the Backup folder.
TEST_F(Store, LinksAndOtherNonRegularFilesAreLeftAloneAndSaid)
{
    // This file stands outside Backup; every case below must leave it, and only it, in that
    // folder.
    const fs::path outside = home_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "precious.txt") << "keep me\n";
    ASSERT_TRUE(store().save(selection_, "load", image_, {0}));
    now_ += std::chrono::seconds(1);

    // plant spoils a saved folder; saves is how a later save fares (written, failed as not
    // indexed, or refused for a symbolic link); skipped is text the listing must report.
    struct Case {
        const char* what;
        std::function<void()> plant;
        enum { Saved, NotIndexed, Refused } saves;
        std::string skipped;  // what the listing says it left alone
    };
    const std::vector<Case> cases = {
        {"index linked to a file outside",
         [&] {
             // The comma runs removal and creation in one expression.
             fs::remove(folder() / "index.tsv"), fs::create_symlink(outside / "precious.txt", folder() / "index.tsv");
         },
         Case::NotIndexed, "index.tsv is a symbolic link"},
        {"index linked to a missing file",
         [&] { fs::remove(folder() / "index.tsv"), fs::create_symlink(outside / "new.tsv", folder() / "index.tsv"); },
         Case::NotIndexed, "index.tsv is a symbolic link"},
        {"index is a folder", [&] { fs::remove(folder() / "index.tsv"), fs::create_directory(folder() / "index.tsv"); },
         Case::NotIndexed, "index.tsv is not a regular file"},
        {"link named like a point",
         [&] { fs::create_symlink(outside / "precious.txt", folder() / "20261213-000000-load.dat"); }, Case::Saved,
         "20261213-000000-load.dat is a symbolic link"},
        {"destination folder is a link",
         [&] { fs::remove_all(folder()), fs::create_directory_symlink(outside, folder()); }, Case::Refused,
         "JPN is not a folder"},
        {"model folder is a link",
         [&] {
             fs::remove_all(home_ / "Backup" / "VW-A10");
             fs::create_directory_symlink(outside, home_ / "Backup" / "VW-A10");
         },
         Case::Refused, "VW-A10 is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty Backup and one good point.
        fs::remove_all(home_ / "Backup");
        ASSERT_TRUE(store().save(selection_, "load", image_, {0}));
        c.plant();
        std::vector<std::string> skipped;
        auto listed = store().list(selection_, &skipped);
        ASSERT_TRUE(listed);
        // symlink_status looks at the entry itself, so a link to a regular file would fail this.
        for (const auto& p : *listed) EXPECT_EQ(fs::symlink_status(p.file).type(), fs::file_type::regular) << p.file;
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_NE(skipped.front().find(c.skipped), std::string::npos) << skipped.front();

        now_ += std::chrono::seconds(1);
        // Both save paths run with Keep 1 and different images, so saveIfChanged must also try to
        // write, and a deletion could reach through a link.
        for (const char* how : {"save", "unless unchanged"}) {
            AdjustmentImage changed = image_;
            changed.entries[0][1] = how[0] == 's' ? "01" : "02";
            auto r = std::string(how) == "save" ? store().save(selection_, "write", changed, {0}, 1)
                                                : store().saveIfChanged(selection_, "write", changed, {0}, 1);
            EXPECT_EQ(r.ok(), c.saves == Case::Saved) << how;
            if (!r.ok() && c.saves == Case::NotIndexed) {
                EXPECT_NE(r.error().text.find("not indexed"), std::string::npos) << r.error().text;
            }
            if (!r.ok() && c.saves == Case::Refused) {
                EXPECT_NE(r.error().text.find("symbolic link"), std::string::npos) << r.error().text;
            }
        }
        // Exactly one entry outside: nothing was created through the link to the missing new.tsv.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
        const auto kept = formats::readWholeFile(outside / "precious.txt");
        ASSERT_TRUE(kept) << kept.error().text;
        EXPECT_EQ(*kept, "keep me\n");
        fs::remove_all(home_ / "Backup");
    }
}

TEST_F(Store, TheSameSecondCounterStopsWhereNamesAreStillListed)
{
    fs::create_directories(folder());
    // A file with counter kMaxSameSecondCounter - 1 in the store's current second; the next save
    // takes the counter after the highest found, not a count of files.
    std::ofstream(folder() / ("20261213-232233-write-" + std::to_string(kMaxSameSecondCounter - 1) + ".dat")) << "x";
    auto last = store().save(selection_, "write", image_, {0});
    ASSERT_TRUE(last) << last.error().text;
    EXPECT_EQ(last->file.filename(), "20261213-232233-write-999999.dat");
    const auto beyond = store().save(selection_, "sw-mode", image_, {0});
    // Beyond 999999 the save fails and names the limit rather than taking a name list would not
    // show.
    ASSERT_FALSE(beyond);
    EXPECT_NE(beyond.error().text.find("999999"), std::string::npos) << beyond.error().text;

    // Every point reported saved is listed; the next second starts again.
    auto listed = store().list(selection_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->front().file, last->file);
    // Both the planted file and the last save are listed, and the new second starts again with no
    // suffix.
    EXPECT_EQ(listed->size(), 2u);
    now_ += std::chrono::seconds(1);
    auto next = store().save(selection_, "sw-mode", image_, {0});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->file.filename(), "20261213-232234-sw-mode.dat");
}

}  // namespace
}  // namespace vireow::backup
