#pragma once
// The label items of one print job of a run: per item and per column every fixed
// element first (the page, the next-label outline, the sync mark), then the user
// objects that are not black-covering, then the black-covering ones, each in list
// order. The design view paints the fixed elements last; on the printer they go first
// so that the objects print over them.
//
// Counters step once per column while the job is built, so that column k writes the
// value k - 1 steps after column 1's; the caller saves them before and restores them
// after, because the real counters move only as the printer reports labels printed.

class TEtikette;
class TGraphAtom;
class TPrintJob;
class TZwPrinter;

// Lets the progress display and its cancel button react (nothing without an
// application object); a silent run leaves user input queued.
void ProcessPrintRunEvents(bool silent);

class TPrintJobBuilder {
public:
    TPrintJobBuilder(TEtikette& document, TPrintJob& job, TZwPrinter& printer);

    // The items of labels in rows of across (labels a multiple of across): with single
    // print jobs one item per row, else one item that the printer repeats. Formula
    // errors become job messages. False when the user cancelled while it built (the
    // item under way is finished as far as it got).
    bool BuildLabels(int labels, int across, bool singlePrintJobs);
    // The fixed elements' code for column 0: the format of a blank-label feed.
    void BuildFixedElements();

private:
    // The objects of one column in print order; false when cancelled.
    bool WriteColumn(int column);
    // One object's code, the preparation bar advanced and events processed; false
    // when the user has cancelled.
    bool WriteObject(TGraphAtom* atom, int column);

    TEtikette& m_document;
    TPrintJob& m_job;
    TZwPrinter& m_printer;
    int m_step = 1;
};
