#pragma once
// The Data Matrix descriptor: a square ECC 200 symbol the printer encodes itself. Its
// size comes from an estimate of the printer's data codewords and the symbol table;
// the last text's estimate is kept, so that the size fitting's many measurements of
// one text cost one estimate.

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
    // The side of the smallest square symbol that holds the data, as length and
    // height; both 0 (and still true) for data no symbol holds.
    bool DoCalcSymbolSize(int moduleWidth, double ratio, const QString& data, int dpi, bool checkDigit,
                          const QString& checkDigitChar, const QString& addInfo1, const QString& addInfo2,
                          double& length, double& height) override;

    // How many estimates were made (the cache at work).
    int GetEstimateCount() const { return m_iEstimates; }

private:
    QString m_sCachedData;       // the last text measured
    int m_iCachedCodewords = 0;  // its codewords (an empty text needs none)
    int m_iEstimates = 0;
};
