// When the send loop asks the printer again: the replies seen so far and the time of the
// last request give the earliest time of the next.

#include "printing/StatusCadence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct TReply {
    long long atMs;
    int remaining, formats;
};

struct TCase {
    const char* why;
    std::vector<TReply> replies;
    long long lastRequestMs;
    long long nextAtMs;
};

TStatusCadence AfterReplies(const std::vector<TReply>& replies)
{
    TStatusCadence cadence;
    for (const TReply& r : replies)
        cadence.OnReply(r.atMs, r.remaining, r.formats);
    return cadence;
}

}  // namespace

TEST(StatusCadence, TheNextRequestWaitsAsLongAsTheReportMayStaySame)
{
    const TCase cases[] = {
        {"nothing seen yet: the shortest gap", {}, 1000, 1020},
        {"the report just changed: the shortest gap", {{0, 0, 0}, {1000, 1, 0}}, 1000, 1020},
        {"unchanged for 300 ms: half of that again", {{0, 0, 0}, {1000, 1, 0}, {1150, 1, 0}}, 1300, 1600},
        {"unchanged for long: at most half a second", {{0, 0, 0}, {1000, 1, 0}}, 5000, 5500},
        {"a repeated reply is no change", {{0, 0, 0}, {1000, 1, 0}, {1200, 1, 0}, {1290, 1, 0}}, 1300, 1600},
        {"labels fall every 100 ms: of the 10 left, half are asked about",
         {{0, 0, 0}, {1000, 12, 0}, {1100, 11, 0}, {1200, 10, 0}}, 1200, 1650},
        {"3 left at 100 ms each: asked again after 100 ms", {{0, 0, 0}, {1000, 5, 0}, {1100, 4, 0}, {1200, 3, 0}},
         1200, 1300},
        {"the last label in print: the change that ends it is waited for",
         {{0, 0, 0}, {1000, 3, 0}, {1100, 2, 0}, {1200, 1, 0}}, 1260, 1320},
        {"another format began: its first label gives no pace yet",
         {{0, 0, 0}, {1000, 3, 1}, {1100, 5, 0}}, 1100, 1120},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.nextAtMs, AfterReplies(c.replies).NextRequestAt(c.lastRequestMs));
    }
}

TEST(StatusCadence, ThePaceIsTheTimePerLabelWithinAFormat)
{
    TStatusCadence cadence;
    cadence.OnReply(0, 10, 1);
    EXPECT_EQ(0, cadence.PaceMs()) << "one report tells no pace";
    cadence.OnReply(150, 9, 1);
    EXPECT_EQ(0, cadence.PaceMs()) << "the first fall may come at any point of a label";
    cadence.OnReply(300, 8, 1);
    EXPECT_DOUBLE_EQ(150, cadence.PaceMs());
    cadence.OnReply(600, 6, 1);
    EXPECT_DOUBLE_EQ(150, cadence.PaceMs()) << "two labels in 300 ms";
    cadence.OnReply(700, 20, 0);
    cadence.OnReply(800, 19, 0);
    EXPECT_DOUBLE_EQ(150, cadence.PaceMs()) << "a new format keeps the pace until it falls twice";
}

// Every request waits kMinGapMs from the last reply the loop took. A new send takes
// over the reply the send before it saw last and releases its first batch on it: the
// request behind that batch waits from the send's start, as behind any batch released
// on a fresh reply, not from when the send before saw the reply (it would then leave
// with the batch, find the format still waiting and cost another request).
TEST(StatusCadence, ANewSendTimesTheReplyItTakesOverAgain)
{
    const TCase cases[] = {
        {"behind a batch released on a fresh reply: from that reply", {{1000, 0, 0}}, 990, 1020},
        {"a reply seen again counts from when it was seen again", {{1000, 0, 0}, {1300, 0, 0}}, 990, 1320},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.nextAtMs, AfterReplies(c.replies).NextRequestBehindBatchAt(c.lastRequestMs));
    }
    // The send before saw its last reply at 1000 and asked last at 990 (the first
    // case); the next send starts at 1300 (its rows built, its first batch out).
    TStatusCadence cadence = AfterReplies(cases[0].replies);
    cadence.OnSendStart(1300);
    EXPECT_EQ(1320, cadence.NextRequestBehindBatchAt(990)) << "not with the batch that just went out";
    EXPECT_EQ(1320, cadence.NextRequestAt(990)) << "nor while waiting";
    EXPECT_EQ(1330, cadence.NextRequestBehindBatchAt(1310)) << "the gap to the last request holds as well";
}

// Counts are whatever the printer sends, the ends of the int range too: the next
// request stays within the cadence's bounds and the pace is a number (run under the
// sanitizers by tools/sanitize.sh, which also catch an overflow on the way).
TEST(StatusCadence, ExtremeReportedCountsKeepTheBounds)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const TCase cases[] = {
        {"the largest count, then a negative one", {{0, kMax, 0}, {100, kMax - 1, 0}, {200, -10, 0}}, 200, 220},
        {"from the smallest count to the largest", {{0, kMin, 0}, {100, kMax, 0}}, 100, 120},
        {"falling by the whole range", {{0, kMax, 1}, {100, kMax - 1, 1}, {300, kMin, 1}}, 300, 320},
        {"a huge count at a known pace: half a second at most",
         {{0, 10, 0}, {100, 9, 0}, {200, 8, 0}, {300, kMax, 0}, {400, kMax - 1, 0}, {500, kMax - 2, 0}}, 500, 1000},
        {"a pace of almost nothing per label",
         {{0, kMax, 0}, {1, kMax - 1, 0}, {2, 0, 0}, {3, kMin, 0}}, 3, 23},
        {"formats waiting at both ends of the range", {{0, 1, kMax}, {100, 1, kMin}, {200, 1, kMax}}, 200, 220},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const TStatusCadence cadence = AfterReplies(c.replies);
        EXPECT_EQ(c.nextAtMs, cadence.NextRequestAt(c.lastRequestMs));
        EXPECT_TRUE(std::isfinite(cadence.PaceMs()));
        EXPECT_GE(cadence.PaceMs(), 0);
    }
}

namespace {

// One timed row of a send that waits for its labels: a send starts at releaseMs and
// releases a batch of `labels` to a printer that was idle, then requests at the times the cadence gives
// (the reply comes replyMs after each request), answered busy until the printer's
// label ends at endMs. The times the requests went out.
std::vector<double> TimedRow(TStatusCadence& cadence, double releaseMs, double endMs, long long labels = 1,
                             double replyMs = 0.2)
{
    // Each row a send of its own, as a merge sends them.
    cadence.OnSendStart(releaseMs);
    cadence.OnRelease(releaseMs, labels, true);
    std::vector<double> asked;
    double last = releaseMs - 30;  // the request that found the printer idle before
    double at = cadence.NextRequestBehindBatchAt(last);
    for (int i = 0; i < 40; ++i) {
        cadence.OnRequest(at);
        asked.push_back(at);
        const bool done = at >= endMs;
        cadence.OnReply(at + replyMs, done ? 0 : 1, 0);
        if (done)
            break;
        last = at;
        at = cadence.NextRequestAt(last);
    }
    return asked;
}

// An idle printer, seen by a reply at 0.
TStatusCadence IdlePrinter()
{
    TStatusCadence cadence;
    cadence.OnReply(0, 0, 0);
    return cadence;
}

}  // namespace

// A row whose job waits for the last row's label: the first row learns when a label
// ends after its release, and from then on the request behind each row's batch goes
// out at that expected end, and one request a row finds the label done.
TEST(StatusCadence, ARequestBehindAnAwaitedBatchIsTimedByTheLabelsEnd)
{
    TStatusCadence cadence = IdlePrinter();
    // The first row: nothing known, the 20 ms cadence brackets the end (20.3 ms).
    const std::vector<double> first = TimedRow(cadence, 100, 120.3);
    ASSERT_GE(first.size(), 2u);
    EXPECT_DOUBLE_EQ(120, first[0]) << "the request behind the batch, as before";
    EXPECT_DOUBLE_EQ(first.back() - 100, cadence.LabelEndMs()) << "ended by the request that found it done";
    // The rows after: the expected end closes in on the label's, and once there the
    // requests find the label done at the first ask, or at a retry soon after.
    double release = 1000;
    std::size_t requests = 0;
    const int kRows = 60;
    for (int row = 0; row < kRows; ++row, release += 100) {
        const std::vector<double> asked = TimedRow(cadence, release, release + 20.3);
        ASSERT_FALSE(asked.empty());
        if (row < kRows / 2)
            continue;
        requests += asked.size();
        EXPECT_LE(asked.back() - (release + 20.3), 2) << "row " << row << ": the end seen late";
        for (std::size_t i = 1; i < asked.size(); ++i)
            EXPECT_LE(asked[i] - asked[i - 1], 2) << "row " << row << ": a retry long after the miss";
    }
    EXPECT_LE(double(requests) / (kRows / 2), 1.5) << "about one request per label";
    EXPECT_NEAR(20.3, cadence.LabelEndMs(), 1);
}

// Timed only where the send waits for the batch to end, the printer was idle when it
// went out, and the end is near; otherwise the 20 ms cadence as before.
TEST(StatusCadence, OnlyAnAwaitedBatchToAnIdlePrinterIsTimed)
{
    // A cadence that has learned that a label ends 30 ms after its release.
    const auto learned = [] {
        TStatusCadence cadence = IdlePrinter();
        TimedRow(cadence, 100, 130);
        for (double release = 1000; release < 20000 && std::abs(cadence.LabelEndMs() - 30) > 1; release += 100)
            TimedRow(cadence, release, release + 30, 1, 0);
        EXPECT_NEAR(30, cadence.LabelEndMs(), 1);
        return cadence;
    };
    struct TRelease {
        const char* why;
        bool busyBefore;
        long long labels;
        bool awaited;
        double behindAt;  // the request behind the batch released at 10000 (last request 9990)
    };
    const double at30 = 10000 + learned().LabelEndMs();
    const TRelease cases[] = {
        {"awaited, to an idle printer: at the expected end", false, 1, true, at30},
        {"two labels: twice the time", false, 2, true, 10000 + 2 * learned().LabelEndMs()},
        {"handed over to the next send (not awaited): 20 ms after the last request", false, 1, false, 10010},
        {"to a printer still printing: when it starts is not known", true, 1, true, 10010},
        {"an end beyond half a second: as before", false, 40, true, 10010},
    };
    for (const TRelease& c : cases) {
        SCOPED_TRACE(c.why);
        TStatusCadence cadence = learned();
        cadence.OnReply(9980, c.busyBefore ? 1 : 0, 0);
        cadence.OnRequest(9990);
        cadence.OnRelease(10000, c.labels, c.awaited);
        EXPECT_DOUBLE_EQ(c.behindAt, cadence.NextRequestBehindBatchAt(9990));
    }
}

// A printer that stops with the label in print (paused, out of paper) is asked again
// soon after the expected end, then less and less often: never more often than the
// retry time, never less than the 0.5 s of any wait.
TEST(StatusCadence, ATimedRequestThatFindsTheLabelInPrintBacksOff)
{
    TStatusCadence cadence = IdlePrinter();
    TimedRow(cadence, 100, 120);
    for (double release = 1000; release < 5000; release += 100)
        TimedRow(cadence, release, release + 20);
    const std::vector<double> asked = TimedRow(cadence, 10000, 1e9);
    ASSERT_EQ(40u, asked.size());
    for (std::size_t i = 1; i < asked.size(); ++i) {
        const double gap = asked[i] - asked[i - 1];
        EXPECT_GE(gap, TStatusCadence::kRetryMs);
        EXPECT_LE(gap, TStatusCadence::kMaxGapMs);
        if (i >= 2) {
            EXPECT_GE(gap, asked[i - 1] - asked[i - 2]) << "request " << i << ": sooner than the one before";
        }
    }
    EXPECT_LE(std::count_if(asked.begin(), asked.end(), [&](double t) { return t < asked[0] + 100; }), 10)
        << "the first 100 ms past the expected end";
}
