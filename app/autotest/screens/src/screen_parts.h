#pragma once
// Widgets the automatic test's screens build alike.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace vireow::autotest::screens {

inline QPushButton* pushButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// A read-only grid of whole rows, one at a time.
inline QTableView* gridView(QAbstractItemModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName("DBGrid1");
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

inline void selectRow(QTableView* grid, int row)
{
    if (row < 0 || row >= grid->model()->rowCount()) return;
    grid->selectRow(row);
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// A box of up to `digits` decimal digits.
inline QLineEdit* digitsBox(int digits, const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(digits);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(digits)), box));
    return box;
}

}  // namespace vireow::autotest::screens
