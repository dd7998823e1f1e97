#pragma once
// The descriptors of the linear symbologies. What differs between them is a constant
// row of answers (name, picture, ratio, check digit, characters, lengths) and the
// formula of the symbol's length; the few further differences are overrides.

#include "barcode/BarcodeBase.h"

// A linear symbology's answers and its length formula: the symbol's modules for the
// data, with r the ratio the printer realises.
using TLinearModules = double (*)(const QString& data, double r, bool checkDigit, const QString& checkDigitChar);
struct TLinearSymbology {
    const char* name;
    int previewBitmapId;
    bool hasPrintRatio;
    bool checkDigitOptional;
    bool checkDigitDefault;
    const char* checkDigitCodes;
    const char* checkDigitNames;
    const char* validChars;  // null: the 128 characters of codes 0..127
    const char* validCharsText;
    int minLength;
    int maxLength;  // -1: no upper bound
    TLinearModules modules;
};

class TBarcodeLinear : public TBarcodeBase {
public:
    TBarcodeLinear(TGraphBarcode* parent, const TLinearSymbology& answers) : TBarcodeBase(parent), m_answers(answers) {}

    bool HasPrintRatio() const override { return m_answers.hasPrintRatio; }
    bool CanRotate() const override { return true; }
    bool IsCheckDigitOptional() const override { return m_answers.checkDigitOptional; }
    bool GetCheckDigitDefault() const override { return m_answers.checkDigitDefault; }
    QString GetCheckDigitCodes() const override;
    QString GetCheckDigitNames() const override;
    bool IsLinear() const override { return true; }
    // 10..32000 dots.
    bool GetBarHeightRange(int& min, int& max) const override;
    bool IsInterpretationLineOptional() const override { return true; }
    bool CanPlaceInterpretationLine() const override { return true; }
    QString GetValidChars() const override;
    QString GetValidCharsText() const override;
    bool GetDataLength(int& min, int& max) const override;
    int GetPreviewBitmapId() const override { return m_answers.previewBitmapId; }
    QString GetName() const override;
    // The length only: modules x the module width at dpi; the height stays as given.
    bool DoCalcSymbolSize(int moduleWidth, double ratio, const QString& data, int dpi, bool checkDigit,
                          const QString& checkDigitChar, const QString& addInfo1, const QString& addInfo2,
                          double& length, double& height) override;

protected:
    virtual double Modules(const QString& data, double r, bool checkDigit, const QString& checkDigitChar) const
    {
        return m_answers.modules(data, r, checkDigit, checkDigitChar);
    }

private:
    const TLinearSymbology& m_answers;
};

// The symbologies whose answers are all in their row.
class TBarcodeCode11 final : public TBarcodeLinear {
public:
    explicit TBarcodeCode11(TGraphBarcode* parent);
};
class TBarcodeCode39 final : public TBarcodeLinear {
public:
    explicit TBarcodeCode39(TGraphBarcode* parent);
};
class TBarcodeCode93 final : public TBarcodeLinear {
public:
    explicit TBarcodeCode93(TGraphBarcode* parent);
};
class TBarcodeEAN8 final : public TBarcodeLinear {
public:
    explicit TBarcodeEAN8(TGraphBarcode* parent);
};
class TBarcodeEAN13 final : public TBarcodeLinear {
public:
    explicit TBarcodeEAN13(TGraphBarcode* parent);
};
class TBarcodeIndustrial2of5 final : public TBarcodeLinear {
public:
    explicit TBarcodeIndustrial2of5(TGraphBarcode* parent);
};
class TBarcodeInterleaved2of5 final : public TBarcodeLinear {
public:
    explicit TBarcodeInterleaved2of5(TGraphBarcode* parent);
};
class TBarcodePlessey final : public TBarcodeLinear {
public:
    explicit TBarcodePlessey(TGraphBarcode* parent);
};
class TBarcodePostNet final : public TBarcodeLinear {
public:
    explicit TBarcodePostNet(TGraphBarcode* parent);
};
class TBarcodeStandard2of5 final : public TBarcodeLinear {
public:
    explicit TBarcodeStandard2of5(TGraphBarcode* parent);
};
class TBarcodeUPCA final : public TBarcodeLinear {
public:
    explicit TBarcodeUPCA(TGraphBarcode* parent);
};
class TBarcodeUPCE final : public TBarcodeLinear {
public:
    explicit TBarcodeUPCE(TGraphBarcode* parent);
};

// Start and stop characters chosen from "A;B;C;D;E;N;T;*".
class TBarcodeAnsiCodabar : public TBarcodeLinear {
public:
    explicit TBarcodeAnsiCodabar(TGraphBarcode* parent);
    bool HasStartChar() const override { return true; }
    QString GetStartChars() const override;
    bool HasStopChar() const override { return true; }
    QString GetStopChars() const override;
};

// The interpretation line is always printed.
class TBarcodeLOGMARS : public TBarcodeLinear {
public:
    explicit TBarcodeLOGMARS(TGraphBarcode* parent);
    bool IsInterpretationLineOptional() const override { return false; }
    bool GetInterpretationLineDefault() const override { return true; }
};

// The allowed data length depends on the owner's check-digit option.
class TBarcodeMSI : public TBarcodeLinear {
public:
    explicit TBarcodeMSI(TGraphBarcode* parent);
    bool GetDataLength(int& min, int& max) const override;
};

// Two or five digits.
class TBarcodeUPCEANExtensions : public TBarcodeLinear {
public:
    explicit TBarcodeUPCEANExtensions(TGraphBarcode* parent);
    bool GetDataLength2(int& min, int& max) const override;
};

// The codes 6..9 and 13..15: automatic Code 128, the fixed subsets and EAN 128.
class TBarcodeCode128 : public TBarcodeLinear {
public:
    // subset: 0 automatic, 1..3 A..C, 4..6 EAN 128 A..C.
    TBarcodeCode128(TGraphBarcode* parent, std::uint8_t subset);
    std::uint8_t GetSubset() const { return m_Subset; }

    QString GetName() const override;
    QString GetEncodedText(const QString& text) const override;
    QString GetZplFieldData(const QString& text) const override;
    QString GetZplSerialMask(const QString& parameters, const QString& counterMask) const override;
    // Asks the owner's counter mask.
    bool HasCounterInSubsetA() const override;

protected:
    double Modules(const QString& data, double r, bool checkDigit, const QString& checkDigitChar) const override;

private:
    std::uint8_t m_Subset;
};
