#pragma once
// The Aztec descriptor: a square symbol the printer encodes itself, with two settings
// of its own, the symbol size (automatic, compact, full-range, rune) and the
// error-correction percentage. The owner passes them from and to the label file. The
// automatic size searches the fewest bits of the data; the last text's result is kept.

#include "barcode/BarcodeBase.h"

class TBarcodeAztec : public TBarcodeBase {
public:
    explicit TBarcodeAztec(TGraphBarcode* parent);

    bool CanRotate() const override { return true; }
    bool GetDataLength(int& min, int& max) const override;
    int GetPreviewBitmapId() const override { return 528; }
    QString GetName() const override { return QStringLiteral("Aztec"); }
    int GetMaxModuleWidth() const override { return 10; }
    bool HasFixedHeight() const override { return true; }
    bool HasFixedRelation() const override { return true; }

    // The size index chosen from a list, the percentage in a spin edit 1..99.
    bool HasAddInfo1() const override { return true; }
    bool HasAddInfo2() const override { return true; }
    QString GetAddInfo1Caption() const override;
    QString GetAddInfo2Caption() const override;
    bool HasAddInfo1List() const override { return true; }
    QString GetAddInfo1List() const override;
    bool HasAddInfo2Range() const override { return true; }
    void GetAddInfo2Range(double& min, double& max, double& step) const override;
    // A text that is no size index 0..37 stores 0 (automatic); one that is no
    // percentage 1..99 stores 23. The getters give the stored values as "%d".
    void SetAddInfo1(const QString& value) override;
    QString GetAddInfo1() const override;
    void SetAddInfo2(const QString& value) override;
    QString GetAddInfo2() const override;

    // The side of the fixed symbol, or of the first automatic one that holds the data at
    // the percentage, as length and height; false (nothing written) when none does.
    // Settings texts that hold a value in range stand for the stored ones.
    bool DoCalcSymbolSize(int moduleWidth, double ratio, const QString& data, int dpi, bool checkDigit,
                          const QString& checkDigitChar, const QString& addInfo1, const QString& addInfo2,
                          double& length, double& height) override;

    int GetSizeIndex() const { return m_SizeIndex; }
    int GetErrorCorrection() const { return m_iErrorCorrection; }
    // How many searches were made (the cache at work).
    int GetSearchCount() const { return m_iSearches; }

private:
    // The bits of the data, from the cache or a search; the search writes its best path
    // to the trace at level 7.
    int DataBits(const QString& data);

    QString m_sCachedData;  // the last text searched
    int m_iCachedBits = 0;  // its bits (an empty text needs none)
    int m_iSearches = 0;
    std::uint8_t m_SizeIndex = 0;
    int m_iErrorCorrection;
};
