// When an automation server may end: holders, calls in progress, modal windows and the
// idle deadline, with a clock the test moves itself.

#include "app/automation/AutomationLifetime.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kIdle = 1000;
const QString kA = QStringLiteral(":1.10");
const QString kB = QStringLiteral(":1.11");

TEST(AutomationLifetimeTest, AttachAndDetachNestPerConnection)
{
    TAutomationLifetime life(0, kIdle);
    EXPECT_EQ(life.Attach(kA), 1);
    EXPECT_EQ(life.Attach(kA), 2);
    EXPECT_EQ(life.Attach(kB), 1);
    EXPECT_EQ(life.Detach(kA), 1);
    EXPECT_FALSE(life.ShouldEnd(5000, false)) << "two holders are left";
    EXPECT_EQ(life.Detach(kA), 0);
    EXPECT_FALSE(life.ShouldEnd(5000, false)) << "B still holds";
    EXPECT_EQ(life.Detach(kB), 0);
    EXPECT_TRUE(life.ShouldEnd(5000, false));
    // Below 0 it stays 0, and a stray Detach makes nobody a holder.
    EXPECT_EQ(life.Detach(kB), 0);
    EXPECT_EQ(life.Detach(QStringLiteral(":1.99")), 0);
    EXPECT_EQ(life.HolderCount(), 0);
}

TEST(AutomationLifetimeTest, AHolderThatLeavesTheBusLosesAllItsCounts)
{
    TAutomationLifetime life(0, kIdle);
    life.Attach(kA);
    life.Attach(kA);
    life.Left(kA);
    EXPECT_FALSE(life.IsHolder(kA));
    EXPECT_TRUE(life.ShouldEnd(1, false));
}

// The start's deadline is for a client that never comes; a client that attaches and
// detaches ends the server at once, as the last release of an object would.
TEST(AutomationLifetimeTest, StartDeadlineHoldsUntilAClientAttaches)
{
    TAutomationLifetime idle(0, kIdle);
    EXPECT_FALSE(idle.ShouldEnd(kIdle - 1, false));
    EXPECT_TRUE(idle.ShouldEnd(kIdle, false));

    TAutomationLifetime attached(0, kIdle);
    attached.Attach(kA);
    attached.CallBegan();
    attached.CallEnded(kA, 10);
    EXPECT_FALSE(attached.ShouldEnd(10, false));
    attached.Detach(kA);
    EXPECT_TRUE(attached.ShouldEnd(11, false)) << "ends at once, long before the start's deadline";
}

TEST(AutomationLifetimeTest, EachAnonymousCallMovesTheDeadline)
{
    TAutomationLifetime life(0, kIdle);
    life.CallBegan();
    life.CallEnded(kA, 900);
    EXPECT_EQ(life.Deadline(), 900 + kIdle);
    EXPECT_FALSE(life.ShouldEnd(1500, false));
    life.CallBegan();
    life.CallEnded(kB, 1500);
    EXPECT_FALSE(life.ShouldEnd(900 + kIdle, false)) << "the later call's grace counts";
    EXPECT_TRUE(life.ShouldEnd(1500 + kIdle, false));

    // A holder's calls are not anonymous: they leave the deadline alone.
    TAutomationLifetime held(0, kIdle);
    held.CallBegan();
    held.CallEnded(kB, 100);
    held.Attach(kA);
    held.CallBegan();
    held.CallEnded(kA, 5000);
    EXPECT_EQ(held.Deadline(), 100 + kIdle);
}

TEST(AutomationLifetimeTest, ACallInProgressOrAModalWindowHoldsTheEnd)
{
    TAutomationLifetime life(0, kIdle);
    life.CallBegan();
    life.CallBegan();  // a call that arrived while the first one runs
    EXPECT_FALSE(life.ShouldEnd(10 * kIdle, false));
    life.CallEnded(kA, 10);
    EXPECT_FALSE(life.ShouldEnd(10 * kIdle, false)) << "the outer call still runs";
    life.CallEnded(kA, 20);
    EXPECT_EQ(life.CallsInProgress(), 0);
    EXPECT_FALSE(life.ShouldEnd(20 + kIdle, true)) << "a modal window is open";
    EXPECT_TRUE(life.ShouldEnd(20 + kIdle, false));
}

}  // namespace
