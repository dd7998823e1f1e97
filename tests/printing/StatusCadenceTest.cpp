// When the send loop asks the printer again: the replies seen so far and the time of the
// last request give the earliest time of the next.

#include "printing/StatusCadence.h"

#include <gtest/gtest.h>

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
        TStatusCadence cadence;
        for (const TReply& r : c.replies)
            cadence.OnReply(r.atMs, r.remaining, r.formats);
        EXPECT_EQ(c.nextAtMs, cadence.NextRequestAt(c.lastRequestMs));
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
