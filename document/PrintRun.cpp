// The print run of a label document: TEtikette::Print and its steps up to the printer.
// Each entry's job is made and sent in PrintRunEntry.cpp, its items built by
// TPrintJobBuilder (PrintJobBuilder.cpp).

#include "document/PrintRun.h"

#include "core/PrintRunActive.h"
#include "core/PrintableName.h"
#include "core/ProgramMessage.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "document/PrintJobBuilder.h"
#include "model/DataField.h"
#include "platform/MessageBox.h"
#include "printing/Fontinfo.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintRunWait.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/OutputFileFailure.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace {


// Callers add up int counts in 64 bits and narrow the sum here, so a list of very large entries
// stops at INT_MAX instead of wrapping to a negative count.
int ClampedSum(long long sum) { return int(std::clamp<long long>(sum, 0, INT_MAX)); }

}  // namespace

void TPrintRun::Report(const QString& text, const QString& quietSource)
{
    ShowProgramMessage(text, TMsgIcon::Warning, quietSource);
}

// Rounds up by integer division: 7 labels at 3 across give (7 + 2) / 3 = 3 rows, so 9; 6 gives (6
// + 2) / 3 = 2 rows and stays 6. across must be at least 1, which the callers ensure before they
// divide by it here.
int TPrintRun::RaiseToMultiple(int count, int across)
{
    const long long raised = (((long long)(count) + across - 1) / across) * across;
    // The cap is itself a multiple of across, so even a cut count fills whole rows: at 2 across it
    // is 2147483646, not INT_MAX.
    return int(std::min<long long>(raised, INT_MAX - (INT_MAX % across)));
}

// Guards against a second run, then hands the work to a TPrintRun that lives for this call. list,
// status and inputRulesBroken may be null; the return value is the number of labels counted as
// printed.
int TEtikette::Print(TStartwert* list, bool silent, const QString& printerName, int labels, int copies,
                     int blankLabels, std::uint8_t* status, bool* inputRulesBroken)
{
    if (inputRulesBroken)
        *inputRulesBroken = false;
    // Declared before run, so it is destroyed after it: cleanup in the run's destructor still
    // happens while the print run counts as active.
    const TPrintRunActive active;
    if (!active.IsOwner()) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Print"),
                   QStringLiteral("Druck abgewiesen: ein anderer Druckvorgang läuft noch"));
        // A refused run needs a status other than 0, since its 0 labels alone would look like a
        // run that had nothing to print.
        if (status)
            *status = 6;
        return 0;
    }
    std::uint8_t runStatus = 0;
    if (status)
        *status = 0;
    TPrintRun run(*this, list, silent, printerName, labels, copies, blankLabels);
    const int printed = run.Run(runStatus);
    if (status)
        *status = runStatus;
    if (inputRulesBroken)
        *inputRulesBroken = run.StoppedAtInputRules();
    return printed;
}

TPrintRun::TPrintRun(TEtikette& document, TStartwert* list, bool silent, const QString& printerName, int labels,
                     int copies, int blankLabels)
    : m_document(document),
      m_pList(list),
      m_bSilent(silent),
      m_printerName(printerName),
      m_labels(std::max(0, labels)),
      m_copies(std::max(1, copies)),
      m_blankLabels(std::max(0, blankLabels))
{
}

TPrintRun::~TPrintRun()
{
    // An exception out of a step must still leave the label and the printer clean.
    if (m_bFinished)
        return;
    // A destructor must not let an exception out: during the unwinding of another one that would
    // terminate the program. The failure is traced instead.
    try {
        Finish(true);
    } catch (...) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Print"),
                   QStringLiteral("Druckvorgang nach einem Fehler nicht vollständig abgeschlossen"));
    }
}

// Runs the steps in order until one gives false. Some steps end the run themselves through End
// with a status; others (start values, input rules, print dialog) just return false, which leaves
// status 0 and the cleanup to the Finish call here.
int TPrintRun::Run(std::uint8_t& status)
{
    // User input that comes while a silent run waits is delivered once it has ended.
    std::optional<TSilentRunInputHold> inputHold;
    if (m_bSilent)
        inputHold.emplace();
    m_status = 0;
    // The order matters: database records may become the list that the description counts, and the
    // printer is known only after the silent choice or the dialog, before the job is made for it.
    if (AskStartValues() && TakeDatabaseRecords() && DescribeRun() && ChooseSilentPrinter() && CheckInputRules() &&
        ConfirmPrintDialog() && PrepareJob() && OpenPrinter() && AwaitPrinterStatus())
        PrintEntries();
    if (!m_bFinished)
        Finish(true);
    // Read after Finish, which can still turn status 0 into 6 when closing an output file fails.
    status = m_status;
    return m_result;
}

bool TPrintRun::PrepareJob()
{
    m_pPrinter = m_description.GetPrinter();
    if (!m_pPrinter) {
        // A user who confirmed the print dialog without any printer configured learns
        // why nothing prints; a silent run's caller reports status 5 itself.
        if (!m_bSilent)
            Report(GetTranslatedText("IDT_NOPRINTER"), QStringLiteral("Print"));
        return End(5);
    }
    // Comes before the list snapshot, so undoing the list's values at the end does not take back
    // this recalculation.
    m_document.RecalcForDpi(ResolutionIndexToDpi(m_pPrinter->GetDpiCode()));
    TakeListSnapshot();
    // Discards what the printer reported earlier, so that AwaitPrinterStatus waits for a new
    // status and compares its resolution.
    m_pPrinter->GetStatus().SetValid(false);
    // The printer has not been asked for its firmware yet; ReadFirmware repeats this decision with
    // the real version.
    m_description.SetSinglePrintJobs(m_document.NeedsSinglePrintJobs(QString::fromLatin1(kAllFeaturesFirmware)));
    // The job holds its own copy of the description. From here on a change meant for both has to
    // go through SetBoth.
    m_pJob = std::make_unique<TPrintJob>(&m_document, m_description);
    // The label's counters move as the printer reports labels printed.
    m_pJob->SetDocument(&m_document);
    return true;
}

void TPrintRun::PrintEntries()
{
    ReadFirmware();
    RaiseListToWholeRows();
    CountListPrintout();
    // When PrintEntry gives false it has already ended the run with its own status, so the loop
    // must leave without reaching End(0).
    for (int entry = 0; entry < EntryCount(); ++entry)
        if (!PrintEntry(entry))
            return;
    End(0);
}

// Without a list the label itself counts as one entry, so the entry loop needs no separate path
// for it.
int TPrintRun::EntryCount() const
{
    if (!m_pList)
        return 1;
    int rows = 0, entries = 0;
    m_pList->GetDimensions(rows, entries);
    return entries;
}

// Returns false in every case, so a step can end the run and report that in one statement. The
// status is stored before Finish, which reads it.
bool TPrintRun::End(std::uint8_t status, bool forgetSavedStatus)
{
    m_status = status;
    Finish(forgetSavedStatus);
    return false;
}

void TPrintRun::Finish(bool forgetSavedStatus)
{
    // Set before the cleanup, so that an exception from a step below does not make the destructor
    // start the same steps again.
    m_bFinished = true;
    // A job the printer still prints (handed over to a next one that did not come)
    // is confirmed, or cancelled with the run, before anything else ends.
    if (m_pJob && m_bPortOpen)
        m_pJob->FinishPrinting();
    // The values of the list stay only while the run lasts: a label saved afterwards
    // must not hold them (nor any database value).
    if (m_bSnapshot) {
        m_bSnapshot = false;
        m_document.Undo();
    }
    // Both conditions are needed: a database run whose records could not be read ends before
    // m_pList points to its list, while a caller's list need not come from a database.
    if (m_bDatabaseRun || m_pList)
        m_document.ClearDatabaseValues();
    if (m_bPortOpen) {
        m_bPortOpen = false;
        const bool toFile = m_description.IsPrintToFile();
        const bool closed = m_pPrinter->ClosePort();
        // The last bytes of an output file reach it only now.
        if (toFile && !closed && m_status == 0) {
            // Only a run that was good so far becomes an error here; an earlier failure keeps its
            // status and the user gets no second message.
            m_status = 6;
            Report(FormatTranslatedText(QStringLiteral("IDT_SAVEERRORFN"),
                                        {PrintableName(m_description.GetFileName())}),
                   QStringLiteral("Print"));
        }
    }
    // A run that ended before PrepareJob has no printer. A failed build passes false and keeps the
    // saved status.
    if (m_pPrinter && forgetSavedStatus)
        m_pPrinter->ClearSavedStatus();
    m_pJob.reset();
}

// ---------------------------------------------------------------------------------
// Before the printer

bool TPrintRun::AskStartValues()
{
    const TZwEinstellungen* settings = ProgramSettings();
    // With a list the values come from its entries, so there is nothing to ask; a silent run shows
    // no dialog.
    if (m_pList || m_bSilent || !settings || !settings->GetDialogVorDruck())
        return true;
    if (!m_document.HasUserInputs() && !m_document.HasSerialNumbers())
        return true;
    return m_document.EditStartwerte();
}

bool TPrintRun::TakeDatabaseRecords()
{
    if (!m_document.HasDatabaseFields())
        return true;
    // Set before the records are read, so that Finish clears the database values even when reading
    // fails halfway.
    m_bDatabaseRun = true;
    if (!m_document.BuildDatabasePrintList(m_databaseList, m_bSilent, m_labels, m_copies))
        return End(6);
    // Replaces the caller's list, if there was one. The pointer now refers to a member of this
    // run.
    m_pList = &m_databaseList;
    return true;
}

bool TPrintRun::DescribeRun()
{
    m_description = TPrintJobDescription(&m_document);
    m_description.SetSilent(m_bSilent);
    // Labels are summed, while copies and blank labels take the largest entry: entries of 10
    // labels with 1 copy and 5 labels with 3 copies give 15 labels and 3 copies. TakeEntryCounts
    // later sets the counts of each entry.
    if (m_pList) {
        long long labels = 0;
        int copies = 1;
        int blankLabels = m_blankLabels;
        for (int e = 0; e < EntryCount(); ++e) {
            labels += std::max(0, m_document.GetDrucklisteNumLabels(*m_pList, e));
            copies = std::max(copies, m_document.GetDrucklisteNumCopies(*m_pList, e));
            int entryBlank = 0;
            if (m_document.GetDrucklisteEmptyLabels(*m_pList, e, entryBlank))
                blankLabels = std::max(blankLabels, entryBlank);
        }
        m_description.SetNumLabels(ClampedSum(labels));
        m_description.SetNumCopies(copies);
        m_description.SetEmptyLabels(blankLabels);
        // A list without labels ends as a success, before any dialog or printer is touched.
        if (labels == 0)
            return End(0);
    } else if (m_bSilent) {
        // A run with a dialog skips this and keeps the counts the description was created with.
        m_description.SetNumLabels(m_labels);
        m_description.SetNumCopies(m_copies);
        m_description.SetEmptyLabels(m_blankLabels);
    }
    return true;
}

bool TPrintRun::ChooseSilentPrinter()
{
    if (!m_bSilent)
        return true;
    const TProgramServices* services = Services();
    const TZwPrinters* printers = services ? services->GetPrinters() : nullptr;
    const QString standardName = m_document.GetStandardPrinterName();
    TZwPrinter* defaultPrinter = nullptr;
    TZwPrinter* named = nullptr;
    TZwPrinter* standard = nullptr;
    // Without a printer list the loop does not run and no printer is found; PrepareJob then deals
    // with the missing printer. If two printers share a name, the later one wins.
    for (int i = 0; printers && i < printers->GetCount(); ++i) {
        TZwPrinter* printer = printers->GetPrinter(i);
        if (printer->IsDefault())
            defaultPrinter = printer;
        if (!m_printerName.isEmpty() && printer->GetName() == m_printerName)
            named = printer;
        if (!standardName.isEmpty() && printer->GetName() == standardName)
            standard = printer;
    }
    // Under automation a requested printer that is not found ends the run instead of printing
    // elsewhere. Other silent runs fall back to the label's standard printer, then to the default
    // one.
    if (services && services->IsAutomation() && !m_printerName.isEmpty() && !named)
        return End(5);
    m_description.SetPrinter(named ? named : standard ? standard : defaultPrinter);
    return true;
}

bool TPrintRun::CheckInputRules()
{
    bool valid = true;
    if (m_pList) {
        QString name;
        int kind = 0;
        bool countRow = false;
        TGraphAtom* owner = nullptr;
        std::vector<QString> values;
        // The list's own values are tested, because they are written to the label only when their
        // entry prints. Rows whose name belongs to no data field are passed over.
        for (int row = 0; valid && m_pList->GetZeile(row, name, kind, countRow, owner, values); ++row)
            if (const TDataField* field = DataFieldOf(m_document.FindObjectByName(name)))
                valid = std::all_of(values.begin(), values.end(),
                                    [field](const QString& value) { return field->IsValidText(value); });
    } else {
        for (TGraphAtom* atom : m_document.m_aMainObjectVect)
            if (const TDataField* field = DataFieldOf(atom); field && !field->IsValid()) {
                valid = false;
                break;
            }
    }
    if (!valid) {
        // The run ends with status 0 here, so this flag is what tells the caller that a rule
        // stopped it.
        m_bInputRulesBroken = true;
        Report(GetTranslatedText("IDT_REGELVERLETZUNG"), QStringLiteral("Print"));
    }
    return valid;
}

bool TPrintRun::ConfirmPrintDialog()
{
    if (m_bSilent)
        return true;
    // The dialog works on m_description itself, from which PrepareJob then takes the printer. Any
    // answer but OK ends the run with status 0.
    const bool withList = m_pList != nullptr;
    const bool withBlankRow = withList && m_pList->FindZeileByKind(TStartwertZeile::kBlankLabels) >= 0;
    return ShowDruckenDialog(&m_document, &m_description, withList, withList && !m_document.HasDatabaseFields(),
                             withBlankRow) == mrOk;
}

void TPrintRun::TakeListSnapshot()
{
    if (!m_pList)
        return;
    m_document.PushUndo();
    // Set after the push, so Finish undoes a step only if this run has added one.
    m_bSnapshot = true;
}

// ---------------------------------------------------------------------------------
// The printer

bool TPrintRun::OpenPrinter()
{
    if (!m_pPrinter->OpenPort(m_description.GetFileName(), true)) {
        // A file that would not open is told with its name and why, not with the
        // printer's cable and power.
        const TOutputFileFailure& failure = m_pPrinter->GetOpenFailure();
        Report(failure.IsSet() ? OutputFileFailureText(failure) : GetTranslatedText("IDT_ERRCOMOPENPRINTER"),
               QStringLiteral("Automation"));
        return End(6);
    }
    // Finish closes the port and waits for a pending job only when this is set; a failed open must
    // leave it false.
    m_bPortOpen = true;
    return true;
}

bool TPrintRun::AwaitPrinterStatus()
{
    // A file sends back no status, so there is neither a wait nor a resolution to compare.
    if (m_description.IsPrintToFile())
        return true;
    TPrintJob& job = *m_pJob;
    TZwPrinterStatus& status = m_pPrinter->GetStatus();
    job.SetPrinterInfoProgressMax(100);
    if (m_pPrinter->IsBidirectional()) {
        // At most 100 passes of 100 ms, so about 10 seconds. The progress maximum of 100 set above
        // makes each pass one step of the bar.
        for (int pass = 1; pass <= kStatusWaitPasses && !status.IsValid(); ++pass) {
            // A pass ends early when the status turns valid; on the user-interface
            // thread it waits in the event loop, so the progress window stays live.
            const auto deadline = TRunWaitClock::now() + std::chrono::milliseconds(kStatusWaitMs);
            if (RunWaitsInEventLoop())
                WaitInEventLoop(deadline, [&status] { return status.IsValid(); }, m_bSilent);
            else
                status.WaitForValid(kStatusWaitMs);
            job.SetPrinterInfoProgress(pass);
            // Handling events here is what lets a cancel arrive before the test that follows.
            ProcessPrintRunEvents(m_bSilent);
            if (job.IsCancelled())
                return End(6);
        }
    } else {
        job.SetPrinterInfoProgress(100);
    }
    if (!status.IsValid()) {
        Report(GetTranslatedText("IDT_TIMEOUTPRNSTATUS"), QStringLiteral("Automation"));
        return End(6);
    }
    const int configured = ResolutionIndexToDpi(m_pPrinter->GetDpiCode());
    const int reported = ResolutionIndexToDpi(status.GetDpiCode());
    // The label was calculated in dots for the configured resolution. 300 dots are one inch at 300
    // dpi but one and a half at 200 dpi, so a mismatch would print at the wrong size.
    if (configured != reported) {
        Report(FormatTranslatedText(QStringLiteral("IDT_WRONGDPI"),
                                              {QString::number(reported), QString::number(configured)}),
                         QStringLiteral("Automation"));
        return End(6);
    }
    job.SetPrinterInfoProgress(100);
    m_pPrinter->SetMonitoring(false);
    return true;
}

void TPrintRun::ReadFirmware()
{
    QString firmware;
    m_pPrinter->GetFirmware(firmware);
    m_bCanSetDarkness = FirmwareSupportsAbsoluteDarkness(firmware);
    // Kept in a member because FeedBlankLabels switches the setting off in both descriptions;
    // PrintEntry restores it from here.
    m_bSinglePrintJobs = m_document.NeedsSinglePrintJobs(firmware);
    SetBoth([this](TPrintJobDescription& d) { d.SetSinglePrintJobs(m_bSinglePrintJobs); });
}

void TPrintRun::RaiseListToWholeRows()
{
    if (!m_pList)
        return;
    const int across = std::max(1, m_description.GetMultiLabels());
    long long plain = 0, raised = 0;
    for (int e = 0; e < EntryCount(); ++e) {
        const int labels = std::max(0, m_document.GetDrucklisteNumLabels(*m_pList, e));
        plain += labels;
        // Each entry is raised by itself, since each starts its own job: entries of 4 and 5 labels
        // at 3 across become 6 + 6 = 12, although their sum of 9 would already fill whole rows.
        // The list is not changed; PrintEntry raises each count again.
        raised += RaiseToMultiple(labels, across);
    }
    m_raisedListTotal = ClampedSum(raised);
    // Made once with the total of the list. PrintEntry writes its own text only while this one is
    // empty, so the message names 12 and not the 6 of one entry.
    if (raised != plain)
        m_wholeRowsWarning =
            FormatTranslatedText(QStringLiteral("IDT_NUMTOPRINTMODIFIED"), {QString::number(m_raisedListTotal)});
}

// Needs a list: outside a database run m_pList is used without a test, and both callers run only
// with one.
int TPrintRun::EntryCopies(int entry) const
{
    // A database run prints every record with the copies of its print dialog.
    return m_bDatabaseRun ? m_description.GetNumCopies() : std::max(1, m_document.GetDrucklisteNumCopies(*m_pList, entry));
}

void TPrintRun::CountListPrintout()
{
    if (!m_pList)
        return;
    const int across = std::max(1, m_description.GetMultiLabels());
    long long total = 0;
    for (int e = 0; e < EntryCount(); ++e) {
        const int labels = std::max(0, m_document.GetDrucklisteNumLabels(*m_pList, e));
        // Uses the same raised counts as the jobs, so the bar matches what is sent: 4 labels with
        // 2 copies and 5 with 1 copy, at 3 across, give 6 * 2 + 6 * 1 = 18.
        total += (long long)(RaiseToMultiple(labels, across)) * EntryCopies(e);
    }
    m_printoutTotal = ClampedSum(total);
}
