// The canvas's text: the Qt font of the canvas font, measuring and drawing.
#include "platform/CanvasRaster.h"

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

QFont TCanvas::QtFont() const
{
    TFont key = Font;
    key.Color = 0;
    key.Orientation = 0;
    if (m_fontValid && key == m_fontKey)
        return m_qtFont;
    QFont f(Font.Name);
    f.setBold((Font.Style & fsBold) != 0);
    f.setItalic((Font.Style & fsItalic) != 0);
    f.setUnderline((Font.Style & fsUnderline) != 0);
    f.setStrikeOut((Font.Style & fsStrikeOut) != 0);
    // Two-colour glyphs and unhinted outlines: text measures the same at every size and
    // never blends into the picture.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    const i64 h = Font.Height == 0 ? -11 : Font.Height;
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
    m_fontKey = key;
    m_qtFont = f;
    m_fontValid = true;
    return f;
}

TSize TCanvas::TextExtent(const QString& text) const
{
    const QFont font = QtFont();
    const QFontMetrics fm(font);
    const qsizetype n = PieceLength(font.pixelSize());
    if (text.size() <= n)
        return TSize{fm.horizontalAdvance(text), fm.height()};
    return TSize{ClampToInt(PiecewiseAdvance(fm, Pieces(text, n))), fm.height()};
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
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
