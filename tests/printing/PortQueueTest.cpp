// The port base: its three queues and counters, the bounds on what a printer can make
// it hold, and the framing of received bytes into replies.

#include "PortTestUtil.h"

#include "common/TestServices.h"
#include "core/TraceThread.h"
#include "printing/ports/ReplyFramer.h"
#include "printing/ports/ZwComBase.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <thread>
#include <vector>

namespace porttest {

// Stands in the namespace of TCounters so that GoogleTest finds it by argument-dependent lookup
// and prints readable counters when a comparison fails. The values in the queue cases are listed
// in the same order as here.
std::ostream& operator<<(std::ostream& os, const TCounters& c)
{
    return os << "open " << c.open << " sent " << c.sent << " pendingNormal " << c.pendingNormal << " received "
              << c.received << " pendingReceived " << c.pendingReceived << " pendingPriority " << c.pendingPriority;
}

}  // namespace porttest

namespace {

using porttest::CountersOf;
using porttest::TCounters;

// One step of a queue case. op: 'o' open the port; 'n' Send, 'p' SendPriority (flag: the
// result expected); 't' GetNextToSend without waiting (text: expected, null for none;
// flag: from the priority queue); 'a' AccountSent of text's length (flag: priority);
// 'c' Cancel ('C' asking for the status); 'r' PutReceived; 'g' GetReceived without
// waiting (text: expected or null).
struct TStep {
    // The defaults let a step without arguments be written as {'o'}. A null text and an empty one
    // differ: null means that no text is expected, "" stands for a real text of length 0.
    char op;
    const char* text = nullptr;
    bool flag = false;
};

struct TQueueCase {
    const char* name;
    std::vector<TStep> steps;
    TCounters after;
};

}  // namespace

TEST(PortQueues, CasesOfThePortBase)
{
    // The last six values are the counters after all steps. Taking a text does not lower its
    // pending count: in the first case "AAAA" and "BB" still count 4 + 2 = 6 and "~HS" counts 3.
    // Dropped priority texts go on counting as well: after the plain cancel "B", "~DN" and "~JA"
    // make 1 + 3 + 3 = 7.
    const TQueueCase cases[] = {
        {"a priority text overtakes queued print data",
         {{'o'}, {'n', "AAAA", true}, {'n', "BB", true}, {'p', "~HS", true},
          {'t', "~HS", true}, {'t', "AAAA", false}},
         {true, 0, 6, 0, 0, 3}},
        {"taking the last text keeps its pending count until it is accounted",
         {{'o'}, {'n', "ABC", true}, {'t', "ABC", false}, {'a', "ABC", false}},
         {true, 3, 0, 0, 0, 0}},
        {"a look at empty queues returns at once and clears the pending normal count",
         {{'o'}, {'n', "XYZ", true}, {'t', "XYZ", false}, {'t', nullptr, false}},
         {true, 0, 0, 0, 0, 0}},
        {"pending priority falls only through AccountSent",
         {{'o'}, {'p', "~HI", true}, {'t', "~HI", true}, {'t', nullptr, false}},
         {true, 0, 0, 0, 0, 3}},
        {"after Cancel texts are dropped and ~DN, ~JA come next; counters stay",
         {{'o'}, {'n', "A", true}, {'p', "B", true}, {'c'}, {'n', "late", true}, {'p', "later", true},
          {'t', "~DN", true}, {'t', "~JA", true}, {'t', nullptr, false}},
         {true, 0, 0, 0, 0, 7}},
        {"a cancel that asks for the printer's state sends ~DN~HS~JA in one text",
         {{'o'}, {'n', "A", true}, {'C'}, {'t', "~DN~HS~JA", true}, {'t', nullptr, false}},
         {true, 0, 0, 0, 0, 9}},
        {"an empty text is queued and counts nothing",
         {{'o'}, {'n', "", true}, {'t', "", false}, {'a', "", false}},
         {true, 0, 0, 0, 0, 0}},
        {"a port never opened refuses texts, also the cancel commands",
         {{'n', "A", false}, {'p', "B", false}, {'c'}, {'t', nullptr, false}},
         {false, 0, 0, 0, 0, 0}},
        {"the pending received count returns to 0 only when the queue is found empty",
         {{'r', "r1"}, {'r', "r22"}, {'g', "r1"}, {'g', "r22"}},
         {false, 0, 0, 5, 5, 0}},
        {"... and then it does",
         {{'r', "r1"}, {'g', "r1"}, {'g', nullptr}},
         {false, 0, 0, 2, 0, 0}},
    };
    for (const TQueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        TZwComBase port(nullptr);
        int stepNo = 0;
        for (const TStep& s : c.steps) {
            SCOPED_TRACE(stepNo++);
            const QByteArray text = s.text ? QByteArray(s.text) : QByteArray();
            QByteArray got;
            bool priority = false;
            switch (s.op) {
            case 'o': port.SetOpen(true); break;
            case 'n': EXPECT_EQ(port.Send(text), s.flag); break;
            case 'p': EXPECT_EQ(port.SendPriority(text), s.flag); break;
            case 't':
                // When nothing is expected, got must also stay empty, and the priority flag is not
                // looked at because it has no meaning without a text.
                EXPECT_EQ(port.GetNextToSend(got, priority, 0), s.text != nullptr);
                EXPECT_EQ(got, text);
                if (s.text) {
                    EXPECT_EQ(priority, s.flag);
                }
                break;
            case 'a': port.AccountSent(int(text.size()), s.flag); break;
            case 'c': port.Cancel(); break;
            case 'C': port.Cancel(true); break;
            case 'r': port.PutReceived(text); break;
            case 'g':
                EXPECT_EQ(port.GetReceived(got, 0), s.text != nullptr);
                EXPECT_EQ(got, text);
                break;
            }
        }
        EXPECT_EQ(CountersOf(port), c.after);
    }
}

// A cancel knows which print data can have reached the printer: what the sender took
// before it (written ahead of the cancel commands) less what the sender then gave up.
TEST(PortQueues, TheCancelKnowsWhatPrintDataWentAhead)
{
    TZwComBase port(nullptr);
    port.SetOpen(true);
    const std::shared_ptr<TZwComState>& state = port.GetState();
    ASSERT_TRUE(port.Send("AAAA"));
    ASSERT_TRUE(port.Send("BB"));
    QByteArray text;
    bool priority = false;
    // Only taken here, not yet accounted, so at the moment of the cancel all four bytes have to be
    // assumed on their way to the printer.
    ASSERT_TRUE(port.GetNextToSend(text, priority, 0));  // the sender writes "AAAA"
    ASSERT_TRUE(port.Cancel(true));
    EXPECT_FALSE(port.Cancel(true)) << "a port is cancelled once";
    EXPECT_EQ(state->NormalTakenAtCancel(), 4) << "BB was dropped";
    // The sender wrote one byte of "AAAA" and gave up the rest.
    port.AccountSent(1, false);
    // The three bytes given up are taken off the four counted at the cancel, which leaves the one
    // byte written. The pending count goes from 6 to 2: one sent, three given up, and BB still
    // counted until the next GetNextToSend.
    state->DropUnwritten(3);
    EXPECT_EQ(state->NormalTakenAtCancel(), 1);
    EXPECT_EQ(CountersOf(port).pendingNormal, 2) << "the dropped BB still counts until the sender looks";
    ASSERT_TRUE(port.GetNextToSend(text, priority, 0));
    EXPECT_EQ(text, QByteArray("~DN~HS~JA"));
    EXPECT_EQ(CountersOf(port).pendingNormal, 0);
}

TEST(PortQueues, WaitsEndWhenATextOrReplyArrives)
{
    TZwComBase port(nullptr);
    port.SetOpen(true);
    std::thread producer([&] {
        // The pause lets the main thread reach its wait first in the normal case. The result does
        // not depend on it, since texts queued earlier are found at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        port.Send("late text");
        port.PutReceived("late reply");
    });
    QByteArray text;
    bool priority = true;
    // EXPECT is needed up to the join: a failing ASSERT would leave the function with the thread
    // still joinable, and its destructor would end the whole program.
    EXPECT_TRUE(port.GetNextToSend(text, priority, 5000));
    EXPECT_EQ(text, QByteArray("late text"));
    EXPECT_FALSE(priority);
    EXPECT_TRUE(port.GetReceived(text, 5000));
    EXPECT_EQ(text, QByteArray("late reply"));
    producer.join();
}

TEST(PortQueues, AFloodOfRepliesStaysBounded)
{
    // The trace is counted at the end, so lines of earlier tests must not be in the file. It is
    // read only after the inner block has ended and the services with their trace thread are gone.
    QFile::remove(TTraceThread::LogFilePath());
    {
        tvtest::TTestServices services;
        services.FormCreate();
        services.GetTraceThread()->SetLevel(2);
        TZwComBase port(nullptr);
        // Sixteen replies of 64 KiB are exactly 1 MiB, and all of them are accepted: the limit
        // itself may be reached, and only what comes on top is dropped.
        const QByteArray reply(64 * 1024, 'r');
        for (int i = 0; i < 16; ++i)
            port.PutReceived(reply);  // 1 MiB queued
        EXPECT_EQ(CountersOf(port).received, 16 * 64 * 1024);
        for (int i = 0; i < 150; ++i)
            port.PutReceived("dropped");
        EXPECT_EQ(CountersOf(port).received, 16 * 64 * 1024) << "replies beyond 1 MiB are dropped";
        // Once a reader takes replies the queue accepts again.
        QByteArray taken;
        // Taking one reply frees 64 KiB, so the next one fits. The received count is a running
        // total: it is not lowered by the reader and grows by the 8 bytes of "accepted".
        ASSERT_TRUE(port.GetReceived(taken, 0));
        port.PutReceived("accepted");
        EXPECT_EQ(CountersOf(port).received, 16 * 64 * 1024 + 8);
    }
    // 150 drops: the first and the hundred-and-first are traced.
    EXPECT_EQ(porttest::TraceLog().count(QStringLiteral("Antwort verworfen")), 2);
}

namespace {

// The sizes are given explicitly because a part may contain a NUL, as "\0c\r" does, where a length
// found by strlen would be 0. There has to be one size for each part.
QList<QByteArray> Chunks(std::initializer_list<const char*> parts, std::initializer_list<int> sizes)
{
    QList<QByteArray> out;
    auto size = sizes.begin();
    for (const char* p : parts)
        out << QByteArray(p, *size++);
    return out;
}

}  // namespace

TEST(ReplyFraming, Table)
{
    struct Case {
        const char* why;
        QList<QByteArray> reads;      // the bytes of each read
        QList<QList<QByteArray>> out; // the replies each read completes
    };
    // Literals are split after some escapes because a hex escape takes in every hex digit that
    // follows: "\x02a" would be one character, not STX and "a". The last case shows that ETX ends
    // a reply even without an STX before it: CR closes STX a, and "b" with its ETX becomes a reply
    // of its own.
    const Case cases[] = {
        {"a reply ends at CR; its LF comes in a later read",
         Chunks({"A", "\r\n"}, {1, 2}), {{}, {"A"}}},
        {"STX x ETX CR LF: the framed reply, then an empty one for the CR",
         Chunks({"\x02x\x03\r\n"}, {5}), {{"\x02x\x03", ""}}},
        {"LF and NUL vanish wherever they are",
         Chunks({"a\nb", "\0c\r"}, {3, 3}), {{}, {"abc"}}},
        {"two framed replies in one read",
         Chunks({"\x02" "a,b\x03\x02" "c\x03"}, {8}), {{"\x02" "a,b\x03", "\x02" "c\x03"}}},
        {"a reply split over three reads is joined",
         Chunks({"\x02" "01", "2,3", "4\x03"}, {3, 3, 2}), {{}, {}, {"\x02" "012,34\x03"}}},
        {"CR before ETX ends the reply first",
         Chunks({"\x02" "a\rb\x03"}, {5}), {{"\x02" "a", "b\x03"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One framer serves all reads of a case, since it has to carry an unfinished reply from
        // one read to the next. A read that completes nothing is expected to give an empty list.
        TReplyFramer framer;
        ASSERT_EQ(c.reads.size(), c.out.size());
        for (qsizetype i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(framer.Feed(c.reads[i].constData(), c.reads[i].size()), c.out[i]) << "read " << i;
    }
}

TEST(ReplyFraming, AReplyWithoutEndIsBoundedAndTheNextOneStillArrives)
{
    QFile::remove(TTraceThread::LogFilePath());
    {
        tvtest::TTestServices services;
        services.FormCreate();
        services.GetTraceThread()->SetLevel(2);
        TZwComBase port(nullptr);
        // The name given here has to turn up in the trace, so that a discarded reply can be traced
        // to its receiver; the check after the block looks for it.
        TReplyFramer framer(QStringLiteral("Ser-DoRx"));
        const QByteArray flood = "\x02" + QByteArray(1024 * 1024, 'A');
        // The STX makes the flood one byte longer than 1 MiB, so 256 reads of 4096 bytes are
        // followed by one of a single byte, which the minimum allows for. The limit is checked
        // after every read, not just at the end, because the buffer must not outgrow it in between
        // either.
        for (qsizetype at = 0; at < flood.size(); at += 4096) {
            framer.FeedTo(flood.constData() + at, std::min<qsizetype>(4096, flood.size() - at), *port.GetState());
            ASSERT_LE(framer.Pending().size(), TReplyFramer::kMaxPendingReply);
        }
        // The rest of the flood is skipped up to the next STX.
        const QByteArray next = "tail of the flood\r\n\x02" "1,2,3\x03\r\n";
        // The CR in the tail must not complete a reply: the framer is still discarding, and only
        // the STX that follows starts a new one. The first reply to reach the port is therefore
        // the framed "1,2,3".
        framer.FeedTo(next.constData(), next.size(), *port.GetState());
        const QList<QByteArray> replies = porttest::TakeReplies(port, 1, 1000);
        EXPECT_EQ(replies, QList<QByteArray>{"\x02" "1,2,3\x03"});
    }
    EXPECT_TRUE(porttest::TraceLog().contains(QStringLiteral("Ser-DoRx")));
    EXPECT_TRUE(porttest::TraceLog().contains(QStringLiteral("ohne Ende verworfen")));
}
