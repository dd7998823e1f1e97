/*
 * Draws a picture at a zoom in percent by picking one source pixel for each pixel on screen.
 * SetPicture and SetZoom change the state and go through SizeChanged, which renews the minimum
 * size and asks for a repaint. paintEvent then finds the picture's place with PictureRect and has
 * RenderPart scale just the exposed part. ZoomedSize is the one source of the scaled size, so
 * layout and painting agree.
 */
#include "gui/objects/PicturePreview.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The source index of zoomed pixel i (its centre mapped back), within 0..source-1.
int SourceIndex(int i, int source, int zoomed)
{
    // Doubling keeps the half pixel of the centre in whole numbers: with 2 source pixels zoomed to
    // 4, i = 1 gives 3 * 2 / 8 = 0 and i = 2 gives 5 * 2 / 8 = 1. The 64-bit type keeps the
    // product from overflowing.
    const qint64 s = (2 * qint64(i) + 1) * source / (2 * qint64(zoomed));
    return int(std::clamp<qint64>(s, 0, source - 1));
}

}  // namespace

TPicturePreview::TPicturePreview(QWidget* parent) : QWidget(parent)
{
    // Promises Qt that paintEvent covers every exposed pixel, which its fillRect does before the
    // picture is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Mid);
    setAutoFillBackground(false);
}

void TPicturePreview::SetPicture(const QImage& picture)
{
    m_Picture = picture;
    SizeChanged();
}

void TPicturePreview::SetZoom(int percent)
{
    percent = std::max(percent, 1);
    if (percent == m_iZoom)
        return;
    m_iZoom = percent;
    SizeChanged();
}

QSize TPicturePreview::ZoomedSize() const
{
    if (m_Picture.isNull())
        return QSize();
    // A side that rounds to 0 becomes 1: 3 pixels at 10 percent give 0.3, then 0, then 1.
    const auto side = [this](int pixels) { return std::max(1, int(std::lround(pixels * (m_iZoom / 100.0)))); };
    return QSize(side(m_Picture.width()), side(m_Picture.height()));
}

QRect TPicturePreview::PictureRect() const
{
    const QSize zoomed = ZoomedSize();
    if (zoomed.isEmpty())
        return QRect();
    const int x = std::max(0, (width() - zoomed.width()) / 2);
    const int y = std::max(0, (height() - zoomed.height()) / 2);
    return QRect(QPoint(x, y), zoomed);
}

QSize TPicturePreview::sizeHint() const
{
    const QSize zoomed = ZoomedSize();
    return zoomed.isEmpty() ? QSize(100, 100) : zoomed;
}

void TPicturePreview::SizeChanged()
{
    setMinimumSize(ZoomedSize().isEmpty() ? QSize(0, 0) : ZoomedSize());
    updateGeometry();
    update();
}

QImage TPicturePreview::RenderPart(const QImage& picture, const QSize& zoomed, const QRect& part)
{
    const QRect wanted = part.intersected(QRect(QPoint(0, 0), zoomed));
    if (picture.isNull() || wanted.isEmpty())
        return QImage();
    QImage result(wanted.size(), QImage::Format_RGB32);
    // The source column of each output pixel is worked out once here and reused for every row.
    std::vector<int> columns(std::size_t(wanted.width()));
    for (int i = 0; i < wanted.width(); ++i)
        columns[std::size_t(i)] = SourceIndex(wanted.left() + i, picture.width(), zoomed.width());

    const bool mono = picture.format() == QImage::Format_Mono;
    const bool rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QRgb monoColours[2] = {mono ? picture.color(0) : 0, mono && picture.colorCount() > 1 ? picture.color(1) : 0};
    for (int row = 0; row < wanted.height(); ++row) {
        const int sy = SourceIndex(wanted.top() + row, picture.height(), zoomed.height());
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(row));
        const uchar* line = picture.constScanLine(sy);
        if (mono) {
            for (int i = 0; i < wanted.width(); ++i) {
                const int sx = columns[std::size_t(i)];
                // Format_Mono packs eight pixels in a byte, highest bit first: sx = 10 is bit 5 of
                // byte 1. The OR makes the pixel opaque.
                out[i] = monoColours[(line[sx >> 3] >> (7 - (sx & 7))) & 1] | 0xff000000u;
            }
        } else if (rgb) {
            const auto* in = reinterpret_cast<const QRgb*>(line);
            for (int i = 0; i < wanted.width(); ++i)
                out[i] = in[columns[std::size_t(i)]] | 0xff000000u;
        } else {
            for (int i = 0; i < wanted.width(); ++i)
                out[i] = picture.pixel(columns[std::size_t(i)], sy) | 0xff000000u;
        }
    }
    return result;
}

void TPicturePreview::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    const QRect picture = PictureRect();
    const QRect exposed = event->rect().intersected(picture);
    if (exposed.isEmpty())
        return;
    const QImage part = RenderPart(m_Picture, picture.size(), exposed.translated(-picture.topLeft()));
    painter.drawImage(exposed.topLeft(), part);
}
