// The canvas's text: the Qt font of the canvas font, measuring and drawing.
#include "platform/CanvasRaster.h"
#include "platform/CanvasTextCache.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

using namespace tvcanvas;

namespace {

// The font engine sums glyph advances as 26.6 fixed-point ints, which wrap beyond 2^25
// pixels. A text that might run past kSafeAdvance pixels is therefore measured and
// drawn in pieces that never come near it, each piece where the ones before it end.
constexpr i64 kSafeAdvance = i64(1) << 22;

// Characters per piece at this pixel size (a glyph taken as at most four ems wide).
qsizetype PieceLength(int pixelSize)
{
    return std::max<qsizetype>(1, qsizetype(kSafeAdvance / (4 * i64(std::max(1, pixelSize)))));
}

// The text in pieces of at most n characters, never splitting a surrogate pair.
std::vector<QString> Pieces(const QString& text, qsizetype n)
{
    std::vector<QString> pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = std::min(text.size(), at + n);
        if (end < text.size() && end - at > 1 && text[end - 1].isHighSurrogate())
            --end;
        pieces.push_back(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

i64 PiecewiseAdvance(const QFontMetrics& fm, const std::vector<QString>& pieces)
{
    i64 sum = 0;
    for (const QString& piece : pieces)
        sum += fm.horizontalAdvance(piece);
    return sum;
}

}  // namespace

namespace tvcanvas {

QFont MakeQtFont(const TFont& font)
{
    QFont f(font.Name);
    f.setBold((font.Style & fsBold) != 0);
    f.setItalic((font.Style & fsItalic) != 0);
    f.setUnderline((font.Style & fsUnderline) != 0);
    f.setStrikeOut((font.Style & fsStrikeOut) != 0);
    // Two-colour glyphs and unhinted outlines: text measures the same at every size and
    // never blends into the picture.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    const i64 h = font.Height == 0 ? -11 : font.Height;
    if (h < 0) {
        f.setPixelSize(int(std::min<i64>(-h, kMaxFontPixels)));
    } else {
        // A cell height: find the em size whose ascent + descent is h.
        f.setPixelSize(100);
        const QFontMetricsF m(f);
        const double cell = m.ascent() + m.descent();
        const double px = cell > 0 ? std::round(double(h) * 100.0 / cell) : double(h);
        f.setPixelSize(int(std::clamp(px, 1.0, double(kMaxFontPixels))));
    }
    return f;
}

}  // namespace tvcanvas

QFont TCanvas::QtFont() const
{
    TFont key = Font;
    key.Color = 0;
    key.Orientation = 0;
    if (m_fontValid && key == m_fontKey)
        return m_qtFont;
    m_qtFont = TextCache::ForThisThread().QtFont(key);
    m_fontKey = key;
    m_fontValid = true;
    return m_qtFont;
}

TSize TCanvas::TextExtent(const QString& text) const
{
    TextCache& cache = TextCache::ForThisThread();
    TSize extent;
    if (cache.FindExtent(Font, text, extent))
        return extent;
    const QFont font = QtFont();
    const QFontMetrics fm(font);
    const qsizetype n = PieceLength(font.pixelSize());
    if (text.size() <= n)
        extent = TSize{fm.horizontalAdvance(text), fm.height()};
    else
        extent = TSize{ClampToInt(PiecewiseAdvance(fm, Pieces(text, n))), fm.height()};
    cache.KeepExtent(Font, text, extent);
    return extent;
}

namespace {

// The metrics of a text and the box of its picture: the cell and the ink around it,
// two pixels more on every side, turned about the cell's top left corner.
TextPicture PictureBox(const QFontMetrics& fm, const QTransform& turn, const QString& text)
{
    TextPicture pic;
    pic.width = fm.horizontalAdvance(text);
    pic.height = fm.height();
    pic.ascent = fm.ascent();
    const QRectF cell(0, 0, double(pic.width), pic.height);
    const QRectF ink = QRectF(fm.boundingRect(text)).translated(0, pic.ascent);
    const QRectF area = turn.mapRect(cell.united(ink).adjusted(-2, -2, 2, 2));
    pic.left = ClampToInt(ToPixel64(std::floor(area.left())));
    pic.top = ClampToInt(ToPixel64(std::floor(area.top())));
    pic.w = ClampToInt(std::max<i64>(0, ToPixel64(std::ceil(area.right())) - pic.left));
    pic.h = ClampToInt(std::max<i64>(0, ToPixel64(std::ceil(area.bottom())) - pic.top));
    return pic;
}

// The pixels the text paints in the picture's box. Drawn at whole-pixel offsets the
// same glyphs fall on the same pixels, so one picture serves every place the text is
// drawn at, whatever part of it the bitmap shows.
void RenderPicture(TextPicture& pic, const QFont& font, const QTransform& turn, const QString& text)
{
    if (pic.w <= 0 || pic.h <= 0)
        return;
    QImage mask(pic.w, pic.h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-pic.left, -pic.top);
        p.setTransform(turn, true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QPointF(0, pic.ascent), text);
    }
    pic.ink.resize(std::size_t(pic.w) * std::size_t(pic.h));
    for (int y = 0; y < pic.h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        std::uint8_t* out = &pic.ink[std::size_t(y) * std::size_t(pic.w)];
        for (int x = 0; x < pic.w; ++x)
            out[x] = qAlpha(line[x]) >= 128 ? 1 : 0;
    }
}

// Pictures up to this many pixels are kept; a larger text is drawn for its visible part only.
constexpr i64 kMaxPicturePixels = i64(1) << 20;

// The kept picture of the text in the canvas's font, made and kept when missing (made
// holds one too large to keep); null when the text is not one to keep: a slanted
// direction (only whole quarter turns map whole pixels onto whole pixels) or a text
// too large.
const TextPicture* KeptPicture(const TCanvas& canvas, const QString& text, TextPicture& made)
{
    if (canvas.Font.Orientation % 900 != 0)
        return nullptr;
    TextCache& cache = TextCache::ForThisThread();
    if (const TextPicture* pic = cache.FindPicture(canvas.Font, text))
        return pic;
    const QFont font = canvas.QtFont();
    if (text.size() > PieceLength(font.pixelSize()))
        return nullptr;
    const QFontMetrics fm(font);
    QTransform turn;
    turn.rotate(-canvas.Font.Orientation / 10.0);
    made = PictureBox(fm, turn, text);
    if (i64(made.w) * made.h > kMaxPicturePixels)
        return nullptr;
    RenderPicture(made, font, turn, text);
    if (const TextPicture* kept = cache.KeepPicture(canvas.Font, text, made))
        return kept;
    return &made;
}

// The picture with its cell's top left corner at (x, y), on a cell of the brush colour
// when the brush is solid.
void DrawPicture(TBitmap& bitmap, QImage& image, const TextPicture& pic, const TCanvas& canvas, int x, int y)
{
    const i64 left = i64(x) + pic.left;
    const i64 top = i64(y) + pic.top;
    Coverage cov(bitmap, left, top, left + pic.w, top + pic.h);
    if (cov.Empty())
        return;
    if (canvas.Brush.Style == bsSolid) {
        if (canvas.Font.Orientation % 3600 == 0) {
            const i64 last = std::min<i64>(i64(y) + pic.height, cov.y1);
            for (i64 yy = std::max<i64>(y, cov.y0); yy < last; ++yy)
                cov.MarkSpan(yy, x, x + pic.width - 1, kBrush);
        } else {
            QTransform tr;
            tr.translate(x, y);
            tr.rotate(-canvas.Font.Orientation / 10.0);
            const QPolygonF q = tr.map(QPolygonF(QRectF(0, 0, double(pic.width), pic.height)));
            PointF quad[4];
            for (int i = 0; i < 4; ++i)
                quad[i] = {q[i].x(), q[i].y()};
            FillPolygonEvenOdd(cov, quad, 4, kBrush);
        }
    }
    for (int yy = cov.y0; yy < cov.y1; ++yy) {
        const std::uint8_t* ink = &pic.ink[std::size_t(yy - top) * std::size_t(pic.w) + std::size_t(cov.x0 - left)];
        std::uint8_t* row = &cov.m[std::size_t(yy - cov.y0) * std::size_t(cov.w)];
        for (int i = 0; i < cov.w; ++i)
            if (ink[i])
                row[i] = kPen;
    }
    ApplyCoverage(bitmap, cov, canvas.Font.Color, canvas.Brush.Color, pmCopy, image);
}

}  // namespace

void TCanvas::TextOut(int x, int y, const QString& text)
{
    TextPicture made;
    if (const TextPicture* pic = KeptPicture(*this, text, made)) {
        m_penPos = TPoint(ClampToInt(x + pic->width), y);
        if (!m_bitmap->Empty() && !text.isEmpty())
            DrawPicture(*m_bitmap, m_bitmap->m_image, *pic, *this, x, y);
        return;
    }
    const QFont font = QtFont();
    const QFontMetrics fm(font);
    const qsizetype pieceLength = PieceLength(font.pixelSize());
    const bool inPieces = text.size() > pieceLength;
    const std::vector<QString> pieces = inPieces ? Pieces(text, pieceLength) : std::vector<QString>();
    const i64 width = inPieces ? PiecewiseAdvance(fm, pieces) : fm.horizontalAdvance(text);
    const int height = fm.height();
    const int ascent = fm.ascent();
    m_penPos = TPoint(ClampToInt(x + width), y);
    if (m_bitmap->Empty() || text.isEmpty())
        return;

    QTransform tr;
    tr.translate(x, y);
    tr.rotate(-Font.Orientation / 10.0);
    const QRectF cell(0, 0, double(width), height);
    // The ink may reach out of the cell (overhangs, accents); a text in pieces allows a
    // cell height of reach on every side instead of measuring each glyph.
    const QRectF ink = inPieces ? cell.adjusted(-height, -height, height, height)
                                : QRectF(fm.boundingRect(text)).translated(0, ascent);
    const QRectF area = tr.mapRect(cell.united(ink).adjusted(-2, -2, 2, 2));
    Coverage cov(*m_bitmap, ToPixel64(std::floor(area.left())), ToPixel64(std::floor(area.top())),
                 ToPixel64(std::ceil(area.right())), ToPixel64(std::ceil(area.bottom())));
    if (cov.Empty())
        return;

    if (Brush.Style == bsSolid) {
        if (Font.Orientation % 3600 == 0) {
            const i64 last = std::min<i64>(i64(y) + height, cov.y1);
            for (i64 yy = std::max<i64>(y, cov.y0); yy < last; ++yy)
                cov.MarkSpan(yy, x, x + width - 1, kBrush);
        } else {
            const QPolygonF q = tr.map(QPolygonF(cell));
            PointF quad[4];
            for (int i = 0; i < 4; ++i)
                quad[i] = {q[i].x(), q[i].y()};
            FillPolygonEvenOdd(cov, quad, 4, kBrush);
        }
    }

    QImage mask(cov.x1 - cov.x0, cov.y1 - cov.y0, QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-cov.x0, -cov.y0);
        p.setTransform(tr, true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255));
        if (!inPieces) {
            p.drawText(QPointF(0, ascent), text);
        } else {
            // Pieces that cannot reach the bitmap are left out.
            const QRectF visible(cov.x0, cov.y0, cov.x1 - cov.x0, cov.y1 - cov.y0);
            double at = 0.0;
            for (const QString& piece : pieces) {
                const double w = fm.horizontalAdvance(piece);
                if (tr.mapRect(QRectF(at - height, -height, w + 2.0 * height, 3.0 * height)).intersects(visible))
                    p.drawText(QPointF(at, ascent), piece);
                at += w;
            }
        }
    }
    for (int yy = cov.y0; yy < cov.y1; ++yy) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(yy - cov.y0));
        for (int xx = cov.x0; xx < cov.x1; ++xx)
            if (qAlpha(line[xx - cov.x0]) >= 128)
                cov.Mark(xx, yy, kPen);
    }
    ApplyCoverage(*m_bitmap, cov, Font.Color, Brush.Color, pmCopy, m_bitmap->m_image);
}
