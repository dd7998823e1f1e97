#include "SizeFuzzEntry.h"

#include "barcode/BarcodeBase.h"
#include "barcode/GraphBarcode.h"
#include "barcode/symbologies/AztecSize.h"
#include "barcode/symbologies/DataMatrixSize.h"

#include <cmath>

namespace {

// Traces only of inputs this short: the trace makes a line per character.
constexpr qsizetype kTracedLength = 512;

// The descriptor's size of the text: length and height equal, never negative.
QString CheckDescriptor(TBarcodeType code, const QString& text)
{
    TGraphBarcode barcode(nullptr);  // no document: 300 dpi
    barcode.SetBarcodeType(code);
    double length = -1, height = -1;
    barcode.GetBarcodeInfo()->CalcSymbolSize(3, 2.0, text, length, height);
    if (!(length >= 0 && std::isfinite(length)) || length != height)
        return QStringLiteral("square symbol of code %1 not square: %2 x %3").arg(code).arg(length).arg(height);
    return QString();
}

}  // namespace

TSizeRunResult RunSizeEstimators(const QByteArray& bytes)
{
    TSizeRunResult r;
    const qsizetype n = bytes.size();

    r.codewords = EstimateDataMatrixCodewords(bytes);
    if (n <= kDataMatrixMaxEstimated) {
        // Every byte costs at least half a codeword (a digit pair); the bound above is
        // loose: latches and unlatches around every byte.
        if (2 * qsizetype(r.codewords) < n || r.codewords > 4 * n + 8)
            r.violation = QStringLiteral("codewords %1 out of bounds for %2 bytes").arg(r.codewords).arg(n);
    } else if (r.codewords <= kDataMatrixMaxCodewords) {
        r.violation = QStringLiteral("a text beyond the largest symbol got a size");
    }
    int rows = 0, columns = 0;
    if (FindDataMatrixSymbolSize(r.codewords, true, false, rows, columns) != (r.codewords <= kDataMatrixMaxCodewords))
        r.violation = QStringLiteral("symbol table and codeword limit disagree");
    if (EstimateDataMatrixCodewords(bytes) != r.codewords)
        r.violation = QStringLiteral("second estimate differs");

    r.bits = CountAztecBits(bytes);
    if (n <= kAztecMaxSearched) {
        // No character costs less than 2.5 bits on average; the bound above is loose:
        // a run of its own for every byte.
        if (2 * qsizetype(r.bits) < 5 * n || r.bits > 40 * n + 40)
            r.violation = QStringLiteral("bits %1 out of bounds for %2 bytes").arg(r.bits).arg(n);
        if (n <= kTracedLength) {
            QString trace;
            if (CountAztecBits(bytes, &trace) != r.bits)
                r.violation = QStringLiteral("the traced search counts differently");
            if (trace.count(QLatin1Char('\n')) != n + 2)
                r.violation = QStringLiteral("the trace has not one line per character");
        }
    } else if (r.bits != kAztecTooManyBits) {
        r.violation = QStringLiteral("data beyond the largest symbol was searched");
    }

    for (const QString& text : {QString::fromLatin1(bytes), QString::fromUtf8(bytes)}) {
        for (TBarcodeType code : {TBarcodeType(2), TBarcodeType(10)}) {
            const QString problem = CheckDescriptor(code, text);
            if (!problem.isEmpty())
                r.violation = problem;
        }
    }
    return r;
}
