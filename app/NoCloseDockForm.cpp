#include "app/NoCloseDockForm.h"

#include "app/MainForm.h"

#include <QEvent>
#include <QPointer>
#include <QToolBar>

TNoCloseDockForm::TNoCloseDockForm(TMainForm& form, QObject* parent) : QObject(parent), m_Form(form) {}

void TNoCloseDockForm::Watch(QToolBar* bar) { bar->installEventFilter(this); }

bool TNoCloseDockForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* bar = qobject_cast<QToolBar*>(watched);
    if (!bar || !bar->isFloating() || m_Form.m_bLayingOutToolBars)
        return false;
    if (event->type() == QEvent::Close) {
        event->ignore();
        m_Form.DockClosedToolBar(bar);
        return true;
    }
    // A spontaneous hide is the window system's (the main window minimised), no close.
    if (event->type() == QEvent::Hide && !event->spontaneous() && m_Form.isVisible()) {
        // Docked once the hiding is over, not inside it.
        QPointer<QToolBar> guarded(bar);
        QMetaObject::invokeMethod(
            &m_Form,
            [this, guarded] {
                if (guarded && guarded->isHidden())
                    m_Form.DockClosedToolBar(guarded);
            },
            Qt::QueuedConnection);
    }
    return false;
}
