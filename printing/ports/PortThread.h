#pragma once
// Base of the ports' sender and receiver threads: a name, the port's shared state and
// a pollable stop request, so that every wait of the thread (device, socket, send
// event) also wakes at once when the thread is asked to stop. No wait of a port thread
// lasts longer than 100 ms without looking at its stop request.

#include "platform/PollEvent.h"
#include "platform/Threads.h"
#include "printing/ports/ZwComState.h"

#include <QString>

#include <memory>

class TPortThread : public TThread {
public:
    static constexpr int kWaitSlice = 100;

    TPortThread(const char* name, std::shared_ptr<TZwComState> state);

    const QString& GetName() const { return m_name; }
    // Readable once the thread is asked to stop.
    int StopFd() const { return m_stop.Fd(); }
    // Sleeps ms milliseconds unless asked to stop first; true when it slept through.
    bool Pause(int ms) const;
    // Waits on the descriptors (in fds, events in the same order) and the stop
    // request for at most ms; fills revents; returns false when asked to stop.
    bool PollOrStop(struct pollfd* fds, int count, int ms) const;

protected:
    void WakeForTerminate() override { m_stop.Set(); }
    // Names the thread and traces its start (level 1).
    void BeginExecute();
    // Traces the end (level 1).
    void EndExecute();
    void Trace(int level, const char* kind, const QString& text) const;

    std::shared_ptr<TZwComState> m_pState;

private:
    QString m_name;
    QByteArray m_threadName;
    TPollFlag m_stop;
};
