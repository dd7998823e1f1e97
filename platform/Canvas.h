#pragma once
// Drawing surface of a TBitmap with the drawing rules the label model was designed
// around (coordinates are pixels, y downwards):
//
// - A line from A to B paints A but not B. Rectangles, rounded rectangles and
//   ellipses given as (l, t, r, b) lie inside the pixels l..r-1, t..b-1 (width 1 pen).
// - Closed figures: the interior is painted with the brush, the outline with the pen
//   on top. Every figure is first rasterised into a coverage mask and the pen mode is
//   then applied once per covered pixel, so corners, joints and the border between
//   fill and outline are never combined twice: a figure drawn twice in pmXor or
//   pmNotXor leaves the bitmap as it was. The pen mode applies to the brush too.
// - FillRect, FrameRect, text and pixels are plain copies; Draw, StretchDraw and
//   CopyRect use CopyMode.
// - Nothing is antialiased, text included.
// - Pens of width 0 or 1 are one pixel wide ("cosmetic") and may be styled:
//   psDot 3 on 3 off, psDash 18/6, psDashDot 9/6/3/6, psDashDotDot 9/3/3/3/3/3 pixels.
//   The pattern runs on along a polyline, a polygon and a rectangle's outline (clockwise
//   from the top left), and along an ellipse in angular order; MoveTo starts it anew,
//   so consecutive LineTo calls continue it. With a solid brush the gaps are painted in
//   the brush colour (opaque background), with a clear brush they stay untouched.
// - Wider pens are solid. Their width is centred on the one-pixel outline: a pen of
//   width w covers c - w/2 .. c - w/2 + w - 1 around the outline pixel c. Lines and
//   polylines get round caps and joins; rectangles keep square corners. psInsideFrame
//   shrinks rectangles, rounded rectangles and ellipses so that the pen stays inside
//   (l, t, r, b).
// - A pen or brush with a clear style paints nothing; a clear pen leaves the whole
//   figure l..r-1, t..b-1 to the brush.
// - On a 1-bit bitmap every colour becomes the nearer of black and white before it is
//   combined (see NearestIsWhite in Bitmap.h); the raster operations then work on the
//   bit values.

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The sixteen binary raster operations; P is the pen (or brush) colour, D the pixel.
enum TPenMode {
    pmBlack,        // 0
    pmWhite,        // 1
    pmNop,          // D
    pmNot,          // ~D
    pmCopy,         // P
    pmNotCopy,      // ~P
    pmMergePenNot,  // P | ~D
    pmMaskPenNot,   // P & ~D
    pmMergeNotPen,  // ~P | D
    pmMaskNotPen,   // ~P & D
    pmMerge,        // P | D
    pmNotMerge,     // ~(P | D)
    pmMask,         // P & D
    pmNotMask,      // ~(P & D)
    pmXor,          // P ^ D
    pmNotXor        // ~(P ^ D)
};

enum TBrushStyle { bsSolid, bsClear };

// Ternary raster operation codes of the bitmap copies (S source, D destination, P brush).
using TCopyMode = std::uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;    // 0
constexpr TCopyMode cmDstInvert = 0x00550009;    // ~D
constexpr TCopyMode cmMergeCopy = 0x00C000CA;    // P & S
constexpr TCopyMode cmMergePaint = 0x00BB0226;   // ~S | D
constexpr TCopyMode cmNotSrcCopy = 0x00330008;   // ~S
constexpr TCopyMode cmNotSrcErase = 0x001100A6;  // ~(S | D)
constexpr TCopyMode cmPatCopy = 0x00F00021;      // P
constexpr TCopyMode cmPatInvert = 0x005A0049;    // P ^ D
constexpr TCopyMode cmPatPaint = 0x00FB0A09;     // P | ~S | D
constexpr TCopyMode cmSrcAnd = 0x008800C6;       // S & D
constexpr TCopyMode cmSrcCopy = 0x00CC0020;      // S
constexpr TCopyMode cmSrcErase = 0x00440328;     // S & ~D
constexpr TCopyMode cmSrcInvert = 0x00660046;    // S ^ D
constexpr TCopyMode cmSrcPaint = 0x00EE0086;     // S | D
constexpr TCopyMode cmWhiteness = 0x00FF0062;    // 1
// The same codes under the names the drawing code uses for them.
constexpr TCopyMode SRCCOPY = cmSrcCopy;
constexpr TCopyMode SRCAND = cmSrcAnd;
constexpr TCopyMode SRCPAINT = cmSrcPaint;
constexpr TCopyMode SRCINVERT = cmSrcInvert;
constexpr TCopyMode NOTSRCCOPY = cmNotSrcCopy;
constexpr TCopyMode WHITENESS = cmWhiteness;
constexpr TCopyMode BLACKNESS = cmBlackness;

// What GetPixel reads outside the bitmap.
constexpr TColor clInvalidPixel = 0xFFFFFFFF;

struct TSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;  // 0 and 1 both give the one-pixel pen
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// Screen pixels per inch of the point sizes (Size <-> Height).
constexpr int kCanvasPixelsPerInch = 96;

// The largest em size in pixels the canvas draws text at; a larger font is drawn at this
// size. The font engine's metrics overflow a little beyond 2^15 pixels.
constexpr int kMaxFontPixels = 1 << 14;

struct TFont {
    QString Name = QStringLiteral("Arial");
    // Pixels. Negative: the character height (the em size); positive: the cell height
    // (ascent + descent); 0: the default -11.
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clBlack;
    // Text direction in tenths of a degree, counter-clockwise (900 runs upwards).
    int Orientation = 0;

    // Points at 96 pixels per inch: Height = -round(Size * 96 / 72).
    int Size() const;
    void SetSize(int points);
    friend bool operator==(const TFont&, const TFont&) = default;
};

// How a bitmap copy shrinks its source: smBlackOnWhite ANDs the pixels that fall
// together, smColorOnColor keeps the one under each target pixel's centre (so a dot
// pattern keeps its share of black at any scale).
enum TStretchMode { smBlackOnWhite, smColorOnColor };

class TCanvas {
public:
    explicit TCanvas(TBitmap* bitmap);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;
    TStretchMode StretchMode = smBlackOnWhite;

    TBitmap* Bitmap() const { return m_bitmap; }

    // Pixels[x][y]; reading outside gives clInvalidPixel, writing outside does nothing.
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    TPoint PenPos() const { return m_penPos; }
    void SetPenPos(const TPoint& p) { MoveTo(p.x, p.y); }
    void MoveTo(int x, int y);
    // Draws from PenPos to (x, y) without the end pixel (a wide pen includes its round
    // end cap) and moves PenPos there.
    void LineTo(int x, int y);

    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    // Corner ellipses ellipseWidth by ellipseHeight pixels (clamped to the figure's size).
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
    // Closed polygon through count points, interior by the even-odd rule (a pixel is
    // inside when its centre is, left and top edges included, right and bottom edges
    // not); the pen outline runs through every point.
    void Polygon(const TPoint* points, int count);
    void Polygon(const std::vector<TPoint>& points) { Polygon(points.data(), int(points.size())); }
    void Polygon(std::initializer_list<TPoint> points) { Polygon(points.begin(), int(points.size())); }
    // Open polyline; the last point is not painted. PenPos is not used or changed.
    void Polyline(const TPoint* points, int count);
    void Polyline(const std::vector<TPoint>& points) { Polyline(points.data(), int(points.size())); }
    void Polyline(std::initializer_list<TPoint> points) { Polyline(points.begin(), int(points.size())); }

    // Brush copies of a rectangle (right and bottom excluded), not touched by Pen.Mode;
    // nothing with a clear brush.
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);

    // Text with its cell's top left corner at (x, y) (turned about that point by
    // Font.Orientation), in Font.Color; with a solid brush on a cell-sized background of
    // the brush colour. PenPos moves to (x + TextWidth(text), y).
    void TextOut(int x, int y, const QString& text);
    // Advance width and cell height of the text in the current font, unturned.
    TSize TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const { return TextExtent(text).cx; }
    int TextHeight(const QString& text) const { return TextExtent(text).cy; }
    // The Qt font the text operations use for Font.
    QFont QtFont() const;

    // Bitmap copies combined by CopyMode. A source of another size is stretched: grown
    // by repeating pixels, shrunk by StretchMode: by default ANDing the pixels that fall
    // together (so thin black lines on white survive). A source pixel outside the source
    // leaves its target pixel alone. Source and destination may be the same canvas.
    void CopyRect(const TRect& dest, const TCanvas* source, const TRect& sourceRect);
    void Draw(int x, int y, const TBitmap* bitmap);
    void StretchDraw(const TRect& dest, const TBitmap* bitmap);
    void Draw(int x, int y, const QImage& image);
    void StretchDraw(const TRect& dest, const QImage& image);
    // Copies (stretching as above) with every source pixel of the given colour replaced
    // by the brush colour.
    void BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& sourceRect, TColor color);

private:
    bool Sampled() const { return StretchMode == smColorOnColor; }

    TBitmap* m_bitmap;
    TPoint m_penPos;
    mutable TFont m_fontKey;  // the Font m_qtFont was made for
    mutable QFont m_qtFont;
    mutable bool m_fontValid = false;
    int m_dashIndex = 0;  // pattern position of the LineTo sequence since the last MoveTo
    int m_dashLeft = 0;
};
