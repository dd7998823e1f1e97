/*
 * Builds the small widgets the printer dialogs have in common and reads text back out of them. A
 * grid starts without rows and grows at the bottom, one row for each call. The selected row number
 * can go straight into the cell reader, which answers -1, the value for no selection, with an
 * empty text.
 */
#include "gui/printing/PrinterFormWidgets.h"

#include "printing/PrinterModels.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

QTableWidget* NewPrinterGrid(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void AddPrinterGridRow(QTableWidget* grid, const QStringList& cells)
{
    // The count before the insert is the index of the new last row: a grid of 3 rows gets its new
    // cells in row 3.
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
}

QString PrinterGridCell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = row >= 0 ? grid->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

int SelectedPrinterGridRow(const QTableWidget* grid)
{
    // Rows are selected whole and one at a time in these grids, so the items found share one row
    // and the first stands for them all.
    const QList<QTableWidgetItem*> items = grid->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

QComboBox* NewFixedList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    return box;
}

QLabel* NewValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

int LeadingTextNumber(const QString& text)
{
    // " 300 dpi" is trimmed to "300 dpi" and cut to "300" before the number is read; without the
    // trim, the part before the first blank would be empty.
    return LeadingNumber(text.trimmed().section(QLatin1Char(' '), 0, 0));
}
