/*
 * A filter on the application object looks at events before their targets get them, and the first
 * one that may change a command's state starts a zero-interval, single-shot timer. Its timeout
 * leads to Run, which calls the stored handlers. Arm reaches the same timer directly. The active
 * timer is itself the "armed" flag, so there is no second state to keep in step.
 */
#include "app/IdleActionTrigger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

namespace {

// The events after which a command's state may differ.
bool ChangesState(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::Timer:
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

}  // namespace

TIdleActionTrigger::TIdleActionTrigger(std::function<void()> update, QObject* parent)
    : QObject(parent), m_Update(std::move(update))
{
    m_pTimer = new QTimer(this);
    m_pTimer->setObjectName(QStringLiteral("IdleActionTimer"));
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(0);
    connect(m_pTimer, &QTimer::timeout, this, &TIdleActionTrigger::Run);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

TIdleActionTrigger::~TIdleActionTrigger()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void TIdleActionTrigger::Arm()
{
    // A QTimer may only be started from its own thread, so a foreign caller's request is queued
    // and Arm runs again on the owner's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &TIdleActionTrigger::Arm, Qt::QueuedConnection);
        return;
    }
    if (!m_pTimer->isActive())
        m_pTimer->start();
}

bool TIdleActionTrigger::IsArmed() const { return m_pTimer->isActive(); }

bool TIdleActionTrigger::eventFilter(QObject* watched, QEvent* event)
{
    // The own timer's tick and what the handlers cause while they run arm nothing: a
    // run never leads to the next one.
    if (!m_bRunning && watched != m_pTimer && watched != this && ChangesState(event->type()) &&
        !m_pTimer->isActive())
        m_pTimer->start();
    // False passes the event on to its target: the filter only watches.
    return false;
}

void TIdleActionTrigger::Run()
{
    // Only the filter reads this flag; a handler that calls Arm itself still starts the timer.
    m_bRunning = true;
    ++m_iRuns;
    m_Update();
    m_bRunning = false;
}
