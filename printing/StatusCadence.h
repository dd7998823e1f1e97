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
// A batch the send waits for to the end (nothing else may go out before the printer
// reports it printed: a label with counters) released to a printer that was idle is
// timed by its expected end instead, when that lies within kMaxGapMs: the request goes
// out then, and the next send's job follows within a request's round trip of the last
// label. The time a label takes from its release to the printer reporting it printed
// is learned from the replies to such batches: a reply showing the printer idle bounds
// it from above, one showing it still busy from below. While the requests find the
// printer done, the expected end moves earlier by a step that doubles each time; a
// request that finds the label still in print is repeated soon (kRetryMs, then the
// time since the expected end, so a printer that stopped is not flooded), and the
// expected end moves to where the printer was found done. The kMinGapMs spacing gives
// way to this timing (kTimedGapMs from the last request and reply), so a printer that
// ends a label a little early or late is asked about once per label, rarely twice.
//
// Times are milliseconds on any steady clock, with their fractions (whole milliseconds
// would let a request leave up to one early). Reported counts may be anything a
// printer sends (the whole int range): nothing here overflows on them.

#include <limits>

class TStatusCadence {
public:
    static constexpr int kMinGapMs = 20;
    static constexpr int kMaxGapMs = 500;
    // A timed request: at least this after the last request and the last reply.
    static constexpr double kTimedGapMs = 1;
    // A timed request that found the label still in print is repeated after this at
    // the soonest.
    static constexpr double kRetryMs = 0.5;
    // The first step (per label) by which the expected end moves earlier.
    static constexpr double kFirstStepMs = 0.05;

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
    // A status request went out at nowMs.
    void OnRequest(double nowMs);
    // A batch went out at nowMs: the labels the printer prints for it (its quantities),
    // and whether the send waits for the printer to end them before anything else goes
    // out. Timed by its expected end when awaited and the printer's last reply showed
    // it idle.
    void OnRelease(double nowMs, long long labels, bool awaited);
    // The earliest time for the next request while waiting for the printer, when the
    // last went out at lastRequestMs.
    double NextRequestAt(double lastRequestMs) const;
    // The earliest time for the request behind a batch (or the first of a send).
    double NextRequestBehindBatchAt(double lastRequestMs) const;
    // Milliseconds per label the reports have shown; 0 while not known.
    double PaceMs() const { return m_paceMs; }
    // Milliseconds per label from a release to an idle printer to the end the timed
    // requests aim at; 0 while not known.
    double LabelEndMs() const { return m_labelEndMs; }

private:
    // Not before kMinGapMs after the last reply taken.
    double AfterLastReply(double at) const;
    // A timed batch whose expected end is known and near enough.
    bool Timed() const;
    double ExpectedEnd() const;
    double TimedRequestAt(double lastRequestMs) const;
    // A reply to a request after a timed batch's release, asked perLabelMs per label
    // after it.
    void OnTimedReply(double perLabelMs, bool idle);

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

    // The last request, and the batch awaited to its end (until a reply shows it).
    double m_requestAt = -std::numeric_limits<double>::infinity();
    bool m_bAwaited = false;
    double m_releasedAt = 0;
    double m_releasedLabels = 0;
    // Of the replies to it so far: the latest request (per label after the release)
    // that found it still in print, and whether one at or after the expected end did.
    double m_busyPerLabel = 0;
    bool m_bMissed = false;
    // What is learned about such batches.
    double m_labelEndMs = 0;
    double m_stepMs = kFirstStepMs;
};
