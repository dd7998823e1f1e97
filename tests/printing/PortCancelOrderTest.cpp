// The port's cancel against the threads that write and queue at the same moment: a
// sender giving up the rest of a block it took, and a producer queuing a text. The
// port's seams run the other thread's step at the points where the cancel or the
// queuing leaves its lock, so each order is forced, not hoped for.

#include "PortTestUtil.h"

#include "printing/ports/ZwComBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using TSeam = TZwComState::TSeam;

constexpr auto kStepDeadline = std::chrono::seconds(30);

// A sender as the TCP port's: it took a block of print data and writes it a byte a
// step; a step that finds the port cancelling gives up the rest (DropUnwritten). Its
// steps run on its own thread, one per Step call.
class TStepSender {
public:
    TStepSender(TZwComState& state, int blockBytes) : m_state(state), m_left(blockBytes)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~TStepSender()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bStop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    TStepSender(const TStepSender&) = delete;
    TStepSender& operator=(const TStepSender&) = delete;

    // Runs one step on the sender's thread and waits until it is done.
    bool Step()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const int wanted = ++m_requested;
        m_wake.notify_all();
        return m_done.wait_for(lock, kStepDeadline, [&] { return m_finished >= wanted; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_bStop || m_requested > m_finished; });
            if (m_requested <= m_finished)
                return;
            lock.unlock();
            if (m_left > 0) {
                if (m_state.IsCancelling()) {
                    m_state.DropUnwritten(m_left);
                    m_left = 0;
                } else {
                    m_state.AccountSent(1, false);
                    --m_left;
                }
            }
            lock.lock();
            ++m_finished;
            m_done.notify_all();
        }
    }

    TZwComState& m_state;
    int m_left;  // bytes of the taken block not yet written (only the sender's thread)
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    int m_requested = 0, m_finished = 0;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace

// Whenever the sender steps in around the cancel, the print data the cancel counts as
// gone ahead of "~JA" is exactly what was written: a block given up unwritten never
// counts (it would make a format that never reached the printer count printed).
TEST(PortCancelOrder, DataGivenUpAroundTheCancelNeverCountsAsWritten)
{
    struct Case {
        const char* why;
        TSeam seam;  // where in Cancel the sender takes its step
    };
    const Case cases[] = {
        {"the sender steps in before the cancel takes its lock", TSeam::CancelBeforeLock},
        {"the sender steps in after the cancel left its lock", TSeam::CancelAfterLock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TZwComBase port(nullptr);
        port.SetOpen(true);
        TZwComState& state = *port.GetState();
        ASSERT_TRUE(port.Send("AAAAAAAA"));
        ASSERT_TRUE(port.Send("BB"));
        QByteArray block;
        int normalBytes = 0, priorityBytes = 0;
        ASSERT_TRUE(state.GetQueuedBlock(block, normalBytes, priorityBytes, 8, 0));
        ASSERT_EQ(normalBytes, 8);
        TStepSender sender(state, normalBytes);
        ASSERT_TRUE(sender.Step());  // one byte written before the cancel
        bool stepped = false;
        state.SetSeam(c.seam, [&] { stepped = sender.Step(); });
        ASSERT_TRUE(port.Cancel(true));
        EXPECT_TRUE(stepped);
        ASSERT_TRUE(sender.Step());  // the sender's next look: it gives up the rest
        ASSERT_TRUE(sender.Step());

        long long queued = 0, written = 0;
        state.GetNormalTotals(queued, written);
        EXPECT_EQ(state.NormalTakenAtCancel(), written) << "queued " << queued;
        EXPECT_LT(written, 8) << "the sender gave up part of the block";
        EXPECT_EQ(porttest::CountersOf(port).pendingNormal, 2) << "only BB, dropped, until the sender looks";
    }
}

// A text queued by another thread while the port is cancelled either goes out before
// the cancel commands (and is then dropped with the queue) or not at all: never behind
// "~JA", where the printer would print it.
TEST(PortCancelOrder, NoTextQueuedAtTheCancelGoesOutBehindIt)
{
    TZwComBase port(nullptr);
    port.SetOpen(true);
    TZwComState& state = *port.GetState();
    ASSERT_TRUE(port.Send("^XA^FDbefore^FS^XZ"));
    // The producer looked at the flag and found it clear; the cancel runs to its end on
    // another thread before the producer takes the lock.
    bool cancelled = false;
    state.SetSeam(TSeam::EnqueueBeforeLock, [&] {
        std::thread canceller([&] { cancelled = port.Cancel(true); });
        canceller.join();
    });
    EXPECT_TRUE(port.Send("^XA^FDlate^FS^XZ")) << "dropped as after any cancel";
    state.SetSeam(TSeam::EnqueueBeforeLock, {});
    ASSERT_TRUE(cancelled);

    QByteArray text;
    bool priority = false;
    ASSERT_TRUE(port.GetNextToSend(text, priority, 0));
    EXPECT_EQ(text, QByteArray("~DN~HS~JA"));
    EXPECT_TRUE(priority);
    EXPECT_FALSE(port.GetNextToSend(text, priority, 0)) << "behind the cancel: " << text.toStdString();
    EXPECT_EQ(porttest::CountersOf(port).pendingNormal, 0);
}
