/*
 * Gives port tests an outside view of a port: its counters, the process's threads, the replies and
 * the trace log. The waits poll rather than get a signal: the thread check counts names under
 * /proc/self/task, and the trace check reads the whole log file again each time, so a test needs
 * no hook inside the port.
 */
#include "PortTestUtil.h"

#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "core/TraceThread.h"
#include "printing/ports/ZwComBase.h"

#include <QDir>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace porttest {

bool TCounters::operator==(const TCounters& o) const
{
    return open == o.open && sent == o.sent && pendingNormal == o.pendingNormal && received == o.received &&
           pendingReceived == o.pendingReceived && pendingPriority == o.pendingPriority;
}

TCounters CountersOf(const TZwComBase& port)
{
    TCounters c;
    port.GetCounters(c.open, c.sent, c.pendingNormal, c.received, c.pendingReceived, c.pendingPriority);
    return c;
}

QStringList ThreadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // The kernel keeps at most 15 characters of a thread's name in comm, so longer names given to
    // CountThreads must be cut the same way to match.
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        names << QString::fromLatin1(tvtest::ReadFileBytes(tasks.filePath(task + QStringLiteral("/comm")))).trimmed();
    return names;
}

int CountThreads(const QStringList& names)
{
    int n = 0;
    for (const QString& name : ThreadNames())
        n += names.contains(name) ? 1 : 0;
    return n;
}

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    return bool(tvtest::WaitUntil(cond, "a port's state", std::chrono::milliseconds(timeoutMs)));
}

::testing::AssertionResult WaitForNoThreads(const QStringList& names)
{
    // A joined thread can still be listed for a moment while the kernel reaps it, and
    // longer on a busy machine.
    const ::testing::AssertionResult ended =
        tvtest::WaitUntil([&] { return CountThreads(names) == 0; }, "the threads to end");
    if (!ended)
        return ::testing::AssertionFailure() << ended.message() << ": still running "
                                             << ThreadNames().join(',').toStdString();
    return ended;
}

QList<QByteArray> TakeReplies(TZwComBase& port, int count, int timeoutMs, int* emptyReplies)
{
    QList<QByteArray> replies;
    QElapsedTimer timer;
    timer.start();
    // The time is checked only between calls, so the last GetReceived may run past timeoutMs.
    // Fewer than count replies in the result means the time ran out.
    while (replies.size() < count && timer.elapsed() < timeoutMs) {
        QByteArray reply;
        if (!port.GetReceived(reply, 50))
            continue;
        if (!reply.isEmpty())
            replies << reply;
        else if (emptyReplies)
            ++*emptyReplies;
    }
    return replies;
}

QString TraceLog() { return QString::fromUtf8(tvtest::ReadFileBytes(TTraceThread::LogFilePath())); }

bool WaitForTrace(const QString& text, int timeoutMs)
{
    return WaitUntil([&] { return TraceLog().contains(text); }, timeoutMs);
}

QByteArray CountingBytes(int size, int seed)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray bytes(size, '\0');
    // 7 shares no factor with 62, and i / 61 shifts each round: with seed 0, i = 0 gives 'A' but i
    // = 62 gives (434 + 1) % 62 = 1, 'B'. A negative seed could make the index negative.
    for (int i = 0; i < size; ++i)
        bytes[i] = kAlphabet[(i * 7 + seed + i / 61) % 62];
    return bytes;
}

}  // namespace porttest
