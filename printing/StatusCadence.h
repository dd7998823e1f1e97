#pragma once
// When the send loop asks a printer with status read-back for its status again while
// a job waits for it. Requests go out at least kMinGapMs apart (and only one at a
// time, which the loop sees to) and at least every kMaxGapMs. In between, the longer
// the printer's report has stayed the same, the longer the wait: half the time since
// it last changed, so that the end of a label is seen within about a third of a
// label's time and the next format is in the printer before it runs dry; and, while a
// format has more labels to print, half the time they still take at the pace the
// reports have shown, so that a long quantity is asked about twice a second.
//
// Every request also waits kMinGapMs from the last reply as the loop took it, so that
// the printer has taken up what that reply released before it is asked again.
//
// Times are milliseconds on any steady clock, with their fractions (whole milliseconds
// would let a request leave up to one early). Reported counts may be anything a
// printer sends (the whole int range): nothing here overflows on them.

#include <limits>

class TStatusCadence {
public:
    static constexpr int kMinGapMs = 20;
    static constexpr int kMaxGapMs = 500;

    // A status reply seen at nowMs: labels remaining, formats in the receive buffer.
    // A reply seen again (the same values) is no change, but it is timed again.
    void OnReply(double nowMs, int remaining, int formats);
    // A new send of the job starts at nowMs with the reply the send before it saw last,
    // and releases its first batch on it. That reply counts as taken now: the request
    // behind the batch waits kMinGapMs from here, as behind any batch released on a
    // fresh reply. Timed from when the send before saw it, the request may leave with
    // the batch, and its reply then shows the format still waiting and costs another
    // request (a merge whose rows wait for each other pays it on every row).
    void OnSendStart(double nowMs);
    // The earliest time for the next request while waiting for the printer, when the
    // last went out at lastRequestMs.
    double NextRequestAt(double lastRequestMs) const;
    // The earliest time for the request behind a batch (or the first of a send).
    double NextRequestBehindBatchAt(double lastRequestMs) const;
    // Milliseconds per label the reports have shown; 0 while not known.
    double PaceMs() const { return m_paceMs; }

private:
    // Not before kMinGapMs after the last reply taken.
    double AfterLastReply(double at) const;

    bool m_bSeen = false;
    int m_remaining = 0;
    int m_formats = 0;
    double m_changedAt = 0;  // when the report last changed
    // When the loop last took a reply (or a send started); none taken: no bound.
    double m_takenAt = -std::numeric_limits<double>::infinity();
    // The last fall of the labels remaining of the format in print, for the pace.
    bool m_bStepKnown = false;
    double m_stepAt = 0;
    int m_stepRemaining = 0;
    double m_paceMs = 0;
};
