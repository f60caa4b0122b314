/*
 * Tests for RecordsetModel, the Qt item model over a Recordset. The fixture makes and opens an
 * encrypted file through Workspace, fills a small indexed table, and attaches a
 * QAbstractItemModelTester whose warnings are caught by a message handler. Each test points the
 * model at tables, queries or ready-made recordsets, moves its current row, or edits cells through
 * setData. It then checks the rows, the signals, and what a second Workspace reads back from the
 * file. TearDown fails any test in which the tester reported something, so every model change must
 * also keep Qt's model rules.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "test_support.h"
#include "vireow/db/recordset_model.h"

using namespace vireow::db;
using namespace vireow::db::test;

namespace {

// Used both to create and to open the file; the last test reopens the file with it through another
// Workspace.
const std::string Pw = "7163";

// Collects what the model tester reports, so that a test can require silence.
QStringList testerMessages;
// Installed as the Qt message handler in SetUp; the tester in Warning mode reports failures as Qt
// warnings, which end up here. The list is global, so SetUp clears it for each test.
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { testerMessages.append(message); }

// A switch table with an index on No: rows No 3 "b", 1 "a", 2 "c".
class Model : public ::testing::Test {
protected:
    void SetUp() override
    {
        testerMessages.clear();
        previousHandler = qInstallMessageHandler(collect);
        auto made = ws.create(dir / "k", Pw);
        ASSERT_TRUE(made);
        auto opened = ws.open(*made, Pw);
        ASSERT_TRUE(opened);
        db = std::make_unique<Database>(std::move(*opened));
        ASSERT_TRUE(db->createTable({"tbl-K", {{"No", FieldType::Integer, 0}, {"name", FieldType::Text, 5}}}));
        ASSERT_TRUE(db->createIndex("tbl-K", "NoSort", "No"));
        // Rows are inserted as No 3, 1, 2, so stored order differs from NoSort order and a test
        // can tell which order the model shows. No is passed as int16_t.
        for (const auto& [no, name] : {std::pair{3, "b"}, std::pair{1, "a"}, std::pair{2, "c"}})
            ASSERT_TRUE(db->execute("INSERT INTO [tbl-K] VALUES (?, ?)", {Value(std::int16_t(no)), Value(name)}));
        // The tester is made last, watching a model that has no source yet. Warning mode turns
        // failures into messages for collect instead of stopping the test.
        tester =
            std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    void TearDown() override
    {
        // The tester goes before the handler is restored, so anything it reports while being
        // destroyed still reaches collect.
        tester.reset();
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(testerMessages.isEmpty()) << testerMessages.join("\n").toStdString();
    }

    // Reads column c as text through data() with the default role, for as many rows as the model
    // currently reports.
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) out.append(model.data(model.index(r, c)).toString());
        return out;
    }

    // Declaration order means destruction runs from tester up to dir: the tester goes before the
    // model it watches, and the database goes before the temporary directory that holds its file.
    QtMessageHandler previousHandler = nullptr;
    TempDir dir;
    Workspace ws;
    std::unique_ptr<Database> db;
    RecordsetModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(Model, ShowsFieldsAsColumnsAndRecordsAsRows)
{
    // Five resets are expected at the end, one for each change of source: two setTable calls,
    // setQuery, refresh and setRecordset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(model.setTable(*db, "tbl-K", "NoSort"));
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "No");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "name");
    // Under NoSort the rows come in No order 1, 2, 3, so the name column reads a, c, b.
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    // EditRole gives the typed value, the integer 1, while the display column gives the text "1".
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole), QVariant(1));
    EXPECT_EQ(column(1), (QStringList{"a", "c", "b"}));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // Each new source shows at once.
    ASSERT_TRUE(model.setTable(*db, "tbl-K"));
    // With no index the model shows stored order 3, 1, 2.
    EXPECT_EQ(column(0), (QStringList{"3", "1", "2"}));
    // The bound 1 makes No > 1 keep rows 3 "b" and 2 "c", which are then ordered by name.
    ASSERT_TRUE(model.setQuery(*db, "SELECT name FROM [tbl-K] WHERE No > ? ORDER BY name", {Value(std::int16_t{1})}));
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(column(0), (QStringList{"b", "c"}));
    // A row added through the database shows only after refresh reruns the query; the new row
    // qualifies because 4 > 1.
    ASSERT_TRUE(db->execute("INSERT INTO [tbl-K] VALUES (4, 'd')"));
    ASSERT_TRUE(model.refresh());
    EXPECT_EQ(column(0), (QStringList{"b", "c", "d"}));
    auto joined = db->openDynaset("SELECT a.No, b.name FROM [tbl-K] a JOIN [tbl-K] b ON a.No = b.No");
    ASSERT_TRUE(joined);
    model.setRecordset(std::move(*joined));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(resets.count(), 5);

    QSignalSpy errors(&model, &RecordsetModel::errorOccurred);
    // A failed setTable returns 3078, emits errorOccurred with the same number, and leaves the
    // model empty rather than showing the previous source.
    EXPECT_EQ(model.setTable(*db, "Missing").errorNumber(), 3078);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 3078);
}

TEST_F(Model, CurrentRowIsTheRecordsets)
{
    QSignalSpy current(&model, &RecordsetModel::currentRowChanged);
    ASSERT_TRUE(model.setTable(*db, "tbl-K", "NoSort"));
    EXPECT_EQ(model.currentRow(), 0);
    // In NoSort order row 2 is No 3 "b". With three rows, row 3 is past the end, so it is refused
    // and the current row stays at 2.
    ASSERT_TRUE(model.setCurrentRow(2));
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(model.recordset()->value("name")->toText(), "b");
    EXPECT_EQ(current.last().at(0).toInt(), 2);
    EXPECT_EQ(model.setCurrentRow(3).errorNumber(), code::NoCurrentRecord);
    EXPECT_EQ(model.currentRow(), 2);

    // Changes made through the recordset show once the model is told.
    ASSERT_TRUE(model.recordset()->remove());
    // The recordset drops to no current row at once. The row count and the -1 signal are checked
    // only after sync tells the model.
    EXPECT_EQ(model.currentRow(), -1);
    model.sync();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(current.last().at(0).toInt(), -1);
}

TEST_F(Model, EditsGoThroughTheRecordset)
{
    ASSERT_TRUE(model.setTable(*db, "tbl-K", "NoSort"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&model, &RecordsetModel::currentRowChanged);
    QSignalSpy errors(&model, &RecordsetModel::errorOccurred);

    // Row 1 in NoSort order is No 2 "c". The edit goes through the recordset, emits one
    // dataChanged and makes that row current.
    ASSERT_TRUE(model.setData(model.index(1, 1), "cc"));
    EXPECT_EQ(column(1), (QStringList{"a", "cc", "b"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.currentRow(), 1);  // the edited row became current
    EXPECT_EQ(current.last().at(0).toInt(), 1);

    // Renumbering moves the row to keep the index order; a held index follows it.
    const QPersistentModelIndex held(model.index(0, 1));
    // Row 0 is No 1 "a". Renumbering it to 9 moves it last under NoSort, giving 2, 3, 9, and both
    // the persistent index and the current row follow it to row 2.
    ASSERT_TRUE(model.setData(model.index(0, 0), 9));
    EXPECT_EQ(column(0), (QStringList{"2", "3", "9"}));
    EXPECT_EQ(held.row(), 2);
    EXPECT_EQ(held.data().toString(), "a");
    EXPECT_EQ(model.currentRow(), 2);

    // Refused edits leave everything as it was and say why.
    struct Case {
        int row, column;
        QVariant value;
        int error;
    };
    // "toolong" has 7 characters for a 5-character field; "abc" is not a number; 70000 exceeds the
    // 16-bit range that No holds.
    const Case cases[] = {
        {0, 1, "toolong", 3163},  // field too small
        {0, 0, "abc", 3421},      // data type conversion error
        {0, 0, 70000, 3421},
    };
    for (const Case& c : cases) {
        const int before = changed.count();
        // Each refusal must return false, emit errorOccurred with its number and a non-empty
        // message, emit no dataChanged, and leave the current row at 2.
        EXPECT_FALSE(model.setData(model.index(c.row, c.column), c.value)) << c.value.toString().toStdString();
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.last().at(0).toInt(), c.error);
        EXPECT_FALSE(errors.last().at(1).toString().isEmpty());
        EXPECT_EQ(changed.count(), before);
        EXPECT_EQ(model.currentRow(), 2);
    }
    EXPECT_EQ(column(0), (QStringList{"2", "3", "9"}));
    EXPECT_EQ(column(1), (QStringList{"cc", "b", "a"}));

    // A separate Workspace reads the file to prove the accepted edits were written: names in
    // NoSort order 2, 3, 9 are cc, b, a.
    Workspace other;
    auto again = other.open(db->path(), Pw);
    ASSERT_TRUE(again);
    auto stored = again->openTable("tbl-K", "NoSort");
    ASSERT_TRUE(stored);
    EXPECT_EQ(test::column(*stored, "name"), (std::vector<std::string>{"cc", "b", "a"}));
}

}  // namespace
