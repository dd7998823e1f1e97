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
//
// What will not print as the label shows is a warning of the job, naming the object
// where there is one: a row of labels wider than the printer's head, an object
// reaching past it, and an object whose field had to be moved onto the print area (a
// field never starts left of or above it). The objects add their own (characters a
// printer font lacks).

#include "printing/PrintJob.h"

#include <QString>

#include <unordered_set>
#include <vector>

class TEtikette;
class TGraphAtom;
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
    // The same in parts: StartLabels sets the run up, BuildItems builds the next count
    // items of it.
    void StartLabels(int labels, int across, bool singlePrintJobs);
    bool BuildItems(int count);
    // The fixed elements' code for column 0: the format of a blank-label feed.
    void BuildFixedElements();

private:
    // The warnings of a row wider than the printer's head, once per job.
    void AddPrintWidthWarnings();
    // A warning also a silent run tells; a text the job holds already is not added again.
    void AddWarning(const QString& text);
    // The objects of one column in print order; false when cancelled.
    bool WriteColumn(int column);
    // One object's code, the preparation bar advanced and events processed; false
    // when the user has cancelled.
    bool WriteObject(TGraphAtom* atom, int column);

    TEtikette& m_document;
    TPrintJob& m_job;
    TZwPrinter& m_printer;
    int m_step = 1;
    int m_across = 1;
    int m_rows = 0;
    bool m_bSingle = false;
    // The objects warned of as moved onto the print area in this job.
    std::unordered_set<const TGraphAtom*> m_movedWarned;
};

// The items of a long run of single print jobs, built a part at a time: the first
// part before the job's messages are confirmed, the rest while the job is sent, so
// that memory stays flat whatever the count. The bytes are those of a job built whole.
//
// The label's counters belong to the printer's reports while the job is sent; each
// part is built from the values the last part left (kept here) and the reported
// values are put back after it. The job information is shown before the job goes
// out: warnings and errors a later part brings are written to the log.
class TLabelItemSource : public TPrintItemSource {
public:
    // Items built per part (1,000): small enough to keep memory flat, large enough that
    // the counters are swapped rarely. A run of more single print jobs than this is
    // built in parts. Tests set other sizes.
    static int PartItems();
    static void SetPartItems(int items);

    TLabelItemSource(TEtikette& document, TPrintJob& job, TZwPrinter& printer, int labels, int across);
    // The first part; false when the user cancelled.
    bool BuildFirst();
    bool BuildMore(TPrintJob& job) override;
    int GetItemCount() const { return m_rows; }

private:
    bool BuildPart();

    TEtikette& m_document;
    TPrintJobBuilder m_builder;
    int m_rows = 0;
    int m_built = 0;
    std::vector<QString> m_counters;
};
