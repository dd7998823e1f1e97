#pragma once
// The code page of barcode field data: 866 when the system locale's language is
// Russian, else 850. The printer-code writer converts with it, and the square
// symbologies measure the bytes the printer receives.

#include <QByteArray>
#include <QString>

// The conversion argument of FormatZplFieldData: 2 (code page 866) or 1 (850).
int BarcodeFieldDataConversion();
// The text as field data bytes; a character the code page lacks becomes "?".
QByteArray BarcodeFieldDataBytes(const QString& text);
