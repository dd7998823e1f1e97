/*
 * Turns left-button presses and releases on a label into click signals. A flag set by the press
 * and cleared by the release or a double click ties the two together.
 */
#include "gui/widgets/ClickablePicture.h"

#include <QMouseEvent>

TClickablePicture::TClickablePicture(QWidget* parent) : QLabel(parent) {}

void TClickablePicture::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TClickablePicture::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the picture and released outside gives no click.
    const bool click = m_bPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_bPressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void TClickablePicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    m_bPressed = false;  // the release that follows is no second click
    event->accept();
    emit doubleClicked();
}
