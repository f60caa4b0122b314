/*
 * Runs PageGridModel over tab 3 of a DataState while QAbstractItemModelTester checks the model's
 * consistency. The model is a 17×17 table: row 0 and column 0 hold hex headers, and cell address a
 * sits at row a/16 + 1, column a%16 + 1. An edited cell is drawn on a yellow background, and
 * texts() returns the table with its headers included.
 */
#include <QAbstractItemModelTester>
#include <QColor>

#include <gtest/gtest.h>

#include "vireow/datahandling/screens/page_grid_model.h"

namespace vireow::datahandling {
namespace {

TEST(PageGridModel, LayoutHeadersCellsAndEditedColour)
{
    DataState state;
    PageGridModel model(state, 3);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Address 0xA2 maps to row 0xA + 1 = 11 and column 2 + 1 = 3.
    state.grids[3].cells[0xA2] = "5E";
    state.grids[3].edited.set(0xA2);
    // The model shows what it held at its last refresh, so the state changes only appear after
    // refresh().
    model.refresh();

    EXPECT_EQ(model.rowCount(), 17);
    EXPECT_EQ(model.columnCount(), 17);
    EXPECT_EQ(model.index(0, 1).data().toString(), "00");
    EXPECT_EQ(model.index(0, 16).data().toString(), "0F");
    EXPECT_EQ(model.index(1, 0).data().toString(), "00");
    EXPECT_EQ(model.index(16, 0).data().toString(), "F0");
    EXPECT_EQ(model.index(11, 3).data().toString(), "5E");
    EXPECT_EQ(model.index(11, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_FALSE(model.index(11, 4).data(Qt::BackgroundRole).isValid());
    // Header cells cannot be selected; data cells can.
    EXPECT_FALSE(model.flags(model.index(0, 3)).testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(model.flags(model.index(1, 1)).testFlag(Qt::ItemIsSelectable));
    const printing::GridTexts texts = model.texts();
    ASSERT_EQ(texts.size(), 17);
    EXPECT_EQ(texts[11][3], "5E");
    // texts() keeps the header row, so its column 16 holds the header "0F".
    EXPECT_EQ(texts[0][16], "0F");
}

}  // namespace
}  // namespace vireow::datahandling
