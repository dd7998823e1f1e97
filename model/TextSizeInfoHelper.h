#pragma once
// Vertical glyph ratios per font name. A text object fits its text by the height of
// the ink, not of the font's character cell, so it needs to know which share of the
// cell lies above the highest ink of any character, which share below the lowest ink,
// and which share the capital "E" covers. The printer font placeholders of font 0 and
// of the Triumvirate and Univers kits have fixed rows; every other name is measured
// the first time it is asked for and kept for the rest of the run.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TBitmap;

// One font's vertical glyph ratios (shares of the cell height).
class TTextSizeInfo {
public:
    // Empty name, all ratios 0, both characters 32.
    TTextSizeInfo() = default;
    TTextSizeInfo(const QString& fontName, double topRatio, double bodyRatio, double bottomRatio,
                  double capitalERatio, std::uint8_t bottomChar, std::uint8_t topChar);
    TTextSizeInfo(const TTextSizeInfo& other) = default;
    TTextSizeInfo& operator=(const TTextSizeInfo& other) = default;
    virtual ~TTextSizeInfo() = default;

    QString GetFontName() const { return m_FontName; }
    void SetFontName(const QString& value) { m_FontName = value; }
    // Above the highest ink of any character.
    double GetTopRatio() const { return m_TopRatio; }
    void SetTopRatio(double value) { m_TopRatio = value; }
    // 1 - top - bottom: spanned by the ink of all characters together.
    double GetBodyRatio() const { return m_BodyRatio; }
    void SetBodyRatio(double value) { m_BodyRatio = value; }
    // From the lowest ink row of any character (that row included) to the cell bottom.
    double GetBottomRatio() const { return m_BottomRatio; }
    void SetBottomRatio(double value) { m_BottomRatio = value; }
    // Body share of the capital "E" alone.
    double GetCapitalERatio() const { return m_CapitalERatio; }
    void SetCapitalERatio(double value) { m_CapitalERatio = value; }
    // The character whose ink reaches lowest.
    std::uint8_t GetBottomChar() const { return m_BottomChar; }
    void SetBottomChar(std::uint8_t value) { m_BottomChar = value; }
    // The character whose ink reaches highest.
    std::uint8_t GetTopChar() const { return m_TopChar; }
    void SetTopChar(std::uint8_t value) { m_TopChar = value; }

private:
    QString m_FontName;
    double m_TopRatio = 0.0;
    double m_BodyRatio = 0.0;
    double m_BottomRatio = 0.0;
    double m_CapitalERatio = 0.0;
    std::uint8_t m_BottomChar = 32;
    std::uint8_t m_TopChar = 32;
};

// The cache of TTextSizeInfo rows. Used on the user-interface thread only (no lock).
class TTextSizeInfoHelper {
public:
    // Starts with the nine fixed rows of the scalable printer font placeholders.
    TTextSizeInfoHelper();
    virtual ~TTextSizeInfoHelper() = default;
    TTextSizeInfoHelper(const TTextSizeInfoHelper&) = delete;
    TTextSizeInfoHelper& operator=(const TTextSizeInfoHelper&) = delete;

    // Index of the first row of exactly that name (letter case counts), or -1.
    int Find(const QString& fontName) const;

    // The font's ratios and characters: from its row, or measured once and kept.
    void GetTextSizeInfo(const QString& fontName, double& topRatio, double& bodyRatio, double& bottomRatio,
                         double& capitalERatio, std::uint8_t& bottomChar, std::uint8_t& topChar);
    void GetVerticalRatios(const QString& fontName, double& topRatio, double& bodyRatio, double& bottomRatio);

    // Draws the characters 32..254 (code page 1252) of the screen font one by one at a
    // cell height of 100 pixels, without antialiasing, and scans them for ink. When no
    // character leaves ink: top 1, bottom 1, body -1, capital-E 0, both characters 32.
    void MeasureFont(const QString& fontName, double& topRatio, double& bodyRatio, double& bottomRatio,
                     double& capitalERatio, std::uint8_t& bottomChar, std::uint8_t& topChar) const;

    // The measuring loop over the codes 32..254 with the drawing left to drawChar: it
    // sizes the work bitmap and draws the one character of that code into it (a false
    // result skips the code). Every drawn character is scanned with ScanInkRows.
    using TDrawCharFunc = std::function<bool(std::uint8_t code, TBitmap& bitmap)>;
    static void MeasureGlyphs(const TDrawCharFunc& drawChar, double& topRatio, double& bodyRatio,
                              double& bottomRatio, double& capitalERatio, std::uint8_t& bottomChar,
                              std::uint8_t& topChar);

    // Converts the bitmap to one bit per pixel (ink is black) and gives the shares of
    // its height above its first ink row (top) and from its last ink row down (bottom),
    // body = 1 - top - bottom; false when it holds no ink.
    static bool ScanInkRows(TBitmap& bitmap, double& topRatio, double& bodyRatio, double& bottomRatio);

    // The rows in the order they were added.
    int Count() const { return int(m_rows.size()); }
    const TTextSizeInfo& GetRow(int index) const { return m_rows.at(std::size_t(index)); }

private:
    std::vector<TTextSizeInfo> m_rows;
};
