#pragma once
// The text object: a label object whose content comes from its data field (fixed
// text, typed-in value, formula, counter or database column) and whose font is a
// screen font or a font that lives in the printer ("$ZebraFont..." placeholder).
//
// The box is never sized freely: every change of content or font fits it to the
// text, so that it shows where the printer will put the ink. The font height is the
// height of the ink of one line, not the height of the font's character cell.
//
// Printer fonts become printer field commands; screen fonts are drawn here line by
// line into one-bit graphics that are downloaded and recalled.

#include "model/DataField.h"
#include "model/GraphAtom.h"
#include "platform/Canvas.h"
#include "tessmet/ZebraFontType.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// Alignment values of a text object; any other value places nothing along the text.
constexpr std::uint8_t kTextAlignLeft = 0;
constexpr std::uint8_t kTextAlignRight = 1;
constexpr std::uint8_t kTextAlignCenter = 6;

class TGraphText : public TGraphAtom, public TDataField {
public:
    explicit TGraphText(TLabelContext* owner);
    TGraphText(const TGraphText& other);
    TGraphText& operator=(const TGraphText& other);
    ~TGraphText() override;

    // Both bases read and write XML; each overload keeps its own meaning.
    using TDataField::LoadFromXml;
    using TDataField::SaveToXml;
    using TGraphAtom::LoadFromXml;
    using TGraphAtom::SaveToXml;

    // -- Virtual operations of the label object ------------------------------------
    // Across the text the tracking size snaps: to whole magnifications of a bitmap
    // font (rounding down), else to at least 1 mm.
    void SetTrackingWidth(double mm) override;
    void SetTrackingHeight(double mm) override;
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override;
    void DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom) override;
    bool OffersPropertiesDialog() const override;
    bool ShowPropertiesDialog() override;
    bool ShowPropertiesDialogPage(int page) override;
    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override;
    // Kind 3: the font size follows the tracking size across the text.
    void AdjustToSize(std::uint8_t kind) override;
    void SaveOwnXml(IXMLobjectType object) override;
    bool LoadOwnXml(IXMLNode object, const QString& fileVersion) override;
    void WriteZpl(TPrintJob* job, TZwPrinter* printer, int column) override;
    void AddSerialNrInfo(TPrintJob* job) override;
    void AddUserInputInfo(TPrintJob* job) override;
    bool GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                      QString& value1, QString& value2, QString& value3, QString& value4,
                      bool tracking) const override;
    void OnMouseEnter(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    void OnMouseLeave(TBitmap* bitmap, TRect& dirty, int x, int y, int scrollX, int scrollY, double zoom) override;
    TParseNode* GetParseNode() override;

    // -- Plain accessors (no refit) ------------------------------------------------
    QString GetFontName() const { return m_sFontName; }
    void StoreFontName(const QString& name) { m_sFontName = name; }
    double GetFontSize() const { return m_dFontSize; }
    void StoreFontSize(double mm) { m_dFontSize = mm; }
    double GetFontSizeX() const { return m_dFontSizeX; }
    void StoreFontSizeX(double mm) { m_dFontSizeX = mm; }
    bool GetBold() const { return m_bBold; }
    void SetBold(bool bold) { m_bBold = bold; }
    bool GetItalic() const { return m_bItalic; }
    void SetItalic(bool italic) { m_bItalic = italic; }
    std::uint8_t GetAlign() const { return m_Align; }
    void SetAlign(std::uint8_t align) { m_Align = align; }
    // 1 left to right, 2 top to bottom, 3 upside down, 4 bottom to top.
    std::uint8_t GetOrientation() const { return m_Orientation; }
    void StoreOrientation(std::uint8_t orientation) { m_Orientation = orientation; }
    bool GetFixedXY() const { return m_bFixedXY; }
    void SetFixedXY(bool fixed) { m_bFixedXY = fixed; }
    // Set while the object is edited in the label window's data entry box.
    bool IsEditing() const { return m_bEditing; }
    void SetEditing(bool editing) { m_bEditing = editing; }

    // -- Geometry (millimetres) ---------------------------------------------------
    // The corner where the first character of the first line starts.
    void GetTextOrigin(double& x, double& y) const;
    void GetTrackingTextOrigin(double& x, double& y) const;
    // Moves the box without resizing it so that its text origin lies at (x, y).
    void SetTextOrigin(double x, double y);
    // Extent along the text (the longest line) and across it (all lines).
    void GetTextExtent(double& along, double& across) const;
    void SetTextExtent(double along, double across);
    // Turns the text; the box keeps its top-left corner and its extents along and
    // across the text. No refit.
    void SetOrientation(std::uint8_t orientation);

    // -- Content and font setters that refit the box --------------------------------
    // Fits the box to the text as the data field shows it. With shift, the old
    // anchor of an aligned or centred text becomes the box's top or left edge (labels
    // converted from an older program version).
    void FitToText(const QString& text, bool shift = false);
    // Fits, then stores the text: counter start value, database value or data text.
    void SetData(const QString& text);
    // Counters only: stores the mask and fits to the start value.
    void SetMask(const QString& mask);
    void FitToData();
    // Formulas only: fits to the formula's last result.
    void UpdateCalculatedText();
    // Font height and width; a bitmap font snaps to its cell at the nearest
    // magnification (by height, or by width for SetFontSizeX).
    void SetFontSize(double mm);
    void SetFontSizeX(double mm);
    void SetFontName(const QString& name);
    // 0 normal, 1 italic, 2 bold, 3 bold italic.
    void SetFontStyle(int styleIndex);

    // -- Measuring and rendering (TextMeasure.cpp) ----------------------------------
    // The screen font that shows a font in the design view, with the bold and italic
    // it implies and the printer font id (zfNoPrinterFont for a screen font).
    static void GetScreenFont(const QString& fontName, QString& screenFont, bool& bold, bool& italic,
                              TZebraFontType& font);
    // Length and height of one line in a printer font in printer dots at the code, or
    // in design pixels at the zoom with toPixels. v and u: target height and width.
    TSize MeasurePrinterFont(const QString& text, TZebraFontType font, int dpiCode, double v, double u,
                             bool toPixels, double zoom) const;
    // The line's raw extent on the canvas (whose font is set) and its extent scaled
    // to the target height v.
    void MeasureOnCanvas(TCanvas* canvas, const QString& fontName, const QString& screenFont, const QString& text,
                         double v, double u, bool toPixels, double zoom, TSize& raw, TSize& scaled) const;
    // Length and height of one line in millimetres in the object's font, or with the
    // overrides (a name that is not empty, a style index other than -1, sizes above 0).
    void MeasureText(const QString& text, double& length, double& height, const QString& fontName = QString(),
                     int styleIndex = -1, double fontSize = 0.0, double fontSizeX = 0.0) const;
    // The block of a text of one or more lines (split as GetTextLines splits them): the
    // greatest line length and the height of the last line, in millimetres, with the
    // overrides of MeasureText; returns the number of lines. The lines are split once,
    // and a line that comes again is not measured again: a text of many lines costs
    // time in proportion to its length.
    int MeasureLines(const QString& text, double& length, double& lineHeight, const QString& fontName = QString(),
                     int styleIndex = -1) const;
    // The glyph ratios of a font from the program-wide cache.
    static void GetTextSizeInfo(const QString& fontName, double& topRatio, double& bodyRatio, double& bottomRatio,
                                double& capitalERatio, std::uint8_t& bottomChar, std::uint8_t& topChar);
    // Start P and end Q of a full-length line in the rectangle for the orientation.
    void GetTextAxis(const TRect& rect, TPoint& p, TPoint& q, int& length) const;
    // Draws line lineNumber (from 1) into the bitmap with the canvas's font and
    // colours, crops it to the font's ink band, turns it and gives where it goes.
    // cells (optional) receives each character's cell in the turned bitmap.
    // Scaled lines (not rawSize) are rendered within pixelBudget pixels: a line that
    // would need more is rendered at a smaller font size and stretched into the same
    // place, and one that does not fit at any size leaves the bitmap empty. A rawSize
    // line beyond the bitmap limits throws EOutOfResources.
    void RenderLine(TBitmap* bitmap, int lineNumber, const QString& line, const QString& fontName,
                    const QString& screenFont, TZebraFontType font, double v, double u, double zoom, const TPoint& p,
                    const TPoint& q, TRect& dest, std::vector<TRect>* cells, bool jobRotated, bool rawSize,
                    qint64 pixelBudget = kMaxLinePixels) const;
    // The largest pixel budget of a rendered line (64 MB at 32 bits), and the budget of
    // a line drawn into a design-view bitmap: four times the bitmap's pixels, at least
    // 2^20 and at most kMaxLinePixels. Only the part of a line inside the bitmap shows,
    // so its resolution need not grow with the object.
    static constexpr qint64 kMaxLinePixels = qint64(1) << 24;
    static qint64 DesignLineBudget(const TBitmap& target);

    // The printer code last written for a screen-font text in a label column.
    QString GetColumnCache(int column) const;

    // -- What the printer prints (GraphTextZpl.cpp) ---------------------------------
    // The code page conversion of the field data in a printer font; 0 for a screen
    // font, which the program draws (every character prints as shown).
    int GetFieldConversion() const;
    // The characters of the current text that its printer font prints otherwise (as
    // "?" or a stand-in), each once; empty when the text prints as it shows.
    QString GetUnprintableCharacters() const;

private:
    // The content the setters refit to: data text, counter start value or database text.
    QString CurrentContent() const;
    bool IsBitmapFont() const;
    // The resolution code the text is sized and measured at: its label's "defaultdpi",
    // the program's current one for a text without a label.
    int LabelDpiCode() const;
    // Lines of the current text and the share of a line height the box spans across them.
    double LineFactor() const;
    double SnapAcross(double mm) const;
    // Database, formula and counter texts may differ from one label of a job to the next.
    bool ChangesPerLabel() const { return IsDatabaseField() || IsFormulaField() || IsSerialNumberField(); }
    void WritePrinterFontZpl(TPrintJob* job, TZwPrinter* printer, int column, QString& trace);
    void WriteScreenFontZpl(TPrintJob* job, TZwPrinter* printer, int column, QString& trace);
    // The text as its printer font gets it: font H prints capitals only.
    QString PrinterFontText(const QString& text) const;
    // The job's warning about the characters of text (as the font gets it) that the
    // printer font cannot print, with the way out: a screen font, or a Cyrillic printer
    // font where that prints the whole text and the printer holds one.
    void AddUnprintableWarning(TPrintJob* job, const TZwPrinter& printer, const QString& text,
                               const QString& missing) const;

    // The pieces of Draw (GraphTextDraw.cpp). A line's look in the design view: the
    // screen font that shows the font, target height v and width u in pixels, the
    // zoom and the text axis from P to Q.
    struct TLineStyle {
        QString screen;
        TZebraFontType font = zfNoPrinterFont;
        int v = 0;
        int u = 0;
        double zoom = 1.0;
        TPoint P;
        TPoint Q;
    };
    // The text in the box (canvas font set up from the object's font alone). Each adds
    // where its lines went to dirty: a line may reach beyond the box.
    void DrawContent(TBitmap* bitmap, const TRect& inner, double zoom, TRect& dirty);
    // A counter: the mask's counting positions in blue, its fixed characters in base.
    void DrawCounterText(TBitmap* bitmap, const TLineStyle& style, TColor base, TRect& dirty);
    // Every other text (the lines of text), line by line in one colour; lines out of
    // view are skipped.
    void DrawTextLines(TBitmap* bitmap, const TLineStyle& style, const QString& text, TColor color, TRect& dirty);
    // The pair of triangles inside the frame that shows the alignment.
    void DrawAlignmentMarkers(TBitmap* bitmap, const TRect& outer, TColor color) const;

    QString m_sFontName;
    // Printer code of a screen-font text per label column (1, 2, ...), for the labels
    // after the first of a job whose content does not change.
    std::map<int, QString> m_ColumnCache;
    double m_dFontSize = 0.0;
    double m_dFontSizeX = 0.0;
    bool m_bBold = false;
    bool m_bItalic = false;
    std::uint8_t m_Align = kTextAlignLeft;
    std::uint8_t m_Orientation = 1;
    bool m_bFixedXY = true;
    bool m_bEditing = false;
};
