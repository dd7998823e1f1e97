#include "printing/PrintRunWait.h"

#include "core/PendingEvents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QEventLoop::ProcessEventsFlags EventFlags(bool excludeUserInput)
{
    return excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

}  // namespace

bool RunWaitsInEventLoop()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void ProcessRunEvents(bool excludeUserInput) { ProcessPendingEvents(EventFlags(excludeUserInput)); }

bool WaitInEventLoop(TRunWaitClock::time_point deadline, const std::function<bool()>& done, bool excludeUserInput,
                     const std::vector<TRunWaitSource>& sources)
{
    if (done())
        return true;
    if (!RunWaitsInEventLoop())
        return false;
    // The notifiers only wake the loop; the condition reads counters and status itself.
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (const TRunWaitSource& source : sources) {
        if (source.fd < 0)
            continue;
        auto notifier = std::make_unique<QSocketNotifier>(source.fd, QSocketNotifier::Read);
        auto take = source.take;
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [take] {
            if (take)
                take();
        });
        notifiers.push_back(std::move(notifier));
    }
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    const QEventLoop::ProcessEventsFlags flags = EventFlags(excludeUserInput) | QEventLoop::WaitForMoreEvents;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TRunWaitClock::now()).count();
        if (left <= 0)
            return done();
        // A timer event at the next poll or the deadline, whichever comes first, ends a
        // turn that saw nothing else.
        tick.start(int(std::min<long long>(left, kRunWaitPollMs)));
        QCoreApplication::processEvents(flags);
        // Events posted while a posted event (an automation call) is being delivered
        // are not dispatched by a nested turn of the GLib dispatcher; send them here.
        QCoreApplication::sendPostedEvents();
        if (done())
            return true;
    }
}
