// The comparison of two images as the view steps through it, and the restore point tool on a copy of
// the demo home: a point taken by a write, its differences from the camcorder, and restoring bytes,
// a page and everything.
#include "vireow/restorepoints/restore_point_tool.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vireow/driver_control.h>
#include <vireow/memory/write.h>
#include <vireow/prompt/scripted_prompter.h>
#include <vireow/sim/unit.h>
#include <vireow/testing/demo_home.h>
#include <vireow/vireow.h>

#include "restore_point_home.h"
#include "vireow/restorepoints/restore_points.h"

namespace vireow::restorepoints {
namespace {

// Every entry of each listed page is set to the given byte text. Pages not listed keep default
// entries, which the comparison shows as "-".
formats::AdjustmentImage filled(std::initializer_list<int> pages, const char* byte = "5A")
{
    formats::AdjustmentImage image;
    for (int p : pages)
        for (auto& e : image.entries[static_cast<std::size_t>(p)]) e = byte;
    return image;
}

TEST(ImageComparisonTest, PairsOfImages)
{
    const formats::AdjustmentImage base = filled({0, 2});
    formats::AdjustmentImage oneByte = base;
    // Changing the single byte at page 2, address 0x7F gives exactly one difference, on page 2.
    oneByte.entries[2][0x7F] = "00";
    formats::AdjustmentImage unread = base;
    // "xx" entries on page 0 count as differences (two here), even though the page is present on
    // both sides.
    unread.entries[0][0x01] = "xx";
    unread.entries[0][0x02] = "xx";
    struct Case {
        const char* name;
        formats::AdjustmentImage b;
        std::size_t differences;
        std::vector<int> pages;
        QString tab0, tab2, firstCell;
    };
    // Tab text is "Page N (k)" with k differences on that page. Cell text is "a/b" when the sides
    // differ, with "-" for a side that lacks the page. A page missing or extra on one side counts
    // all 256 of its bytes.
    const std::vector<Case> cases = {
        {"same", base, 0, {0, 2}, "Page 0 (0)", "Page 2 (0)", "5A"},
        {"one byte", oneByte, 1, {0, 2}, "Page 0 (0)", "Page 2 (1)", "5A/00"},
        {"missing page", filled({0}), 256, {0, 2}, "Page 0 (0)", "Page 2 (256)", "5A/-"},
        {"extra page", filled({0, 2, 5}), 256, {0, 2, 5}, "Page 0 (0)", "Page 2 (0)", "-/5A"},
        {"unread", unread, 2, {0, 2}, "Page 0 (2)", "Page 2 (0)", "5A/xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageComparison view;
        view.setImages("A", base, "B", c.b);
        EXPECT_EQ(view.comparison().differences.size(), c.differences);
        EXPECT_EQ(view.pages(), c.pages);
        EXPECT_EQ(view.tabText(0), c.tab0);
        EXPECT_EQ(view.tabText(2), c.tab2);
        // The spy is made after setImages, so it records only the moves that next() causes.
        QSignalSpy moved(&view, &ImageComparison::currentChanged);
        // next() returns whether there was a difference to move to. With none it emits nothing.
        EXPECT_EQ(view.next(), c.differences > 0);
        if (c.differences == 0) {
            EXPECT_EQ(view.summary(), "Same");
            EXPECT_EQ(moved.size(), 0);
            continue;
        }
        // The first signal's arguments are the page and address of the first difference.
        const int page = moved[0][0].toInt(), address = moved[0][1].toInt();
        EXPECT_EQ(view.cellText(page, address), c.firstCell);
        EXPECT_TRUE(view.differs(page, address));
        EXPECT_EQ(view.summary(), QStringLiteral("%1 byte(s) differ").arg(c.differences));
    }
}

TEST(ImageComparisonTest, StepsBothWaysWrapsAndExports)
{
    // Three differences: 0:10, 2:00 and 2:FF.
    formats::AdjustmentImage b = filled({0, 2});
    b.entries[0][0x10] = "01";
    b.entries[2][0x00] = "02";
    b.entries[2][0xFF] = "03";
    ImageComparison view;
    view.setImages("A", filled({0, 2}), "B", b);
    QSignalSpy moved(&view, &ImageComparison::currentChanged);
    // With no current difference yet, previous() goes to the last one, 2:FF.
    ASSERT_TRUE(view.previous());  // before the first: to the last
    view.next();                   // wraps to the first
    view.next();
    view.moveTo(2, 0x80);  // a click at 2:80: the next difference is 2:FF
    view.next();
    view.moveTo(2, 0x80);  // ... and the previous one 2:00
    view.previous();
    view.moveTo(2, 0xFF);  // a click on a difference makes it current
    view.previous();
    // Six signals, all from next() and previous(). None of the three moveTo calls emits; each only
    // sets where the following step starts. So the steps run 2:FF, 0:10, 2:00, then from 2:80 to
    // 2:FF and back to 2:00, and from 2:FF back to 2:00.
    ASSERT_EQ(moved.size(), 6);
    const std::vector<std::pair<int, int>> seen = {
        {moved[0][0].toInt(), moved[0][1].toInt()}, {moved[1][0].toInt(), moved[1][1].toInt()},
        {moved[2][0].toInt(), moved[2][1].toInt()}, {moved[3][0].toInt(), moved[3][1].toInt()},
        {moved[4][0].toInt(), moved[4][1].toInt()}, {moved[5][0].toInt(), moved[5][1].toInt()}};
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, int>>{{2, 0xFF}, {0, 0x10}, {2, 0x00}, {2, 0xFF}, {2, 0x00}, {2, 0x00}}));
    // A byte that is the same on both sides shows a single value, not "a/b".
    EXPECT_TRUE(view.cellText(0, 0x11) == "5A");

    QTemporaryDir dir;
    prompt::ScriptedPrompter prompter;
    prompter.script(std::optional<QString>(dir.filePath("d.csv")));
    ASSERT_TRUE(view.exportCsv(prompter, dir.path()));
    QFile csv(dir.filePath("d.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV has a header and then one row per difference, with the address as two hex digits and
    // the kind "changed".
    EXPECT_EQ(csv.readAll(), "page,address,a,b,kind\n0,10,5A,01,changed\n2,00,5A,02,changed\n2,FF,5A,03,changed\n");
    // With the scripted answers used up, the file dialog counts as cancelled. The export returns
    // false and says nothing.
    EXPECT_FALSE(view.exportCsv(prompter, dir.path()));  // Cancel
    prompter.script(std::optional<QString>(dir.filePath("no/such/folder/d.csv")));
    EXPECT_FALSE(view.exportCsv(prompter, dir.path()));
    // Only the failed write to a missing folder produced a message. The cancel produced none.
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("The differences could not be written: "));
}

using RestorePointToolTest = testing::RestorePointHome;

TEST_F(RestorePointToolTest, ComparesAPointWithTheCamcorderAndRestoresBytesPagesAndAll)
{
    const std::uint8_t a = cam->camcorder().byte(0, 0x10), b = cam->camcorder().byte(2, 0x20),
                       c = cam->camcorder().byte(10, 0x30);
    // XOR with 0xFF always changes a byte. The 0x00 written at 10:31 may equal its old value,
    // hence 3 or 4 differences below.
    write({{0, 0x10, a ^ 0xFF}, {2, 0x20, b ^ 0xFF}, {10, 0x30, c ^ 0xFF}, {10, 0x31, 0x00}});

    RestorePointTool tool(app, unit, prompter);
    tool.refresh();
    ASSERT_EQ(tool.points().size(), 1u);
    ASSERT_EQ(tool.pointLines().size(), 1);
    // Page 10 is listed as "A", so page numbers are shown in hex.
    EXPECT_TRUE(tool.pointLines()[0].endsWith("  adjust-run  pages 0 1 2 A")) << tool.pointLines()[0].toStdString();
    EXPECT_EQ(tool.selectionText(), "VW-A10 / NTSC / J");
    // restoreAll refuses while no point has been compared with the camcorder.
    EXPECT_FALSE(tool.restoreAll()) << "nothing compared yet";
    ASSERT_TRUE(tool.choosePoint(0));
    ASSERT_TRUE(tool.compareWithCamcorder());
    const std::size_t differing = tool.comparison().comparison().differences.size();
    EXPECT_EQ(differing, cam->camcorder().byte(10, 0x31) == c ? 3u : 4u);
    EXPECT_EQ(tool.comparison().labelA(), "Restore point");
    EXPECT_EQ(tool.comparison().comparison().perPage[2], 1);

    // One byte: it alone goes back, after a point of its own.
    auto report = tool.restoreBytes({{2, 0x20}, {3, 0x00}});
    ASSERT_TRUE(report);
    // Only 2:20 is restored. 3:00 is not among the differences and is left out, and 0:10 keeps its
    // changed value.
    EXPECT_EQ(report->restored, (std::vector<backup::ByteRef>{{2, 0x20}}));
    EXPECT_EQ(cam->camcorder().byte(2, 0x20), b);
    EXPECT_EQ(cam->camcorder().byte(0, 0x10), a ^ 0xFF);
    EXPECT_EQ(tool.reportText(), "1 byte(s) restored, 0 failed.");
    ASSERT_FALSE(prompter.messages().empty());
    EXPECT_EQ(prompter.messages().back().text, "Restore End.\n1 byte(s) restored, 0 failed.");
    // Page 2 counts no difference after the restore because the comparison is made again.
    EXPECT_EQ(tool.comparison().comparison().perPage[2], 0) << "compared again afterwards";
    // The restore's own point is listed at once; the point worked on stays chosen and compared.
    ASSERT_EQ(tool.points().size(), 2u);
    // Points are listed newest first. The restore's own point takes index 0, so the point worked
    // on moves to index 1.
    EXPECT_EQ(tool.points()[0].operation, "datahandling-restore");
    EXPECT_EQ(tool.chosen(), 1);
    EXPECT_TRUE(tool.compared());

    // The oldest point again: page A, then the rest.
    ASSERT_TRUE(tool.choosePoint(1));
    ASSERT_TRUE(tool.compareWithCamcorder());
    // Restoring page 10 brings back 10:30 only, leaving page 0 as it was.
    ASSERT_TRUE(tool.restorePages({10}));
    EXPECT_EQ(cam->camcorder().byte(10, 0x30), c);
    EXPECT_EQ(cam->camcorder().byte(0, 0x10), a ^ 0xFF);
    prompter.script(prompt::Answer::Yes);  // every byte at once is asked first
    ASSERT_TRUE(tool.restoreAll());
    EXPECT_EQ(cam->camcorder().byte(0, 0x10), a);
    EXPECT_TRUE(tool.comparison().comparison().same());
    // Byte 1:2A is back to 0 after the restore, so the write permission was withdrawn.
    EXPECT_EQ(cam->camcorder().byte(1, 0x2A), 0x00) << "locked again";

    // Nothing left to restore: said, nothing written.
    const auto frames = cam->frameCount();
    // With everything the same, restoreAll returns false and sends no frame to the camcorder.
    EXPECT_FALSE(tool.restoreAll());
    EXPECT_EQ(cam->frameCount(), frames);
    EXPECT_TRUE(prompter.messages().back().text.startsWith("Nothing to restore"));
}

TEST_F(RestorePointToolTest, AStoppedRestoreSaysNothingMoreAndAnUnreadablePointIsSaid)
{
    write({{2, 0x20, 0x11}});
    RestorePointTool tool(app, unit, prompter);
    tool.refresh();
    ASSERT_TRUE(tool.choosePoint(0));
    ASSERT_TRUE(tool.compareWithCamcorder());
    // The camcorder now lacks page A: the restore's own point cannot be whole, and the technician
    // does not write anyway.
    cam->camcorder().setPagePresent(10, false);
    // The Yes answers restoreAll's confirmation, and the No declines writing without a point.
    prompter.script(prompt::Answer::Yes);
    prompter.script(prompt::Answer::No);
    const std::size_t said = prompter.messages().size();
    auto report = tool.restoreAll();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->stopped);
    // Two messages: the confirmation and the question about the unsaved memory.
    ASSERT_EQ(prompter.messages().size(), said + 2);
    EXPECT_TRUE(prompter.messages().back().text.startsWith("The camcorder's memory could not be saved"));
    EXPECT_EQ(cam->camcorder().byte(2, 0x20), 0x11);
    // A stopped restore leaves the report text empty.
    EXPECT_EQ(tool.reportText(), "");

    // Truncating the point file to 10 bytes makes it unreadable. choosePoint fails and tells the
    // technician why.
    QFile::resize(QString::fromStdString(tool.points()[0].file.string()), 10);
    EXPECT_FALSE(tool.choosePoint(0));
    EXPECT_TRUE(prompter.messages().back().text.startsWith("The restore point cannot be read: "));
}

TEST_F(RestorePointToolTest, ListsAMemoryFoundUnchangedAndWhatWasLeftAloneInBothLanguages)
{
    write({{2, 0x20, 0x11}});
    // Neither operation writes a byte. sw-mode finds the memory changed since the adjust-run point
    // and takes a point. test-run finds it unchanged since sw-mode's point.
    for (const char* writer : {"sw-mode", "test-run"}) {
        memory::Operation op(unit.writer(), writer);
        ASSERT_TRUE(unit.writer().beforeWriting().ok());
    }
    const QString folder = home.path() + "/Backup/VW-A10/NTSC/J";
    // A symbolic link among the point files is not opened. It is listed among the skipped lines.
    ASSERT_TRUE(QFile::link(home.path() + "/VireoW.ini", folder + "/20260101-000000-load.dat"));

    RestorePointTool tool(app, unit, prompter);
    tool.refresh();
    ASSERT_EQ(tool.points().size(), 3u);
    // The time shown is the first 19 characters of the sw-mode point's time, with the 'T' replaced
    // by a space.
    const QString since = QString::fromStdString(tool.points()[1].time).left(19).replace(u'T', u' ');
    EXPECT_TRUE(tool.pointLines()[0].endsWith("  test-run  unchanged since " + since))
        << tool.pointLines()[0].toStdString();
    EXPECT_TRUE(tool.pointLines()[1].endsWith("  sw-mode  pages 0 1 2 A")) << tool.pointLines()[1].toStdString();
    ASSERT_EQ(tool.skippedLines().size(), 1);
    EXPECT_TRUE(tool.skippedLines()[0].startsWith("left alone: ")) << tool.skippedLines()[0].toStdString();
    EXPECT_TRUE(tool.skippedLines()[0].contains("20260101-000000-load.dat is a symbolic link"));

    // The unchanged entry opens the point it names.
    ASSERT_TRUE(tool.choosePoint(0));
    // The unchanged entry opens sw-mode's file, which holds the memory after the adjust-run write
    // of 0x11.
    EXPECT_EQ(tool.pointImage().byteAt(2, 0x20), 0x11);

    app.language = texts::Language::Japanese;
    // Refreshing after the language change lists the points and skipped files again in Japanese.
    tool.refresh();
    EXPECT_TRUE(tool.pointLines()[0].endsWith(QStringLiteral("  test-run  ") + since + QStringLiteral(" から変化なし")))
        << tool.pointLines()[0].toStdString();
    EXPECT_TRUE(tool.pointLines()[1].endsWith(QStringLiteral("  sw-mode  ページ 0 1 2 A")))
        << tool.pointLines()[1].toStdString();
    EXPECT_TRUE(tool.skippedLines()[0].startsWith(QStringLiteral("使わなかったもの: ")))
        << tool.skippedLines()[0].toStdString();
}

}  // namespace
}  // namespace vireow::restorepoints
