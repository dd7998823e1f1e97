#pragma once
// The steps of one print run of a label document (TEtikette::Print). The run lives for
// one call on the user-interface thread:
//
//   start values -> database records as the print list -> the description and its
//   counts -> the printer of a silent run -> input rules -> print dialog -> resolution
//   -> list snapshot -> job -> printer output -> status wait and resolution check
//   (ports only) -> firmware -> whole rows -> per entry: values, build, messages, job
//   information, send, history, blank labels -> end.
//
// Whatever way it ends, the run leaves the label without the list's values and the
// database values it wrote (undo to the snapshot, database values cleared), closes
// the printer output it opened and gives the "print run active" flag back.

#include "data/Druckgeschichte.h"
#include "data/Startwert.h"
#include "printing/PrintJob.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TEtikette;
class TLabelItemSource;
class TZwPrinter;

class TPrintRun {
public:
    // The caller's counts are taken as at least 0 labels, 1 copy and 0 blank labels.
    TPrintRun(TEtikette& document, TStartwert* list, bool silent, const QString& printerName, int labels,
              int copies, int blankLabels);
    ~TPrintRun();
    TPrintRun(const TPrintRun&) = delete;
    TPrintRun& operator=(const TPrintRun&) = delete;

    // The labels printed; status 0, 5 (no printer) or 6 (error or cancel).
    int Run(std::uint8_t& status);
    // The run stopped because a value broke its field's input rule (status 0).
    bool StoppedAtInputRules() const { return m_bInputRulesBroken; }

    // The status wait of a printer that reports its status: passes of kStatusWaitMs.
    static constexpr int kStatusWaitPasses = 100;
    static constexpr int kStatusWaitMs = 100;
    // The firmware that has every feature, for decisions before the printer is asked.
    static constexpr const char* kAllFeaturesFirmware = "V999.99.99";

private:
    // Each step gives false when the run ends there (having set m_status).
    bool AskStartValues();
    bool TakeDatabaseRecords();
    bool DescribeRun();
    bool ChooseSilentPrinter();
    bool CheckInputRules();
    bool ConfirmPrintDialog();
    // The printer of the run, the label at its resolution, the list snapshot, the job.
    bool PrepareJob();
    void TakeListSnapshot();
    bool OpenPrinter();
    bool AwaitPrinterStatus();
    void ReadFirmware();
    void RaiseListToWholeRows();
    // The labels a list's entries print, copies included: what the progress counts.
    void CountListPrintout();
    // The copies entry e of the list prints with.
    int EntryCopies(int entry) const;
    // Every entry of the list (once without a list), then the end.
    void PrintEntries();
    bool PrintEntry(int entry);
    // Parts of an entry.
    void TakeEntryCounts(int entry);
    bool BuildJob(int labels, int across);
    // The labels of this entry's job, copies included.
    int JobPrintout(int labels) const;
    void AddJobInformation(int labels);
    bool ConfirmJobInformation();
    // A silent run shows no job information: the warnings that say its labels go out
    // without something they hold are told through the program, each once a run.
    void TellSilentRunWarnings();
    bool SendJob(const TDruckgeschichteZeile& history, int labels, int entry);
    void FeedBlankLabels(int entry);
    // Whether the job of this entry may be handed over to the next one while the
    // printer still prints it (TPrintJob::SetNextJobFollows): another job follows (the
    // entry's blank labels, or the next entry) and the label has no counters.
    bool NextJobFollows(int entry, bool blankLabels) const;
    // Ends the run: label content, printer output, saved status.
    void Finish(bool forgetSavedStatus);
    bool End(std::uint8_t status, bool forgetSavedStatus = true);

    // Both descriptions: the run's own and the job's copy.
    template <typename F>
    void SetBoth(F&& set)
    {
        set(m_description);
        if (m_pJob)
            set(m_pJob->GetDescription());
    }
    // A message of the run: a warning box, or while quiet a trace line of the source.
    static void Report(const QString& text, const QString& quietSource);
    // The next multiple of across (a multiple stays), within the int range.
    static int RaiseToMultiple(int count, int across);
    int EntryCount() const;

    TEtikette& m_document;
    TStartwert* m_pList = nullptr;  // the caller's, or m_databaseList
    TStartwert m_databaseList;
    const bool m_bSilent;
    const QString m_printerName;
    const int m_labels;
    const int m_copies;
    const int m_blankLabels;

    TPrintJobDescription m_description;
    std::unique_ptr<TPrintJob> m_pJob;
    // The builder of a job too long to hold whole (after the job: it goes first).
    std::unique_ptr<TLabelItemSource> m_pItemSource;
    TZwPrinter* m_pPrinter = nullptr;
    std::uint8_t m_status = 0;
    int m_result = 0;

    bool m_bInputRulesBroken = false;
    bool m_bDatabaseRun = false;
    bool m_bSnapshot = false;
    bool m_bPortOpen = false;
    bool m_bFinished = false;
    bool m_bCanSetDarkness = true;
    bool m_bSinglePrintJobs = false;
    // The whole-rows warning, once made, goes with every later job of the run.
    QString m_wholeRowsWarning;
    QStringList m_toldWarnings;
    int m_raisedListTotal = 0;
    // The printout of the run in labels (copies included), shown by the progress
    // window across all jobs, and what the jobs before the current one printed.
    int m_printoutTotal = 0;
    int m_printoutBefore = 0;
    // The kinds of messages the job-information test has seen (errors, warnings, infos).
    bool m_bStatusSaved = false;
    bool m_bInfoTested = false;
    bool m_bSeenErrors = false, m_bSeenWarnings = false, m_bSeenInfos = false;
};
