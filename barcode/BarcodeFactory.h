#pragma once
// Makes the descriptor of a symbology code for its barcode object.

#include <cstdint>

class TBarcodeBase;
class TGraphBarcode;

// The descriptor of code 1..25 owned by the caller; null for 0 and codes above 25.
TBarcodeBase* CreateBarcodeInfo(std::uint8_t code, TGraphBarcode* parent);
