/*
 * Checks ComparisonGridModel with QAbstractItemModelTester and against a page laid out as a 16×16
 * grid. Rows are the high hex digit and columns the low one; differing cells read "a/b" and carry
 * a background colour, while equal cells show one value and have none.
 */
#include <QAbstractItemModelTester>
#include <QColor>

#include <gtest/gtest.h>

#include "vireow/restorepoints/screens/comparison_view.h"

namespace vireow::restorepoints {
namespace {

TEST(ComparisonGridModel, PassesTheModelTesterAndMarksTheBytesThatDiffer)
{
    formats::AdjustmentImage a, b;
    // Only page 2 is filled, every entry "11"; b then differs at two addresses.
    for (auto& e : a.entries[2]) e = "11";
    b = a;
    b.entries[2][0xA7] = "5C";
    // An empty entry in b counts as a difference and is shown as "-".
    b.entries[2][0x0F] = "";
    ImageComparison comparison;
    comparison.setImages("Camcorder", a, "Restore point", b);

    ComparisonGridModel model(comparison, 2);
    // Fatal mode stops the test at the first broken model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(model.rowCount(), 16);
    EXPECT_EQ(model.columnCount(), 16);
    // The model is flat: no cell has children.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.headerData(0xC, Qt::Horizontal).toString(), "C");
    // Vertical headers are the row times 16 in hex, so row 0xA reads "A0".
    EXPECT_EQ(model.headerData(0xA, Qt::Vertical).toString(), "A0");

    // Row A, column 7 is address A7.
    const QModelIndex changed = model.index(0xA, 7);
    EXPECT_EQ(changed.data().toString(), "11/5C");
    EXPECT_EQ(changed.data(Qt::BackgroundRole).value<QColor>(), kDifferingCellColour);
    EXPECT_EQ(changed.data(Qt::ToolTipRole).toString(), "2:A7  Camcorder / Restore point");
    // Address 0x0F is row 0, column F; the empty b entry gives "11/-" and still gets a background.
    EXPECT_EQ(model.index(0, 0xF).data().toString(), "11/-");
    EXPECT_TRUE(model.index(0, 0xF).data(Qt::BackgroundRole).isValid());

    const QModelIndex same = model.index(0xA, 6);
    // Equal cells show only a's value.
    EXPECT_EQ(same.data().toString(), "11");
    EXPECT_FALSE(same.data(Qt::BackgroundRole).isValid());
}

}  // namespace
}  // namespace vireow::restorepoints
