#include "core/PendingEvents.h"

#include <QCoreApplication>
#include <QThread>

void ProcessPendingEvents()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}
