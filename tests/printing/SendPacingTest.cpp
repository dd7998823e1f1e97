// The bookkeeping of the send loop: releases, labels printed and counter steps, as the
// printer's replies come in.

#include "printing/SendPacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TAction = TSendPacing::TAction;

// One event of a run and what must follow from it.
struct TStep {
    // The kind picks the call the replay loop makes and which expectations it compares. Released
    // and LastReleased steps are checked for waiting alone, so their action, printed and steps
    // keep the defaults; the action is compared for Reply and Pass, not for WrittenUpTo or
    // Dropped.
    enum TKind { Reply, Pass, Released, LastReleased, WrittenUpTo, Dropped } kind;
    int a = 0, b = 0;  // Reply: remaining, formats; Released, WrittenUpTo, Dropped: formats
    TAction action = TAction::Wait;
    long long printed = 0;
    int steps = 0;  // counter steps asked for by this event
};

// printed is the running total after the event, while steps is what this event adds to the
// counters. With 10 labels of 3 copies, a reply of 4 remaining gives 30 - 4 = 26 printed and 26 /
// 3 = 8 steps; the idle reply after it gives 30 printed and the 2 steps still owed.
TStep Reply(int remaining, int formats, TAction action, long long printed, int steps)
{
    // The values are matched to the fields of TStep by position, and neighbouring ints convert
    // silently, so a field moved there has to be moved in these helpers too.
    return {TStep::Reply, remaining, formats, action, printed, steps};
}
TStep Pass(TAction action, long long printed, int steps) { return {TStep::Pass, 0, 0, action, printed, steps}; }
TStep Released(int formats) { return {TStep::Released, formats}; }
// Wait merely fills the action's place here. With 2 copies and 20 formats released, 13 written
// whole make 26 printed; 10 steps were already taken at 20 printed, so 3 are left.
TStep WrittenUpTo(int formats, long long printed, int steps)
{
    return {TStep::WrittenUpTo, formats, 0, TAction::Wait, printed, steps};
}
TStep LastReleased(int formats) { return {TStep::LastReleased, formats}; }
// A cancel dropped the last formats released before they reached the printer.
TStep Dropped(int formats, long long printed, int steps)
{
    // steps may be negative: without read-back, 20 formats already counted less 4 dropped leave 16
    // printed and ask for -4 steps.
    return {TStep::Dropped, formats, 0, TAction::Wait, printed, steps};
}

// The steps run in order on one pacing object, so each expectation rests on the steps before it.
struct TScript {
    const char* why;
    TSendPacing::TJob job;
    std::vector<TStep> steps;
};

// Labels are counted here, formats in the steps. Job(8, 2, 2, true) is 8 labels set two side by
// side, hence 4 formats, each printed twice: 16 labels in all. With single false the whole job
// goes out as one format. As file comes last, a caller that sets it must spell out readBack and
// blank as well.
TSendPacing::TJob Job(int labels, int copies, int across, bool single, bool readBack = true, bool blank = false,
                      bool file = false)
{
    TSendPacing::TJob j;
    j.writtenIsPrinted = file;
    j.labels = labels;
    j.copies = copies;
    j.across = across;
    j.singleJobs = single;
    j.readBack = readBack;
    j.blankLabelJob = blank;
    return j;
}

}  // namespace

// With read-back, a busy reply is counted by subtraction: 4 formats of 2 copies released, 1
// remaining and 1 format waiting give 8 - 1 - 2 = 5 printed. A reply with nothing remaining but
// formats still waiting asks for the status again and leaves the count alone.
TEST(SendPacing, RepliesReleaseBatchesAndCountLabels)
{
    const TScript scripts[] = {
        {"25 single formats: printed grows by the formats released, not by the body prepared next",
         Job(25, 1, 1, true),
         {Reply(0, 0, TAction::Release, 0, 0), Released(10),
          Reply(1, 9, TAction::Wait, 0, 0),  // printing the first, nine waiting: nothing printed yet
          Reply(1, 0, TAction::Wait, 9, 0),  // busy replies of single jobs move no counters
          Reply(0, 0, TAction::Release, 10, 10), Released(10),
          Reply(0, 0, TAction::Release, 20, 10), LastReleased(5),
          Reply(0, 0, TAction::Wait, 25, 5)}},
        {"copies 3 of 10 labels in one format: 4 remaining is 26 printed, 8 sets; idle is 30, 10 sets",
         Job(10, 3, 1, false),
         {Reply(0, 0, TAction::Release, 0, 0), LastReleased(1),
          Reply(4, 0, TAction::Wait, 26, 8),
          Reply(0, 0, TAction::Wait, 30, 2)}},
        {"one format: a printer reporting earlier work before the batch counts nothing of this job",
         Job(10, 1, 1, false),
         {Reply(6, 0, TAction::Wait, 0, 0), Reply(0, 2, TAction::RequestStatus, 0, 0),
          Reply(0, 0, TAction::Release, 0, 0), LastReleased(1), Reply(0, 1, TAction::RequestStatus, 0, 0),
          Reply(0, 0, TAction::Wait, 10, 10)}},
        {"formats still in the buffer: ask again, count nothing", Job(4, 2, 1, true),
         {Reply(0, 0, TAction::Release, 0, 0), LastReleased(4),
          Reply(0, 2, TAction::RequestStatus, 0, 0),
          Reply(1, 1, TAction::Wait, 2 * (4 - 1) - 1, 0),
          Reply(0, 0, TAction::Wait, 8, 4)}},
        {"two labels side by side per format", Job(8, 2, 2, true),
         {Reply(0, 0, TAction::Release, 0, 0), LastReleased(4),
          Reply(2, 0, TAction::Wait, 2 * 4 * 2 - 2 * 2, 0),
          Reply(0, 0, TAction::Wait, 16, 8)}},
        {"a printer still printing when the job starts gets nothing", Job(3, 1, 1, true),
         {Reply(7, 0, TAction::Wait, 0, 0), Reply(0, 3, TAction::RequestStatus, 0, 0),
          Reply(0, 0, TAction::Release, 0, 0)}},
        {"without read-back every pass releases and counts what went out before", Job(25, 1, 1, true, false),
         {Pass(TAction::Release, 0, 0), Released(10), Pass(TAction::Release, 10, 10), Released(10),
          Pass(TAction::Release, 20, 10), LastReleased(5), Pass(TAction::Wait, 25, 5)}},
        {"without read-back the formats a cancel dropped are not printed: the counters move back",
         Job(25, 1, 1, true, false),
         {Pass(TAction::Release, 0, 0), Released(10), Pass(TAction::Release, 10, 10), Released(10),
          Pass(TAction::Release, 20, 10), Dropped(4, 16, -4)}},
        {"without read-back a job of one format the cancel dropped printed nothing", Job(10, 2, 1, false, false),
         {LastReleased(1), Pass(TAction::Wait, 20, 10), Dropped(1, 0, -10)}},
        {"with read-back a dropped format changes no count: the printer's reply does",
         Job(25, 1, 1, true),
         {Reply(0, 0, TAction::Release, 0, 0), Released(10), Reply(0, 0, TAction::Release, 10, 10), Released(10),
          Dropped(4, 10, 0), Reply(0, 0, TAction::Release, 16, 6)}},
        {"a file port counts what it wrote: a dropped format changes nothing",
         Job(25, 1, 1, true, false, false, true),
         {Reply(0, 0, TAction::Release, 0, 0), Released(10), Reply(0, 0, TAction::Release, 10, 10), Released(10),
          Dropped(4, 10, 0)}},
        {"a blank-label job never moves the counters", Job(5, 1, 1, false, true, true),
         {Reply(0, 0, TAction::Release, 0, 0), LastReleased(1), Reply(3, 0, TAction::Wait, 2, 0),
          Reply(0, 0, TAction::Wait, 5, 0)}},
        {"a file that stopped taking data mid-batch: only the formats written whole count",
         Job(25, 2, 1, true, false, false, true),
         {Reply(0, 0, TAction::Release, 0, 0), Released(10), Reply(0, 0, TAction::Release, 20, 10), Released(10),
          WrittenUpTo(13, 26, 3)}},
        {"more formats said written than released count as the released ones",
         Job(25, 1, 1, true, false, false, true), {Reply(0, 0, TAction::Release, 0, 0), Released(10), WrittenUpTo(40, 10, 10)}},
        {"a job of one format that did not reach the file whole printed nothing", Job(30, 1, 1, false, false, false, true),
         {Reply(0, 0, TAction::Release, 0, 0), LastReleased(1), WrittenUpTo(0, 0, 0)}},
        {"a job of one format written whole printed everything", Job(30, 1, 1, false, false, false, true),
         {LastReleased(1), WrittenUpTo(1, 30, 30)}},
        {"zero copies count as one, labels below zero as none, zero side by side as one", Job(3, 0, 0, true),
         {Reply(0, 0, TAction::Release, 0, 0), LastReleased(3), Reply(0, 0, TAction::Wait, 3, 3)}},
    };
    for (const TScript& script : scripts) {
        SCOPED_TRACE(script.why);
        TSendPacing pacing(script.job);
        int n = 0;
        for (const TStep& step : script.steps) {
            // The zero-based position tells a failing step from the others, as all steps run
            // through the same expectations.
            SCOPED_TRACE(n++);
            switch (step.kind) {
            case TStep::Released:
            case TStep::LastReleased:
                // Both kinds make the same call and differ in the flag for the last batch. The
                // continue skips the count checks below, so what a release does to the counts
                // shows at the next event that is compared.
                pacing.OnReleased(step.a, step.kind == TStep::LastReleased);
                EXPECT_TRUE(pacing.IsWaiting());
                continue;
            case TStep::Reply:
                EXPECT_EQ(pacing.OnReply(step.a, step.b), step.action);
                break;
            case TStep::Pass:
                EXPECT_EQ(pacing.OnPassWithoutReadBack(), step.action);
                break;
            case TStep::WrittenUpTo:
                // Afterwards the pacing must no longer wait, even when no format was written
                // whole. A number above what was released is held to it: 40 written of 10 released
                // count as 10.
                pacing.OnWrittenUpTo(step.a);
                EXPECT_FALSE(pacing.IsWaiting());
                break;
            case TStep::Dropped:
                pacing.OnDropped(step.a);
                break;
            }
            EXPECT_EQ(pacing.GetPrinted(), step.printed);
            // Taking the steps also clears them, so the first call has to be the one compared with
            // the script, and the second must find nothing.
            EXPECT_EQ(pacing.TakeCounterSteps(), step.steps);
            EXPECT_EQ(pacing.TakeCounterSteps(), 0) << "steps are taken once";
        }
    }
}

TEST(SendPacing, TotalsAndLabelsPrinted)
{
    TSendPacing none(Job(-5, 0, 0, false));
    EXPECT_EQ(none.GetTotal(), 0);
    EXPECT_EQ(none.GetJob().copies, 1);
    EXPECT_EQ(none.GetJob().across, 1);

    TSendPacing copies(Job(10, 3, 1, false));
    EXPECT_EQ(copies.GetTotal(), 30);
    copies.OnReleased(1, true);
    // 30 - 5 leaves 25 copies printed; the ninth label has one of its three copies and does not
    // count yet.
    copies.OnReply(5, 0);
    EXPECT_EQ(copies.GetLabelsPrinted(), 8) << "whole labels: 25 / 3";
    copies.OnReply(0, 0);
    EXPECT_EQ(copies.GetLabelsPrinted(), 10);
    EXPECT_TRUE(copies.AllReleased());

    // A reply that says more is left than was released never counts below nothing.
    TSendPacing single(Job(4, 1, 1, true));
    single.OnReleased(1, false);
    // One label released less 9 remaining and 3 waiting would be -11; the count is held at 0.
    single.OnReply(9, 3);
    EXPECT_EQ(single.GetPrinted(), 0);
}
