#pragma once
// An auto-reset event that poll() can wait on together with devices and sockets: a
// worker waits on its work, its device and its stop request in one call.

// Backed by an eventfd. Set makes the descriptor readable until one waiter takes the
// signal (WaitFor, TryTake); a signal set twice before it is taken counts once.
class TPollEvent {
public:
    TPollEvent();  // throws std::system_error when no descriptor is left
    ~TPollEvent();
    TPollEvent(const TPollEvent&) = delete;
    TPollEvent& operator=(const TPollEvent&) = delete;

    void Set();
    void Reset() { TryTake(); }
    // Takes the signal if it is set; never waits.
    bool TryTake();
    // Waits at most ms milliseconds for the signal and takes it; true when taken.
    bool WaitFor(int ms);
    // Readable while the signal is set; for poll() beside other descriptors.
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// A flag that, once set, stays set and keeps its descriptor readable: the stop request
// of a worker thread, polled beside everything the worker waits on.
class TPollFlag {
public:
    TPollFlag() = default;
    void Set() { m_event.Set(); }
    // Sleeps at most ms milliseconds, or less when the flag is set; true when it is set.
    bool WaitFor(int ms) const;
    bool IsSet() const { return WaitFor(0); }
    int Fd() const { return m_event.Fd(); }

private:
    TPollEvent m_event;
};
