/*
 * Cuts tabular text into a grid in a single pass in the constructor; GetCell then reads from the
 * result. Each turn of the loop takes the piece up to the next separator, stores it at the current
 * row and column, swapped when rotated, and steps on by the separator found. Rows may differ in
 * length until the end, where they are made equally wide.
 */
#include "data/StringArray.h"

#include <algorithm>

namespace {

bool IsBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

}  // namespace

TStringArray::TStringArray(const QString& text, bool rotated)
{
    int row = 0;
    int column = 0;
    int highestColumn = 0;
    qsizetype pos = 0;
    const qsizetype length = text.size();
    // The loop runs once for an empty text, which gives one empty cell.
    do {
        qsizetype end = pos;
        while (end < length && text[end] != QLatin1Char('\t') && !IsBreak(text[end]))
            ++end;
        const QString piece = text.mid(pos, end - pos);
        bool endsCell = false;
        bool endsLine = false;
        if (end < length) {
            if (text[end] == QLatin1Char('\t')) {
                endsCell = true;
                pos = end + 1;
            } else {
                endsLine = true;
                pos = end + 1;
                // CR LF and LF CR are one break; CR CR is two.
                if (pos < length && IsBreak(text[pos]) && text[pos] != text[end])
                    ++pos;
            }
        } else {
            pos = length;
        }

        const int targetRow = rotated ? column : row;
        const int targetColumn = rotated ? row : column;
        if (int(m_aCells.size()) <= targetRow)
            m_aCells.resize(targetRow + 1);
        std::vector<QString>& cells = m_aCells[targetRow];
        // Rotation can open a row in the middle: in "a", line break, "b", tab, "c", the "c" is the
        // first piece for target row 1 but belongs in column 1, so an empty cell goes in before
        // it.
        if (int(cells.size()) < targetColumn)
            cells.resize(targetColumn);
        if (int(cells.size()) == targetColumn)
            cells.push_back(piece);
        else
            cells[targetColumn] = piece;  // only when rotation revisits a cell; never in practice
        highestColumn = std::max(highestColumn, targetColumn);

        if (endsCell) {
            ++column;
        } else if (endsLine) {
            column = 0;
            ++row;
        }
    } while (pos < length);

    m_iColCount = highestColumn + 1;
    m_iRowCount = int(m_aCells.size());
    // GetCell checks one column count for the whole grid, so shorter rows must be filled with
    // empty cells here.
    for (std::vector<QString>& cells : m_aCells)
        cells.resize(m_iColCount);
}

QString TStringArray::GetCell(int row, int column) const
{
    if (row < 0 || row >= m_iRowCount || column < 0 || column >= m_iColCount)
        return {};
    return m_aCells[row][column];
}
