#pragma once
// The bookkeeping of a print job's send loop, apart from its input and output: which
// label formats are out, how many labels the printer's status replies say are
// printed, when the next batch may go and how far the label's counters move.
//
// - A format counts as released once its "^XZ" went out in a batch (never the body
//   prepared for the next one).
// - Printer with status read-back: a reply with labels remaining R > 0 updates printed
//   and keeps waiting; one with formats in the receive buffer F > 0 (and R = 0) asks
//   again; an idle one (R = 0, F = 0) releases the next batch. Printer without
//   read-back: every pass releases a batch. A file port is a printer that is always
//   idle: once what was released is written, that counts as an idle reply.
// - A status reply before the first batch went out tells of the printer's earlier work:
//   nothing of this job counts as printed by it.
// - printed: with single print jobs copies x (released - F) x across - R x across while
//   the printer is busy, copies x released x across when idle; otherwise
//   labels x copies - R x across, or labels x copies when idle. Never below 0.
// - The counters move to printed / copies whole sets (backwards too, when a later reply
//   lowers printed), except for a blank-label job and, with single print jobs, for
//   replies of a busy printer.

class TSendPacing {
public:
    // At most this many formats go out in one batch.
    static constexpr int kBatchSize = 10;

    struct TJob {
        int labels = 0;
        int copies = 1;
        int across = 1;  // labels side by side
        bool singleJobs = false;
        bool blankLabelJob = false;
        bool readBack = true;  // the printer answers status requests
        // A file port: a released batch is printed once its bytes are written (readBack
        // is false for it).
        bool writtenIsPrinted = false;
    };
    // What the loop does after a pass was accounted.
    enum class TAction { Wait, Release, RequestStatus };

    // Copies below 1 count as 1, labels below 0 as 0, labels side by side below 1 as 1.
    explicit TSendPacing(const TJob& job);

    // A pass of a printer without status read-back.
    TAction OnPassWithoutReadBack();
    // A status reply of a printer with read-back: labels remaining, formats in the
    // receive buffer.
    TAction OnReply(int remaining, int formats);
    // A file port whose released formats are all written: as an idle reply.
    TAction OnWritten() { return OnReply(0, 0); }
    // A file port that stopped taking data (a full disk): of the released formats only
    // the first `formats` reached it whole, and they alone count as printed.
    void OnWrittenUpTo(int formats);
    // A batch went out: formats whose "^XZ" was sent; whether it was the last.
    void OnReleased(int formats, bool allReleased);
    // A cancel dropped the last `formats` released before they reached the printer:
    // they no longer count as released (a reply that finds the printer idle would
    // otherwise count them printed), and a printer without read-back no longer counts
    // them printed.
    void OnDropped(int formats);

    // The send ended on the printer's last word (its reply to a cancel): the counters
    // move to what it showed printed, with single print jobs also from a busy reply
    // (no format is built any more that they could disturb).
    void AdvanceToPrinted() { SetPrinted(m_printed, true); }
    // Steps the counters have to move since the last call (0 when none).
    int TakeCounterSteps();

    long long GetPrinted() const { return m_printed; }
    long long GetTotal() const { return m_total; }
    bool IsWaiting() const { return m_bWaiting; }
    bool AllReleased() const { return m_bAllReleased; }
    int GetReleased() const { return m_released; }
    // Released labels that no reply has shown printed yet.
    bool HasUnconfirmed() const;
    // Whole labels printed: printed / copies, at most the job's labels.
    int GetLabelsPrinted() const;
    const TJob& GetJob() const { return m_job; }

private:
    void SetPrinted(long long printed, bool advance);
    // The labels of the released formats (with single print jobs), else the job's.
    long long ReleasedLabels() const;

    TJob m_job;
    long long m_total = 0;
    long long m_printed = 0;
    long long m_countedSets = 0;
    long long m_pendingSteps = 0;
    int m_released = 0;
    bool m_bWaiting = false;
    bool m_bAllReleased = false;
};
