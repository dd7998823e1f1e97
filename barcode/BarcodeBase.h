#pragma once
// The symbology descriptor that every barcode object owns: everything that depends on
// the symbology (options, data lengths, symbol size, printer data, preview picture) is
// asked of it. One class per symbology derives from it; the base gives the neutral
// answer of every operation and is never made by itself.
//
// Lists are one text with entries separated by ";". Lengths are character counts with
// -1 for "no upper bound". Out-parameters are always written.

#include "platform/Types.h"

#include <QString>

#include <cstdint>
#include <optional>

class TBitmap;
class TCanvas;
class TGraphBarcode;

class TBarcodeBase {
public:
    explicit TBarcodeBase(TGraphBarcode* parent) : m_pParent(parent) {}
    TBarcodeBase(const TBarcodeBase&) = delete;
    TBarcodeBase& operator=(const TBarcodeBase&) = delete;

    // The operations, in the order of the class's table.
    virtual ~TBarcodeBase();
    // The design-view preview of the owning object: sample picture, interpretation line
    // and caption, drawn into the bitmap; dirty is widened by what was painted.
    virtual void DrawPreview(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom);
    // The wide-to-narrow ratio may be chosen.
    virtual bool HasPrintRatio() const { return false; }
    virtual bool CanRotate() const { return false; }
    virtual bool IsCheckDigitOptional() const { return false; }
    // The check digit's state when it is not optional.
    virtual bool GetCheckDigitDefault() const { return false; }
    // Option codes of the check digit; "YN" or empty means plain yes/no.
    virtual QString GetCheckDigitCodes() const { return QString(); }
    virtual QString GetCheckDigitNames() const { return QString(); }
    virtual bool IsLinear() const { return false; }
    // Allowed bar height in printer dots.
    virtual bool GetBarHeightRange(int& min, int& max) const;
    virtual bool IsInterpretationLineOptional() const { return false; }
    // The line may be put above or below the bars.
    virtual bool CanPlaceInterpretationLine() const { return false; }
    virtual bool GetInterpretationLineDefault() const { return false; }
    virtual bool HasStartChar() const { return false; }
    virtual QString GetStartChars() const { return QString(); }
    virtual bool HasStopChar() const { return false; }
    virtual QString GetStopChars() const { return QString(); }
    // Every character the data may hold; empty: no restriction.
    virtual QString GetValidChars() const { return QString(); }
    virtual QString GetValidCharsText() const { return QString(); }
    virtual bool CanTranslateData() const { return false; }
    virtual QString TranslateData(const QString& text) const { return text; }
    virtual bool GetDataLength(int& min, int& max) const;
    // A second allowed length, shown after " / ".
    virtual bool GetDataLength2(int& min, int& max) const;
    // Id of the sample picture (501..528); 0 none.
    virtual int GetPreviewBitmapId() const { return 0; }
    virtual QString GetName() const { return QString(); }
    // Largest module width in dots the size fitting tries.
    virtual int GetMaxModuleWidth() const { return 50; }
    // The symbol's height follows from the data: the bar height is not edited.
    virtual bool HasFixedHeight() const { return false; }
    // The data as the symbol encodes it (the interpretation line).
    virtual QString GetEncodedText(const QString& text) const { return text; }
    // The field data of the printer command.
    virtual QString GetZplFieldData(const QString& text) const { return text; }
    // The "^SF" parameters of a printer-side counter, stretched to the field data.
    virtual QString GetZplSerialMask(const QString& parameters, const QString& counterMask) const
    {
        return parameters;
    }
    // A counting position of the owner's counter mask lies where the printer cannot count.
    virtual bool HasCounterInSubsetA() const { return false; }
    // Width and height keep a fixed relation (square symbols).
    virtual bool HasFixedRelation() const { return false; }
    // The two additional settings: existence, captions, list entries (the entry index
    // is the stored value) or spin-edit range, and the values as texts.
    virtual bool HasAddInfo1() const { return false; }
    virtual bool HasAddInfo2() const { return false; }
    virtual QString GetAddInfo1Caption() const { return QString(); }
    virtual QString GetAddInfo2Caption() const { return QString(); }
    virtual bool HasAddInfo1List() const { return false; }
    virtual bool HasAddInfo2List() const { return false; }
    virtual QString GetAddInfo1List() const { return QString(); }
    virtual QString GetAddInfo2List() const { return QString(); }
    virtual bool HasAddInfo1Range() const { return false; }
    virtual bool HasAddInfo2Range() const { return false; }
    virtual void GetAddInfo1Range(double& min, double& max, double& step) const;
    virtual void GetAddInfo2Range(double& min, double& max, double& step) const;
    virtual void SetAddInfo1(const QString& value) {}
    virtual QString GetAddInfo1() const { return QString(); }
    virtual void SetAddInfo2(const QString& value) {}
    virtual QString GetAddInfo2() const { return QString(); }
    // The symbol's length along the bar sequence in mm and, for the square symbols, its
    // height, for the given module width (dots), ratio, data and resolution (dpi > 0).
    // Only CalcSymbolSize calls it, with both outputs set to 0.
    virtual bool DoCalcSymbolSize(int moduleWidth, double ratio, const QString& data, int dpi, bool checkDigit,
                                  const QString& checkDigitChar, const QString& addInfo1, const QString& addInfo2,
                                  double& length, double& height);

    // Measures the symbol. A module width or ratio of 0 or less and an empty data text
    // are the owner's (its current text; a counter as its value laid into the mask);
    // the four settings are the owner's unless given. The resolution is always the
    // owner's label page's ("defaultdpi"; 300 without a document or for a page without
    // a usable value). Both outputs are 0 before DoCalcSymbolSize runs.
    bool CalcSymbolSize(int moduleWidth, double ratio, const QString& data, std::optional<bool> checkDigit,
                        const std::optional<QString>& checkDigitChar, const std::optional<QString>& addInfo1,
                        const std::optional<QString>& addInfo2, double& length, double& height);
    // The same with all four settings from the owner.
    bool CalcSymbolSize(int moduleWidth, double ratio, const QString& data, double& length, double& height);
    // Measures exactly this data, an empty text too, with the owner's four settings.
    bool MeasureData(int moduleWidth, double ratio, const QString& data, double& length, double& height);
    // Height in mm of the human-readable line: module width x 0.5 + 1.0.
    static double CalcTextHeight(int moduleWidth) { return moduleWidth * 0.5 + 1.0; }
    // Drops the cached preview picture.
    void FreePreview();

    TGraphBarcode* GetParent() const { return m_pParent; }
    // The resolution CalcSymbolSize measures at.
    int GetDocumentDpi() const;
    // How often the preview picture was made (it is kept while picture, orientation and
    // printable flag stay).
    int GetPreviewBuildCount() const { return m_iPreviewBuilds; }

private:
    // The sample picture copied, turned green when not printable, turned for the orientation.
    void BuildPreview(int pictureId, std::uint8_t orientation, bool printable);
    // The caption box with the symbology's name and the word for "sample", centred in
    // the picture's area D; none when the box R is too narrow.
    void DrawCaption(TCanvas* canvas, TRect& dirty, const TRect& R, const TRect& D, bool printable);

    std::uint8_t m_PreviewOrientation = 0;  // orientation the preview was made for; 0 none
    TGraphBarcode* m_pParent;               // the owning barcode object
    TBitmap* m_pPreviewBitmap = nullptr;    // owned; null until first drawn
    int m_iPreviewResourceId = 0;           // picture of the cache; 0 none
    std::uint8_t m_PreviewPrintable = 0;    // the owner's printable flag when cached
    int m_iPreviewBuilds = 0;
};
