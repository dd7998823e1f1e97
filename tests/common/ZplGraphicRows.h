#pragma once
// An independent reader of a downloaded graphic's compressed rows, for tests that look
// at what a print job sends: G..Y add 1..19 and g..z add 20..400 to the repeat count of
// the next hexadecimal digit.

#include <QByteArray>

namespace tvtest {

// The row as plain hexadecimal digits; false when it holds anything else.
inline bool DecodeZplGraphicRow(const QByteArray& row, QByteArray& hex)
{
    hex.clear();
    int count = 0;
    for (char c : row) {
        if (c >= 'G' && c <= 'Y') {
            count += c - 'F';
        } else if (c >= 'g' && c <= 'z') {
            count += (c - 'f') * 20;
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
            hex.append(QByteArray(count > 0 ? count : 1, c));
            count = 0;
        } else {
            return false;
        }
    }
    return count == 0;
}

}  // namespace tvtest
