#include "barcode/BarcodeDataMatrix.h"

bool TBarcodeDataMatrix::GetDataLength(int& min, int& max) const
{
    min = 1;
    max = -1;
    return true;
}
