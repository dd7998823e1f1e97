#pragma once
// Tabular text as a spreadsheet puts it on the clipboard, split into cells: a tab ends
// a cell, a carriage return, a line feed or a pair of them (either order) ends a line.
// Rotated, the lines become columns. Every row holds the same number of cells; a
// trailing tab or line break makes no extra column or row, an empty line is a row of
// one empty cell, and an empty text is one empty cell.

#include <QString>

#include <vector>

class TStringArray {
public:
    TStringArray(const QString& text, bool rotated);

    int GetRowCount() const { return m_iRowCount; }
    int GetColCount() const { return m_iColCount; }
    // The cell's text; empty outside the array.
    QString GetCell(int row, int column) const;

private:
    int m_iRowCount = 0;
    int m_iColCount = 0;
    std::vector<std::vector<QString>> m_aCells;
};
