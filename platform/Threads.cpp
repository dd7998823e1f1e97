/*
 * Implements a self-resetting event and a worker thread that keeps itself alive while it runs.
 * Start hands the new thread a shared reference to its own object, Terminate only sets a flag and
 * wakes it, and WaitFor sleeps until Execute has ended before it joins. m_joinMutex guards joining
 * and detaching, m_finishMutex the end signal.
 */
#include "platform/Threads.h"

#include <pthread.h>

#include <chrono>
#include <cstring>

void TAutoResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    m_cond.notify_one();
}

void TAutoResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool TAutoResetEvent::WaitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms < 0)
        m_cond.wait(lock, [this] { return m_signalled; });
    else if (!m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_signalled; }))
        return false;
    // Clearing under the same lock lets one Set release one waiter. A Set before the wait is kept;
    // two Sets before it count as one.
    m_signalled = false;
    return true;
}

void NameCurrentThread(const char* name)
{
    char buf[16];
    std::strncpy(buf, name, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    pthread_setname_np(pthread_self(), buf);
}

TThread::~TThread()
{
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable()) {
        // The last reference may be dropped by the thread itself as it ends.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void TThread::Start()
{
    bool expected = false;
    if (!m_started.compare_exchange_strong(expected, true))
        return;
    std::shared_ptr<TThread> self = shared_from_this();
    m_thread = std::thread([self]() mutable {
        try {
            self->Execute();
        } catch (...) {
            // A worker never takes the program down; it simply ends.
        }
        {
            // Set under the mutex WaitFor tests the flag with; otherwise the notification could
            // fall between its test and its sleep and be lost.
            std::lock_guard<std::mutex> lock(self->m_finishMutex);
            self->m_finished.store(true);
        }
        self->m_finishedSignal.notify_all();
        // This may drop the last reference and run the destructor on this thread, so no member may
        // be touched afterwards.
        self.reset();
    });
}

void TThread::Terminate()
{
    m_terminated.store(true);
    WakeForTerminate();
}

bool TThread::WaitFor(int ms)
{
    if (!m_started.load())
        return true;
    {
        std::unique_lock<std::mutex> lock(m_finishMutex);
        if (!m_finishedSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished.load(); }))
            return false;
    }
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    return true;
}

void TThread::Detach()
{
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable())
        m_thread.detach();
}
