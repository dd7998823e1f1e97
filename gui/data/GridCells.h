#pragma once
// Cell texts of the set-up dialog's string grids (read-only QTableWidgets): a missing
// item reads as the empty text, and every item written is not editable.

#include <QTableWidget>

inline QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

inline void SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    grid->setItem(row, column, item);
}

// Empties every cell of the row.
inline void ClearGridRow(QTableWidget* grid, int row)
{
    for (int column = 0; column < grid->columnCount(); ++column)
        SetCellText(grid, row, column, QString());
}

// The current row, or row 0 when none is current (a grid always has a row).
inline int GridRow(const QTableWidget* grid) { return grid->currentRow() < 0 ? 0 : grid->currentRow(); }
