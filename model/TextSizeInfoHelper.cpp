#include "model/TextSizeInfoHelper.h"

#include "core/CodePages.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace {

// Cell height in pixels at which a screen font is measured.
constexpr int kMeasureCellHeight = 100;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 254;
constexpr std::uint8_t kCapitalE = 69;

// True when any of the first width pixels of the 1-bit row is ink (a 0 bit). The
// padding bits after the last pixel do not count, whatever they hold.
bool RowHasInk(const std::uint8_t* row, int width)
{
    const int fullBytes = width / 8;
    for (int i = 0; i < fullBytes; ++i)
        if (row[i] != 0xFF)
            return true;
    const int rest = width % 8;
    if (rest) {
        const std::uint8_t used = std::uint8_t(0xFF << (8 - rest));
        if ((row[fullBytes] & used) != used)
            return true;
    }
    return false;
}

}  // namespace

TTextSizeInfo::TTextSizeInfo(const QString& fontName, double topRatio, double bodyRatio, double bottomRatio,
                             double capitalERatio, std::uint8_t bottomChar, std::uint8_t topChar)
    : m_FontName(fontName),
      m_TopRatio(topRatio),
      m_BodyRatio(bodyRatio),
      m_BottomRatio(bottomRatio),
      m_CapitalERatio(capitalERatio),
      m_BottomChar(bottomChar),
      m_TopChar(topChar)
{
}

TTextSizeInfoHelper::TTextSizeInfoHelper()
{
    // Font 0 and the Triumvirate kit share one set of ratios, the Univers kit another;
    // they are known from the printer's fonts and never measured.
    for (const char* name : {"$ZebraFont0$", "$ZebraFont_TRIN$", "$ZebraFont_TRII$", "$ZebraFont_TRIB$",
                             "$ZebraFont_TRIJ$"})
        m_rows.emplace_back(QString::fromLatin1(name), 0.0, 0.9797, 0.0202, 0.5656, 123, 197);
    for (const char* name : {"$ZebraFont_UNIN$", "$ZebraFont_UNII$", "$ZebraFont_UNIB$", "$ZebraFont_UNIJ$"})
        m_rows.emplace_back(QString::fromLatin1(name), 0.0, 0.99, 0.01, 0.6, 124, 197);
}

int TTextSizeInfoHelper::Find(const QString& fontName) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].GetFontName() == fontName)
            return int(i);
    return -1;
}

void TTextSizeInfoHelper::GetTextSizeInfo(const QString& fontName, double& topRatio, double& bodyRatio,
                                          double& bottomRatio, double& capitalERatio, std::uint8_t& bottomChar,
                                          std::uint8_t& topChar)
{
    const int index = Find(fontName);
    if (index >= 0) {
        const TTextSizeInfo& row = m_rows[std::size_t(index)];
        topRatio = row.GetTopRatio();
        bodyRatio = row.GetBodyRatio();
        bottomRatio = row.GetBottomRatio();
        capitalERatio = row.GetCapitalERatio();
        bottomChar = row.GetBottomChar();
        topChar = row.GetTopChar();
        return;
    }
    MeasureFont(fontName, topRatio, bodyRatio, bottomRatio, capitalERatio, bottomChar, topChar);
    m_rows.emplace_back(fontName, topRatio, bodyRatio, bottomRatio, capitalERatio, bottomChar, topChar);
}

void TTextSizeInfoHelper::GetVerticalRatios(const QString& fontName, double& topRatio, double& bodyRatio,
                                            double& bottomRatio)
{
    double capitalE = 0.0;
    std::uint8_t bottomChar = 32;
    std::uint8_t topChar = 32;
    GetTextSizeInfo(fontName, topRatio, bodyRatio, bottomRatio, capitalE, bottomChar, topChar);
}

void TTextSizeInfoHelper::MeasureFont(const QString& fontName, double& topRatio, double& bodyRatio,
                                      double& bottomRatio, double& capitalERatio, std::uint8_t& bottomChar,
                                      std::uint8_t& topChar) const
{
    // The canvas keeps its defaults (black text on a white brush) and never antialiases,
    // so a glyph's ink is the same on every run. A name no installed font has is drawn
    // in the font fontconfig puts in its place.
    const auto drawChar = [&fontName](std::uint8_t code, TBitmap& bitmap) {
        TCanvas* canvas = bitmap.Canvas();
        canvas->Font.Name = fontName;
        canvas->Font.Height = kMeasureCellHeight;
        const QString text(CodePageToChar(TCodePage::Cp1252, code));
        const TSize extent = canvas->TextExtent(text);
        bitmap.SetSize(extent.cx, extent.cy);
        canvas->TextOut(0, 0, text);
        return true;
    };
    MeasureGlyphs(drawChar, topRatio, bodyRatio, bottomRatio, capitalERatio, bottomChar, topChar);
}

void TTextSizeInfoHelper::MeasureGlyphs(const TDrawCharFunc& drawChar, double& topRatio, double& bodyRatio,
                                        double& bottomRatio, double& capitalERatio, std::uint8_t& bottomChar,
                                        std::uint8_t& topChar)
{
    topRatio = 1.0;
    bottomRatio = 1.0;
    bottomChar = 32;
    topChar = 32;
    capitalERatio = 0.0;

    TBitmap bitmap;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const std::uint8_t c = std::uint8_t(code);
        if (!drawChar(c, bitmap))
            continue;
        double top = 0.0;
        double body = 0.0;
        double bottom = 0.0;
        if (!ScanInkRows(bitmap, top, body, bottom))
            continue;
        if (c == kCapitalE)
            capitalERatio = body;
        // Strictly smaller: on a tie the earlier code stays.
        if (top < topRatio) {
            topRatio = top;
            topChar = c;
        }
        if (bottom < bottomRatio) {
            bottomRatio = bottom;
            bottomChar = c;
        }
    }
    bodyRatio = 1.0 - topRatio - bottomRatio;
}

bool TTextSizeInfoHelper::ScanInkRows(TBitmap& bitmap, double& topRatio, double& bodyRatio, double& bottomRatio)
{
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    if (w <= 0 || h <= 0)
        return false;
    bitmap.SetPixelFormat(pf1bit);

    int t = 0;
    while (t < h && !RowHasInk(bitmap.ScanLine(t), w))
        ++t;
    if (t == h)
        return false;
    int b = h - 1;
    while (b > t && !RowHasInk(bitmap.ScanLine(b), w))
        --b;

    topRatio = double(t) / h;
    bottomRatio = double(h - b) / h;
    bodyRatio = 1.0 - topRatio - bottomRatio;
    return true;
}
