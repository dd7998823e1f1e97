/*
 * Turns a numeric symbology code into a newly allocated descriptor tied to the given barcode
 * object. The Aztec and Data Matrix classes come from their own headers, the linear ones from the
 * family header, and callers see only the common base type.
 */
#include "barcode/BarcodeFactory.h"

#include "barcode/BarcodeAztec.h"
#include "barcode/BarcodeDataMatrix.h"
#include "barcode/BarcodeFamily.h"
#include "barcode/symbologies/Code128.h"

// The numbers are a contract with the callers: renumbering a case changes the symbology an
// existing code stands for. Codes 6..9 and 13..15 create the same class and differ only in the
// subset passed, so 7 and 13 both give a TBarcodeCode128.
TBarcodeBase* CreateBarcodeInfo(std::uint8_t code, TGraphBarcode* parent)
{
    switch (code) {
    case 1: return new TBarcodeAnsiCodabar(parent);
    case 2: return new TBarcodeAztec(parent);
    case 3: return new TBarcodeCode11(parent);
    case 4: return new TBarcodeCode39(parent);
    case 5: return new TBarcodeCode93(parent);
    case 6: return new TBarcodeCode128(parent, c128Auto);
    case 7: return new TBarcodeCode128(parent, c128A);
    case 8: return new TBarcodeCode128(parent, c128B);
    case 9: return new TBarcodeCode128(parent, c128C);
    case 10: return new TBarcodeDataMatrix(parent);
    case 11: return new TBarcodeEAN8(parent);
    case 12: return new TBarcodeEAN13(parent);
    case 13: return new TBarcodeCode128(parent, c128EanA);
    case 14: return new TBarcodeCode128(parent, c128EanB);
    case 15: return new TBarcodeCode128(parent, c128EanC);
    case 16: return new TBarcodeIndustrial2of5(parent);
    case 17: return new TBarcodeInterleaved2of5(parent);
    case 18: return new TBarcodeLOGMARS(parent);
    case 19: return new TBarcodeMSI(parent);
    case 20: return new TBarcodePlessey(parent);
    case 21: return new TBarcodePostNet(parent);
    case 22: return new TBarcodeStandard2of5(parent);
    case 23: return new TBarcodeUPCA(parent);
    case 24: return new TBarcodeUPCE(parent);
    case 25: return new TBarcodeUPCEANExtensions(parent);
    default: return nullptr;
    }
}
