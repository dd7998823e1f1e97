/*
 * Gives port threads waits that a stop request cuts short, by polling the descriptor of m_stop,
 * which WakeForTerminate sets, beside the caller's own.
 */
#include "printing/ports/PortThread.h"

#include "printing/ports/PortTrace.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <poll.h>

TPortThread::TPortThread(const char* name, std::shared_ptr<TZwComState> state)
    : m_pState(std::move(state)), m_name(QString::fromLatin1(name)), m_threadName(name)
{
}

bool TPortThread::Pause(int ms) const
{
    if (Terminated())
        return false;
    return !m_stop.WaitFor(ms) && !Terminated();
}

bool TPortThread::PollOrStop(pollfd* fds, int count, int ms) const
{
    // Works on a copy, as the caller's array has no room for the stop descriptor.
    std::vector<pollfd> all(fds, fds + count);
    all.push_back(pollfd{m_stop.Fd(), POLLIN, 0});
    for (pollfd& p : all)
        p.revents = 0;
    // A negative ms would make poll wait without end, so it becomes 0; 500 becomes 100, and the
    // caller has to call again for the rest.
    const int r = ::poll(all.data(), nfds_t(all.size()), std::clamp(ms, 0, kWaitSlice));
    for (int i = 0; i < count; ++i)
        fds[i].revents = r > 0 ? all[std::size_t(i)].revents : 0;
    // A stop request wins even when a device is ready as well.
    return !Terminated() && !(r > 0 && all.back().revents);
}

void TPortThread::BeginExecute()
{
    NameCurrentThread(m_threadName.constData());
    Trace(1, "I", QStringLiteral("Thread gestartet"));
}

void TPortThread::EndExecute() { Trace(1, "I", QStringLiteral("Thread beendet")); }

void TPortThread::Trace(int level, const char* kind, const QString& text) const
{
    PortTrace(level, kind, m_name, text);
}
