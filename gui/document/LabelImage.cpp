/*
 * Paints the visible part of a borrowed bitmap and turns Qt mouse events into window calls that
 * carry the area number and a point passed through PointOf.
 */
#include "gui/document/LabelImage.h"

#include "gui/document/MDIChild.h"
#include "platform/Bitmap.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

TLabelImage::TLabelImage(TMDIChild* window, int area, const QString& name, QWidget* parent)
    : QWidget(parent), m_pWindow(window), m_iArea(area)
{
    setObjectName(name);
    // Every pixel is painted from the bitmap: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The mouse handlers use the window unchecked, so an image without one must receive no mouse
    // events.
    if (m_pWindow)
        setMouseTracking(true);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TLabelImage::SetBitmap(const TBitmap* bitmap)
{
    // Painting happens later, so the bitmap must outlive its display here.
    m_pBitmap = bitmap;
    update();
}

void TLabelImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect r = event->rect();
    painter.fillRect(r, Qt::white);
    if (m_pBitmap && !m_pBitmap->Empty())
        painter.drawImage(r.topLeft(), m_pBitmap->Image(), r);
}

QPoint TLabelImage::PointOf(const QMouseEvent* event) const
{
    QPoint p = event->position().toPoint();
    // On release, buttons() no longer holds the released button, so the type is tested too.
    if (event->buttons() != Qt::NoButton || event->type() == QEvent::MouseButtonRelease) {
        const QRect clip = m_pWindow->ClipRect(m_iArea);
        // An empty clip with left 0 has right -1; std::max makes both bounds 0, as std::clamp
        // needs ordered bounds.
        p.setX(std::clamp(p.x(), clip.left(), std::max(clip.left(), clip.right())));
        p.setY(std::clamp(p.y(), clip.top(), std::max(clip.top(), clip.bottom())));
    }
    return p;
}

void TLabelImage::mousePressEvent(QMouseEvent* event)
{
    m_pWindow->ImageMouseDown(m_iArea, event->button(), PointOf(event), event->modifiers());
}

void TLabelImage::mouseMoveEvent(QMouseEvent* event)
{
    m_pWindow->ImageMouseMove(m_iArea, PointOf(event), event->modifiers());
}

void TLabelImage::mouseReleaseEvent(QMouseEvent* event)
{
    m_pWindow->ImageMouseUp(m_iArea, event->button(), PointOf(event), event->modifiers());
}

void TLabelImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click: the double click first, then its press, as
    // the label area has always seen it.
    if (m_iArea == kAreaLabel)
        m_pWindow->MainImageDblClick();
    // Qt sends the double click instead of a second press, so the coming release would otherwise
    // lack its press.
    m_pWindow->ImageMouseDown(m_iArea, event->button(), PointOf(event), event->modifiers());
}
