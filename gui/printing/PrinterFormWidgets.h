#pragma once
// Widgets the printer dialogs build alike: the read-only model and port grids, the
// fixed item lists and the plain value labels.

#include <QStringList>

class QComboBox;
class QLabel;
class QTableWidget;
class QWidget;

// A read-only grid with whole-row single selection, the given column headers, no row
// headers and the last column stretched.
QTableWidget* NewPrinterGrid(QWidget* parent, const char* name, const QStringList& headers);
// Appends a row of plain text cells.
void AddPrinterGridRow(QTableWidget* grid, const QStringList& cells);
// The text of a cell; empty for a row below 0 or a cell without an item.
QString PrinterGridCell(const QTableWidget* grid, int row, int column);
// The first selected row, -1 when none is selected.
int SelectedPrinterGridRow(const QTableWidget* grid);

// A named list whose items cannot be edited.
QComboBox* NewFixedList(QWidget* parent, const char* name);
// A named label that shows its text as plain text (printer and model names are user text).
QLabel* NewValueLabel(QWidget* parent, const char* name);

// The number a resolution or width text ("300 dpi", "104 mm") begins with: trimmed,
// up to its first blank; 0 when there is none.
int LeadingTextNumber(const QString& text);
