#pragma once
// Threads with the life cycle the program's workers expect: created suspended,
// started explicitly, asked to stop and woken, never killed.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// An event that releases one waiter and resets itself.
class TAutoResetEvent {
public:
    void Set();
    // Waits at most ms milliseconds (negative: without bound); true when the event was set.
    bool WaitFor(int ms);
    void Reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_signalled = false;
};

// Names the calling thread for debuggers and tools (at most 15 characters on Linux).
void NameCurrentThread(const char* name);

// Base of the worker threads. Own it through std::shared_ptr (create with
// std::make_shared): a running thread holds a reference to itself, so a thread that
// does not end within its stop bound is detached and its object stays alive until
// Execute returns.
class TThread : public std::enable_shared_from_this<TThread> {
public:
    TThread() = default;
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute on a new thread; a second call does nothing.
    void Start();
    // Sets the stop request and wakes the thread (WakeForTerminate).
    void Terminate();
    bool Terminated() const { return m_terminated.load(); }
    bool Started() const { return m_started.load(); }
    // True once Execute has returned.
    bool Finished() const { return m_finished.load(); }
    // Joins a finished thread; returns false when it still runs after ms milliseconds.
    bool WaitFor(int ms);
    // Lets a thread that did not end run on by itself.
    void Detach();

protected:
    virtual void Execute() = 0;
    // Called by Terminate after the request is set: set the event the thread waits on.
    virtual void WakeForTerminate() {}

private:
    std::thread m_thread;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_joinMutex;
    // WaitFor sleeps on this until Execute has returned, so a stop ends at once.
    std::mutex m_finishMutex;
    std::condition_variable m_finishedSignal;
};
