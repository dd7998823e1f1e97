#pragma once
// The Data Matrix descriptor: a square ECC 200 symbol the printer encodes itself.

#include "barcode/BarcodeBase.h"

class TBarcodeDataMatrix : public TBarcodeBase {
public:
    explicit TBarcodeDataMatrix(TGraphBarcode* parent) : TBarcodeBase(parent) {}

    bool CanRotate() const override { return true; }
    bool GetDataLength(int& min, int& max) const override;
    int GetPreviewBitmapId() const override { return 508; }
    QString GetName() const override { return QStringLiteral("Data Matrix"); }
    int GetMaxModuleWidth() const override { return 200; }
    bool HasFixedHeight() const override { return true; }
    bool HasFixedRelation() const override { return true; }
};
