#include "printing/PrintRunWait.h"

#include "core/PendingEvents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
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

// User input taken aside, in the order it came; only touched on the application's
// thread.
struct THeldInput {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};
std::vector<THeldInput> g_heldInput;
int g_runHolds = 0;
int g_waitHolds = 0;

class TInputHoldFilter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsHeldUserInput(event->type()))
            return false;
        g_heldInput.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone())});
        return true;
    }
};

void PostHeldInput()
{
    std::vector<THeldInput> held;
    held.swap(g_heldInput);
    for (THeldInput& input : held)
        if (input.receiver)
            QCoreApplication::postEvent(input.receiver, input.event.release());
}

// One wait or event turn of a silent run: posted user input is taken aside while it
// lasts.
class TWaitInputHold {
public:
    explicit TWaitInputHold(bool hold) : m_bHold(hold && RunWaitsInEventLoop())
    {
        if (m_bHold && g_waitHolds++ == 0)
            QCoreApplication::instance()->installEventFilter(&Filter());
    }
    ~TWaitInputHold()
    {
        if (!m_bHold || --g_waitHolds > 0)
            return;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(&Filter());
        if (g_runHolds == 0)
            PostHeldInput();
    }
    TWaitInputHold(const TWaitInputHold&) = delete;
    TWaitInputHold& operator=(const TWaitInputHold&) = delete;

private:
    static TInputHoldFilter& Filter()
    {
        static TInputHoldFilter filter;
        return filter;
    }

    const bool m_bHold;
};

}  // namespace

bool IsHeldUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

TSilentRunInputHold::TSilentRunInputHold() { ++g_runHolds; }

TSilentRunInputHold::~TSilentRunInputHold()
{
    if (--g_runHolds == 0 && g_waitHolds == 0)
        PostHeldInput();
}

bool TSilentRunInputHold::Active() { return g_runHolds > 0; }

bool RunWaitsInEventLoop()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void ProcessRunEvents(bool excludeUserInput)
{
    const TWaitInputHold hold(excludeUserInput);
    ProcessPendingEvents(EventFlags(excludeUserInput));
}

bool WaitInEventLoop(TRunWaitClock::time_point deadline, const std::function<bool()>& done, bool excludeUserInput,
                     const std::vector<TRunWaitSource>& sources)
{
    if (done())
        return true;
    if (!RunWaitsInEventLoop())
        return false;
    const TWaitInputHold hold(excludeUserInput);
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
