#include "model/TextMeasure.h"

#include "core/CodePages.h"
#include "core/FontStyles.h"
#include "core/Services.h"
#include "core/Units.h"
#include "model/DrawHelpers.h"
#include "model/GraphText.h"
#include "model/TextSizeInfoHelper.h"
#include "model/ZebraFonts.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "tessmet/Tessmet.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

// One bitmap font at one resolution, in dots at magnification 1.
struct TZebraFontMetric {
    bool defined;
    int height;
    int width;
    int gap;
    int baseline;
};

constexpr int kFontCount = 19;
constexpr int kCodeCount = 4;

constexpr TZebraFontMetric kFont0{false, 15, 12, -1, -1};
constexpr TZebraFontMetric kFontA{true, 9, 5, 1, 7};
constexpr TZebraFontMetric kFontB{true, 11, 7, 2, 11};
constexpr TZebraFontMetric kFontD{true, 18, 10, 2, 14};
constexpr TZebraFontMetric kFontF{true, 26, 13, 3, 21};
constexpr TZebraFontMetric kFontG{true, 60, 40, 8, 48};
constexpr TZebraFontMetric kFontGS{false, 24, 24, 24, 24};
constexpr TZebraFontMetric kKitFont{false, 0, 0, 0, 0};
// Fonts E and H have cells of their own per resolution.
constexpr TZebraFontMetric kFontE[kCodeCount]{
    {true, 21, 10, 5, 21}, {true, 28, 15, 5, 23}, {true, 42, 20, 7, 35}, {true, 42, 20, 7, 35}};
constexpr TZebraFontMetric kFontH[kCodeCount]{
    {true, 17, 11, 4, 17}, {true, 21, 13, 4, 21}, {true, 34, 22, 5, 34}, {true, 34, 22, 5, 34}};

// Codes outside 0..3 read as 300 dpi, like everywhere else.
int TableCode(int dpiCode) { return dpiCode >= 0 && dpiCode < kCodeCount ? dpiCode : 2; }

const TZebraFontMetric* FindMetric(TZebraFontType font, int dpiCode)
{
    const int code = TableCode(dpiCode);
    switch (font) {
    case zfFont0: return &kFont0;
    case zfFontA: return &kFontA;
    case zfFontB: return &kFontB;
    case zfFontD: return &kFontD;
    case zfFontE: return &kFontE[code];
    case zfFontF: return &kFontF;
    case zfFontG: return &kFontG;
    case zfFontH: return &kFontH[code];
    case zfFontGS: return &kFontGS;
    default: return int(font) < kFontCount ? &kKitFont : nullptr;
    }
}

// Dots per millimetre of the bitmap-font cells at a resolution code.
double CellDotsPerMm(int dpiCode) { return ResolutionIndexToDpi(std::uint8_t(TableCode(dpiCode))) * 0.04; }

// Truncation towards zero of a value that is a whole number in exact arithmetic but
// may land a hair below it in floating point (v / h * h, size / k * k).
constexpr double kEpsilon = 1e-9;
int Trunc(double x) { return TruncToCoordinate(x >= 0.0 ? std::floor(x + kEpsilon) : std::ceil(x - kEpsilon)); }

int Half(int d) { return d / 2; }  // C++ division truncates towards zero

// The line as the printer gets it: font H knows only capitals.
QString PrinterLine(const QString& line, TZebraFontType font) { return font == zfFontH ? line.toUpper() : line; }

// Lines up to this length have each character's cell measured as the difference of
// two prefixes (exact for every font); longer ones character by character.
constexpr qsizetype kExactCellChars = 256;

bool LineFitsBudget(const TSize& raw, qint64 budget)
{
    return raw.cx <= TBitmap::kMaxSide && raw.cy <= TBitmap::kMaxSide &&
           qint64(std::max(raw.cx, 0)) * qint64(std::max(raw.cy, 0)) <= budget;
}

// Lowers the canvas's font size until the line fits the budget; raw becomes the line's
// extent at the new size. False when even the smallest size does not fit.
bool ShrinkToBudget(TCanvas* canvas, const QString& text, TSize& raw, qint64 budget)
{
    for (int round = 0; round < 64 && !LineFitsBudget(raw, budget); ++round) {
        const int height = canvas->Font.Height;
        const int magnitude = std::abs(height);
        if (magnitude <= 1)
            return false;
        const double area = double(std::max(raw.cx, 1)) * double(std::max(raw.cy, 1));
        double f = std::sqrt(double(budget) / area);
        f = std::min(f, double(TBitmap::kMaxSide) / std::max(raw.cx, 1));
        f = std::min(f, double(TBitmap::kMaxSide) / std::max(raw.cy, 1));
        int next = int(std::floor(magnitude * std::min(f, 1.0) * 0.95));
        next = std::clamp(next, 1, magnitude - 1);
        canvas->Font.Height = height < 0 ? -next : next;
        raw = canvas->TextExtent(text);
    }
    return LineFitsBudget(raw, budget);
}

}  // namespace

int CurrentDpiCode()
{
    const TProgramServices* services = Services();
    return services ? services->GetDpiCode(false) : 2;
}

bool IsZebraBitmapFontDefined(TZebraFontType font, int dpiCode)
{
    const TZebraFontMetric* metric = FindMetric(font, dpiCode);
    return metric && metric->defined;
}

bool IsZebraBitmapFontDefined(TZebraFontType font) { return IsZebraBitmapFontDefined(font, CurrentDpiCode()); }

int CalcZebraFontMagnification(TZebraFontType font, int dpiCode, double sizeMm, int dimension, int rounding)
{
    const TZebraFontMetric* metric = FindMetric(font, dpiCode);
    if (!metric || !metric->defined)
        return -1;
    const int base = dimension == zdHeight ? metric->height : dimension == zdWidth ? metric->width : 0;
    if (base == 0)
        return -1;
    double f = sizeMm * CellDotsPerMm(dpiCode) / base;
    if (!(f >= 1.0))  // NaN too
        f = 1.0;
    if (f > 10.0)
        f = 10.0;
    // A size made from a cell (cell / k) comes back as f within rounding noise: it
    // must give that same magnification in every mode.
    switch (rounding) {
    case zrDown: return int(std::floor(f + kEpsilon));
    case zrUp: return int(std::ceil(f - kEpsilon));
    default: return int(RoundTo(f, 0));
    }
}

void GetZebraFontMetrics(TZebraFontType font, int dpiCode, int heightMagnification, int widthMagnification,
                         double& height, double& width, double& gap, double& baseline)
{
    height = width = gap = baseline = -1.0;
    const TZebraFontMetric* metric = FindMetric(font, dpiCode);
    if (!metric)
        return;
    const double k = CellDotsPerMm(dpiCode);
    height = metric->height * heightMagnification / k;
    width = metric->width * widthMagnification / k;
    gap = metric->gap * widthMagnification / k;
    baseline = metric->baseline * heightMagnification / k;
}

int GetZebraFontHeightDots(TZebraFontType font, int dpiCode, int magnification)
{
    const TZebraFontMetric* metric = FindMetric(font, dpiCode);
    return metric && metric->defined ? metric->height * magnification : 1;
}

int GetZebraFontWidthDots(TZebraFontType font, int dpiCode, int magnification)
{
    const TZebraFontMetric* metric = FindMetric(font, dpiCode);
    return metric && metric->defined ? metric->width * magnification : 1;
}

TTextSizeInfoHelper* GetTextSizeInfoHelper()
{
    // Made once, on first use (it needs the font system), and kept for the whole run.
    static TTextSizeInfoHelper helper;
    return &helper;
}

// ---------------------------------------------------------------------------------
// Measuring

namespace {

// 1 / body ratio of a screen font: the cell height that makes the ink one unit high.
double InkScale(const QString& screenFont)
{
    double top = 0.0, body = 0.0, bottom = 0.0;
    GetTextSizeInfoHelper()->GetVerticalRatios(screenFont, top, body, bottom);
    return body > 0.0 ? 1.0 / body : 1.0;
}

// Length and height of one line in a printer font at the sizes H and W (mm).
TSize MeasurePrinterFontSized(const QString& text, TZebraFontType font, int dpiCode, double H, double W, double v,
                              double u, bool toPixels, double zoom)
{
    TSize size;
    const int dpi = ResolutionIndexToDpi(std::uint8_t(TableCode(dpiCode)));
    if (IsZebraBitmapFontDefined(font, dpiCode)) {
        const TZebraFontMetric* metric = FindMetric(font, dpiCode);
        const int mh = CalcZebraFontMagnification(font, dpiCode, H, zdHeight, zrNearest);
        const int mw = CalcZebraFontMagnification(font, dpiCode, W, zdWidth, zrNearest);
        const int n = int(text.size());
        const int length = mw * (metric->width * n + metric->gap * std::max(n - 1, 0));
        size.cx = length;
        size.cy = metric->height * mh;
        if (toPixels) {
            size.cx = MmToDesignPixels(ConvertDotsToMm(length, dpi), zoom, 0);
            size.cy = Trunc(v);
        }
    } else if (FontSize_FontKnown(font)) {
        const int hd = MmToDots(H * 0.82, dpi);
        int wd = MmToDots(W * 0.82, dpi);
        if (wd == 0)
            wd = hd;
        if (wd == 0)
            wd = 1;
        const TCodePage codePage =
            (font == zfCyrillicUN || font == zfCyrillicCGT) ? TCodePage::Cp1251 : TCodePage::Cp1252;
        const QByteArray bytes = EncodeCodePage(text, codePage);
        const int len = FontSize_CalcTextLength(bytes.constData(), font, wd);
        if (toPixels) {
            size.cx = MmToDesignPixels(ConvertDotsToMm(len, dpi), zoom, 0);
        } else {
            const double uu = u == 0.0 ? v : u;
            size.cx = Trunc(len * (uu * 0.82 / wd));
        }
        size.cy = Trunc(v);
    }
    return size;
}

void MeasureOnCanvasSized(TCanvas* canvas, const QString& fontName, const QString& screenFont, const QString& text,
                          int dpiCode, double H, double W, double v, double u, bool toPixels, double zoom,
                          TSize& raw, TSize& scaled)
{
    raw = canvas->TextExtent(text);
    scaled = raw;
    if (raw.cy == 0)
        return;
    const double k = v / raw.cy;
    const double s = InkScale(screenFont);
    if (fontName == screenFont) {
        // A screen font: the text's proportion at cell height 100, in a cell enlarged
        // by 1 / body so that its ink is v high.
        const int saved = canvas->Font.Height;
        canvas->Font.Height = 100;
        const TSize e = canvas->TextExtent(text);
        canvas->Font.Height = saved;
        if (raw.cx > 0 && e.cy > 0) {
            const double proportion = (double(e.cx) / e.cy) / (double(raw.cx) / raw.cy);
            scaled.cx = Trunc(raw.cx * k * proportion * s);
        } else {
            scaled.cx = 0;
        }
        scaled.cy = Trunc(raw.cy * k);
        return;
    }
    const TZebraFontType font = ZebraFontNameToType(fontName);
    const TSize p = MeasurePrinterFontSized(text, font, dpiCode, H, W, v, u, toPixels, zoom);
    if (IsZebraBitmapFontDefined(font, dpiCode)) {
        // The printer's dot matrix decides the length; the screen font only shows it.
        scaled.cy = Trunc(raw.cy * k);
        scaled.cx = p.cy > 0 ? Trunc(double(p.cx) / p.cy * scaled.cy) : 0;
    } else {
        scaled = p;
    }
}

}  // namespace

void TGraphText::GetScreenFont(const QString& fontName, QString& screenFont, bool& bold, bool& italic,
                               TZebraFontType& font)
{
    bold = false;
    italic = false;
    if (!IsZebraFontName(fontName)) {
        screenFont = fontName;
        font = zfNoPrinterFont;
        return;
    }
    font = ZebraFontNameToType(fontName);
    switch (font) {
    case zfFont0:
        screenFont = GetPreviewFontTriumvirateCondensed();
        bold = true;
        break;
    case zfFontA:
    case zfFontB:
    case zfFontD:
        screenFont = GetPreviewFontFixedsys();
        break;
    case zfTriumvirate:
    case zfTriumvirateItalic:
    case zfTriumvirateBold:
    case zfTriumvirateBoldItalic:
        screenFont = GetPreviewFontTriumvirate();
        bold = font == zfTriumvirateBold || font == zfTriumvirateBoldItalic;
        italic = font == zfTriumvirateItalic || font == zfTriumvirateBoldItalic;
        break;
    case zfUnivers:
    case zfUniversItalic:
    case zfUniversBold:
    case zfUniversBoldItalic:
        screenFont = GetPreviewFontUnivers();
        bold = font == zfUniversBold || font == zfUniversBoldItalic;
        italic = font == zfUniversItalic || font == zfUniversBoldItalic;
        break;
    case zfCyrillicUN:
        screenFont = GetPreviewFontUnivers();
        bold = true;
        break;
    case zfCyrillicCGT:
        screenFont = GetPreviewFontTimes();
        bold = true;
        break;
    default:  // E to GS and unknown placeholders
        screenFont = GetPreviewFontCourier();
        break;
    }
}

TSize TGraphText::MeasurePrinterFont(const QString& text, TZebraFontType font, int dpiCode, double v, double u,
                                     bool toPixels, double zoom) const
{
    return MeasurePrinterFontSized(text, font, dpiCode, m_dFontSize, m_dFontSizeX, v, u, toPixels, zoom);
}

void TGraphText::MeasureOnCanvas(TCanvas* canvas, const QString& fontName, const QString& screenFont,
                                 const QString& text, double v, double u, bool toPixels, double zoom, TSize& raw,
                                 TSize& scaled) const
{
    MeasureOnCanvasSized(canvas, fontName, screenFont, text, LabelDpiCode(), m_dFontSize, m_dFontSizeX, v, u,
                         toPixels, zoom, raw, scaled);
}

void TGraphText::MeasureText(const QString& text, double& length, double& height, const QString& fontName,
                             int styleIndex, double fontSize, double fontSizeX) const
{
    const QString name = fontName.isEmpty() ? m_sFontName : fontName;
    const double H = fontSize > 0.0 ? fontSize : m_dFontSize;
    const double W = fontSizeX > 0.0 ? fontSizeX : m_dFontSizeX;
    int style = styleIndex;
    if (style == -1)
        GetFontStyleIndex(m_bBold, m_bItalic, style);

    QString screen;
    bool bold = false, italic = false;
    // A printer font needs no screen font to be measured (and finding one costs a
    // search of the installed fonts).
    TZebraFontType font = IsZebraFontName(name) ? ZebraFontNameToType(name) : zfNoPrinterFont;
    if (font == zfNoPrinterFont)
        GetScreenFont(name, screen, bold, italic, font);
    const int dpiCode = LabelDpiCode();
    int px = 100;
    if (font == zfNoPrinterFont)
        GetFontStyleFlags(style, bold, italic);
    else if (!IsZebraBitmapFontDefined(font, dpiCode))
        px = std::max(1, MmToDots(H * 0.82, ResolutionIndexToDpi(std::uint8_t(dpiCode))));

    const double v = px;
    const double u = H != 0.0 ? px / H * W : 0.0;
    TSize raw, scaled;
    if (font != zfNoPrinterFont) {
        // The printer's own metrics decide a printer font's size; the screen font would
        // only give the cell height v back, so the text is not shaped at all.
        scaled = MeasurePrinterFontSized(text, font, dpiCode, H, W, v, u, false, 1.0);
        if (IsZebraBitmapFontDefined(font, dpiCode)) {
            const TSize p = scaled;
            scaled.cy = Trunc(v);
            scaled.cx = p.cy > 0 ? Trunc(double(p.cx) / p.cy * scaled.cy) : 0;
        }
    } else {
        TBitmap work;
        TCanvas* canvas = work.Canvas();
        canvas->Font.Name = screen;
        canvas->Font.Style = MakeFontStyles(bold, italic);
        canvas->Font.Height = px;
        MeasureOnCanvasSized(canvas, name, screen, text, dpiCode, H, W, v, u, false, 1.0, raw, scaled);
    }
    if (scaled.cx <= 0 || scaled.cy <= 0) {
        length = 0.0;
        height = H;
        return;
    }
    height = scaled.cy * H / px;
    length = scaled.cx * H / scaled.cy;
}

int TGraphText::MeasureLines(const QString& text, double& length, double& lineHeight, const QString& fontName,
                             int styleIndex) const
{
    const QStringList lines = GetTextLines(text);
    length = 0.0;
    lineHeight = 0.0;
    QHash<QString, std::pair<double, double>> measured;
    for (const QString& line : lines) {
        auto it = measured.constFind(line);
        if (it == measured.constEnd()) {
            double w = 0.0, h = 0.0;
            MeasureText(line, w, h, fontName, styleIndex);
            it = measured.insert(line, {w, h});
        }
        length = std::max(length, it->first);
        lineHeight = it->second;
    }
    return int(lines.size());
}

void TGraphText::GetTextSizeInfo(const QString& fontName, double& topRatio, double& bodyRatio, double& bottomRatio,
                                 double& capitalERatio, std::uint8_t& bottomChar, std::uint8_t& topChar)
{
    GetTextSizeInfoHelper()->GetTextSizeInfo(fontName, topRatio, bodyRatio, bottomRatio, capitalERatio, bottomChar,
                                             topChar);
}

qint64 TGraphText::DesignLineBudget(const TBitmap& target)
{
    const qint64 pixels = qint64(std::max(target.Width(), 0)) * qint64(std::max(target.Height(), 0));
    return std::clamp<qint64>(4 * pixels, qint64(1) << 20, kMaxLinePixels);
}

void TGraphText::GetTextAxis(const TRect& rect, TPoint& p, TPoint& q, int& length) const
{
    switch (m_Orientation) {
    case 1:
        p = TPoint(rect.left, rect.top);
        q = TPoint(rect.right, rect.top);
        length = std::abs(rect.right - rect.left);
        break;
    case 2:
        p = TPoint(rect.right, rect.top);
        q = TPoint(rect.right, rect.bottom);
        length = std::abs(rect.bottom - rect.top);
        break;
    case 3:
        p = TPoint(rect.right, rect.bottom);
        q = TPoint(rect.left, rect.bottom);
        length = std::abs(rect.left - rect.right);
        break;
    case 4:
        p = TPoint(rect.left, rect.bottom);
        q = TPoint(rect.left, rect.top);
        length = std::abs(rect.top - rect.bottom);
        break;
    default:
        length = 0;
        break;
    }
}

// ---------------------------------------------------------------------------------
// Rendering one line

void TGraphText::RenderLine(TBitmap* bitmap, int lineNumber, const QString& line, const QString& fontName,
                            const QString& screenFont, TZebraFontType font, double v, double u, double zoom,
                            const TPoint& p, const TPoint& q, TRect& dest, std::vector<TRect>* cells, bool jobRotated,
                            bool rawSize, qint64 pixelBudget) const
{
    TV_ASSERT(bitmap, "bitmap");
    const QString text = PrinterLine(line, font);
    TCanvas* canvas = bitmap->Canvas();

    TSize raw, scaled;
    MeasureOnCanvas(canvas, fontName, screenFont, text, v, u, true, zoom, raw, scaled);
    if (rawSize)
        scaled = raw;
    const int cx = scaled.cx;
    const int cy = scaled.cy;

    // The design view renders a line within a fixed pixel budget: a line that would
    // need more is rendered at a smaller font size and stretched into the same place
    // (coarser, but where the ink lies stays). A line that does not fit even at the
    // smallest size is left out. The printer's pictures are made at their true size;
    // one beyond the bitmap limits throws EOutOfResources.
    const int savedHeight = canvas->Font.Height;
    bool drawn = true;
    const qint64 budget = std::clamp<qint64>(pixelBudget, 1, kMaxLinePixels);
    if (!rawSize && !LineFitsBudget(raw, budget))
        drawn = ShrinkToBudget(canvas, text, raw, budget);

    std::vector<int> widths;
    if (cells && drawn) {
        if (text.size() <= kExactCellChars) {
            int before = 0;
            for (int i = 1; i <= int(text.size()); ++i) {
                const int now = canvas->TextExtent(text.left(i)).cx;
                widths.push_back(now - before);
                before = now;
            }
        } else {
            // Measuring every prefix costs the square of the length: a longer line takes
            // its characters one by one.
            for (const QChar c : text)
                widths.push_back(canvas->TextExtent(QString(c)).cx);
        }
    }

    double top = 0.0, body = 0.0, bottom = 0.0;
    GetTextSizeInfoHelper()->GetVerticalRatios(screenFont, top, body, bottom);
    if (drawn) {
        bitmap->SetSize(raw.cx, raw.cy);
        canvas->TextOut(0, 0, text);
    } else {
        bitmap->SetSize(0, 0);
    }
    canvas->Font.Height = savedHeight;

    // Crop to the ink band of the font.
    if (!bitmap->Empty() && body > 0.0) {
        const int r0 = Trunc(raw.cy * top);
        const int r1 = std::min(raw.cy, Trunc(raw.cy * (top + body) + 1.0));
        const int band = int(std::ceil(raw.cy * body - kEpsilon));
        if (band > 0 && r1 > r0) {
            const TCopyMode saved = canvas->CopyMode;
            canvas->CopyMode = cmSrcCopy;
            canvas->CopyRect(TRect(0, 0, raw.cx, band), canvas, TRect(0, r0, raw.cx, r1));
            canvas->CopyMode = saved;
            bitmap->SetHeight(band);
        }
    }

    int state = m_Orientation;
    if (jobRotated) {
        switch (m_Orientation) {
        case 1: state = 4; break;
        case 2: state = 1; break;
        case 3: state = 2; break;
        case 4: state = 3; break;
        default: break;
        }
    }
    if (!bitmap->Empty()) {
        if (state == 2)
            RotateBitmap90(bitmap);
        else if (state == 3)
            RotateBitmap180(bitmap);
        else if (state == 4)
            RotateBitmap270(bitmap);
    }

    // In 128 bits: many lines of a large font at a large spacing overflow 64.
    constexpr __int128 kFar = kMaxUnitCoordinate;
    const int step = int(std::clamp(__int128(lineNumber - 1) * cy * GetLineSpacing() / 100, -kFar, kFar));
    const bool horizontalState = state == 1 || state == 3;
    int s = horizontalState ? p.x : p.y;  // any other alignment
    if (!jobRotated) {
        switch (state) {
        case 1:
            if (m_Align == kTextAlignLeft)
                s = p.x;
            else if (m_Align == kTextAlignRight)
                s = q.x - cx;
            else if (m_Align == kTextAlignCenter)
                s = p.x + Half(q.x - p.x - cx);
            dest = TRect(s, p.y + step, s + cx, p.y + step + cy);
            break;
        case 2:
            if (m_Align == kTextAlignLeft)
                s = p.y;
            else if (m_Align == kTextAlignRight)
                s = q.y - cx;
            else if (m_Align == kTextAlignCenter)
                s = p.y + Half(q.y - p.y - cx);
            dest = TRect(p.x - step - cy, s, p.x - step, s + cx);
            break;
        case 3:
            if (m_Align == kTextAlignLeft)
                s = p.x - cx;
            else if (m_Align == kTextAlignRight)
                s = q.x;
            else if (m_Align == kTextAlignCenter)
                s = q.x + Half(p.x - q.x - cx);
            dest = TRect(s, p.y - step - cy, s + cx, p.y - step);
            break;
        case 4:
            if (m_Align == kTextAlignLeft)
                s = p.y;
            else if (m_Align == kTextAlignRight)
                s = q.y + cx;
            else if (m_Align == kTextAlignCenter)
                s = p.y - Half(p.y - q.y - cx);
            dest = TRect(p.x + step, s - cx, p.x + step + cy, s);
            break;
        default:
            dest = TRect();
            break;
        }
    } else {
        // The box is (0, 0, W, H) in dots; the job prints the label turned a quarter.
        const int W = std::max(p.x, q.x);
        const int H = std::max(p.y, q.y);
        auto pick = [this, &s](int left, int right, int centre) {
            if (m_Align == kTextAlignLeft)
                s = left;
            else if (m_Align == kTextAlignRight)
                s = right;
            else if (m_Align == kTextAlignCenter)
                s = centre;
        };
        switch (m_Orientation) {
        case 1:
            pick(W - cx, 0, Half(W - cx));
            dest = TRect(step, s, step + cy, s + cx);
            break;
        case 2:
            pick(0, H - cx, Half(H - cx));
            dest = TRect(s, step, s + cx, step + cy);
            break;
        case 3:
            pick(0, W - cx, W - Half(W + cx));
            dest = TRect(H - step - cy, s, H - step, s + cx);
            break;
        case 4:
            pick(H - cx, 0, Half(H - cx));
            dest = TRect(s, -step - cy, s + cx, -step);
            break;
        default:
            dest = TRect();
            break;
        }
    }

    if (cells) {
        cells->clear();
        const int n = int(widths.size());
        int total = 0;
        for (const int w : widths)
            total += w;
        int before = 0;
        for (int i = 0; i < n; ++i) {
            const int w = widths[std::size_t(i)];
            const int after = total - before - w;
            switch (state) {
            case 2: cells->emplace_back(0, before, cy, before + w); break;
            case 3: cells->emplace_back(after, 0, after + w, cy); break;
            case 4: cells->emplace_back(0, after, cy, after + w); break;
            default: cells->emplace_back(before, 0, before + w, cy); break;
            }
            before += w;
        }
    }
}
