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
// Times are milliseconds on any steady clock.

class TStatusCadence {
public:
    static constexpr int kMinGapMs = 20;
    static constexpr int kMaxGapMs = 500;

    // A status reply seen at nowMs: labels remaining, formats in the receive buffer.
    void OnReply(long long nowMs, int remaining, int formats);
    // The earliest time for the next request when the last went out at lastRequestMs.
    long long NextRequestAt(long long lastRequestMs) const;
    // Milliseconds per label the reports have shown; 0 while not known.
    double PaceMs() const { return m_paceMs; }

private:
    bool m_bSeen = false;
    int m_remaining = 0;
    int m_formats = 0;
    long long m_changedAt = 0;  // when the report last changed
    // The last fall of the labels remaining of the format in print, for the pace.
    bool m_bStepKnown = false;
    long long m_stepAt = 0;
    int m_stepRemaining = 0;
    double m_paceMs = 0;
};
