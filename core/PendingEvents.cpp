/*
 * Runs one round of event handling, but just for a caller on the application object's own thread.
 */
#include "core/PendingEvents.h"

#include <QCoreApplication>
#include <QThread>

void ProcessPendingEvents(QEventLoop::ProcessEventsFlags flags)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QCoreApplication::processEvents(flags);
    QCoreApplication::sendPostedEvents();
}
