#pragma once
#include <QEventLoop>

// One turn of the user-interface thread's events while a long operation polls (the
// status wait and the send loop of a print run, a TCP connect): window-system input,
// timers and the events other threads posted, calls of the automation server among
// them. Those are sent explicitly: a poll that itself runs inside the delivery of a
// posted event (an automation call) would otherwise not see them under the GLib event
// dispatcher, which does not dispatch its source of posted events recursively.
//
// Does nothing without an application object or off the user-interface thread.
// flags: which window-system events take their turn (all of them by default).
void ProcessPendingEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
