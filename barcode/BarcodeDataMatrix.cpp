/*
 * Answers the data length range and the physical size of a Data Matrix symbol. A changed text is
 * first turned into a codeword count, then the count into a symbol size in rows, and the rows into
 * millimetres at the given module width and dpi.
 */
#include "barcode/BarcodeDataMatrix.h"

#include "barcode/FieldDataCodePage.h"
#include "barcode/symbologies/DataMatrixSize.h"
#include "core/Units.h"

bool TBarcodeDataMatrix::GetDataLength(int& min, int& max) const
{
    min = 1;
    max = -1;
    return true;
}

bool TBarcodeDataMatrix::DoCalcSymbolSize(int moduleWidth, double /*ratio*/, const QString& data, int dpi,
                                          bool /*checkDigit*/, const QString& /*checkDigitChar*/,
                                          const QString& /*addInfo1*/, const QString& /*addInfo2*/, double& length,
                                          double& height)
{
    // Module width and dpi are not part of the key, since the codeword count depends on the text
    // alone.
    if (data != m_sCachedData) {
        m_iCachedCodewords = EstimateDataMatrixCodewords(BarcodeFieldDataBytes(data));
        m_sCachedData = data;
        ++m_iEstimates;
    }
    int rows = 0, columns = 0;
    if (FindDataMatrixSymbolSize(m_iCachedCodewords, true, false, rows, columns)) {
        length = rows * DotsToMm(moduleWidth, dpi);
        height = length;
    }
    return true;
}
