#pragma once
// The waits of a print run on the user-interface thread: the status wait before the
// job and the passes of the send loop wait inside the application's event loop, so
// that the progress window repaints and its Cancel acts at once while the printer
// paces the job, not once per pass.
//
// A wait ends when its condition holds or its deadline has passed, never earlier:
// events it delivers (a mouse move, a repaint) do not shorten it. The condition is
// tested after every event, whenever one of the wait's sources (an eventfd another
// thread signals) becomes readable, and at least every kPollMs.
//
// A silent run (command line, automation) has no visible progress and nothing to
// cancel: its waits and event turns leave user input queued until the run has ended,
// so a click can neither edit nor close the label the run prints. The window system's
// input stays in its queue (the event loop's flag); input that reaches the program as
// posted events (an accessibility bridge, a test tool) is taken aside by an
// application event filter for the wait's duration and posted again, in order, when
// the run ends (TSilentRunInputHold), or when the wait ends outside such a run.
//
// Without an application object, or off its thread, nothing here processes events:
// callers then wait as they would without a user interface (RunWaitsInEventLoop).

#include <QEvent>

#include <chrono>
#include <functional>
#include <vector>

using TRunWaitClock = std::chrono::steady_clock;

// An eventfd that wakes the wait when readable; take() resets it.
struct TRunWaitSource {
    int fd = -1;
    std::function<void()> take;
};

constexpr int kRunWaitPollMs = 5;

// True on the thread of an application object: the waits below process its events.
bool RunWaitsInEventLoop();

// Waits in the event loop until done() or the deadline; done()'s last value. Does not
// wait (returns done()) when RunWaitsInEventLoop() is false.
bool WaitInEventLoop(TRunWaitClock::time_point deadline, const std::function<bool()>& done, bool excludeUserInput,
                     const std::vector<TRunWaitSource>& sources = {});

// One turn of the application's events (ProcessPendingEvents), without user input for a
// silent run. Nothing off the application's thread.
void ProcessRunEvents(bool excludeUserInput);

// Lives for a whole silent run: user input its waits took aside is posted again only
// when the last hold ends. Application thread only.
class TSilentRunInputHold {
public:
    TSilentRunInputHold();
    ~TSilentRunInputHold();
    TSilentRunInputHold(const TSilentRunInputHold&) = delete;
    TSilentRunInputHold& operator=(const TSilentRunInputHold&) = delete;

    // Whether a silent run is under way (an event turn of another wait then holds
    // user input back too).
    static bool Active();
};

// The events a silent run's waits hold back: mouse, key, wheel, touch, tablet,
// context menu, shortcut and input method events.
bool IsHeldUserInput(QEvent::Type type);
