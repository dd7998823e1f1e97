// The print run of a label document: TEtikette::Print and its steps. The items of each
// job are built by TPrintJobBuilder (PrintJobBuilder.cpp).

#include "document/PrintRun.h"

#include "core/PrintRunActive.h"
#include "core/ProgramMessage.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "document/PrintJobBuilder.h"
#include "model/DataField.h"
#include "platform/DateTime.h"
#include "platform/MessageBox.h"
#include "printing/Fontinfo.h"
#include "printing/PrintDialogs.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QThread>

#include <algorithm>
#include <climits>

namespace {

// A message of the run: a warning box, or while quiet a trace line of the source.
void ReportRunMessage(const QString& text, const QString& quietSource)
{
    ShowProgramMessage(text, TMsgIcon::Warning, quietSource);
}

bool IsQuiet()
{
    const TProgramServices* services = Services();
    return services && services->GetQuiet();
}

// The data field of a text or barcode object; null for other objects.
TDataField* InputRuleField(TGraphAtom* atom)
{
    if (!atom || (atom->GetType() != TGraphAtomType::eText && atom->GetType() != TGraphAtomType::eBarcode))
        return nullptr;
    return dynamic_cast<TDataField*>(atom);
}

int RaiseToMultiple(int count, int across)
{
    const long long raised = (((long long)(count) + across - 1) / across) * across;
    return int(std::min<long long>(raised, INT_MAX - (INT_MAX % across)));
}

int ClampedSum(long long sum) { return int(std::clamp<long long>(sum, 0, INT_MAX)); }

}  // namespace

int TEtikette::Print(TStartwert* list, bool silent, const QString& printerName, int labels, int copies,
                     int blankLabels, std::uint8_t* status)
{
    const TPrintRunActive active;
    if (!active.IsOwner()) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Print"),
                   QStringLiteral("Druck abgewiesen: ein anderer Druckvorgang läuft noch"));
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
    try {
        Finish(true);
    } catch (...) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Print"),
                   QStringLiteral("Druckvorgang nach einem Fehler nicht vollständig abgeschlossen"));
    }
}

int TPrintRun::Run(std::uint8_t& status)
{
    m_status = 0;
    if (AskStartValues() && TakeDatabaseRecords() && DescribeRun() && ChooseSilentPrinter() && CheckInputRules() &&
        ConfirmPrintDialog() && PrepareJob() && OpenPrinter() && AwaitPrinterStatus())
        PrintEntries();
    if (!m_bFinished)
        Finish(true);
    status = m_status;
    return m_result;
}

bool TPrintRun::PrepareJob()
{
    m_pPrinter = m_description.GetPrinter();
    if (!m_pPrinter)
        return End(5);
    m_document.RecalcForDpi(ResolutionIndexToDpi(m_pPrinter->GetDpiCode()));
    TakeListSnapshot();
    m_pPrinter->GetStatus().SetValid(false);
    m_description.SetSinglePrintJobs(m_document.NeedsSinglePrintJobs(QString::fromLatin1(kAllFeaturesFirmware)));
    m_pJob = std::make_unique<TPrintJob>(&m_document, m_description);
    // The label's counters move as the printer reports labels printed.
    m_pJob->SetDocument(&m_document);
    return true;
}

void TPrintRun::PrintEntries()
{
    ReadFirmware();
    RaiseListToWholeRows();
    for (int entry = 0; entry < EntryCount(); ++entry)
        if (!PrintEntry(entry))
            return;
    End(0);
}

int TPrintRun::EntryCount() const
{
    if (!m_pList)
        return 1;
    int rows = 0, entries = 0;
    m_pList->GetDimensions(rows, entries);
    return entries;
}

template <typename F>
void TPrintRun::SetBoth(F&& set)
{
    set(m_description);
    if (m_pJob)
        set(m_pJob->GetDescription());
}

bool TPrintRun::End(std::uint8_t status, bool forgetSavedStatus)
{
    m_status = status;
    Finish(forgetSavedStatus);
    return false;
}

void TPrintRun::Finish(bool forgetSavedStatus)
{
    m_bFinished = true;
    // The values of the list stay only while the run lasts: a label saved afterwards
    // must not hold them (nor any database value).
    if (m_bSnapshot) {
        m_bSnapshot = false;
        m_document.Undo();
    }
    if (m_bDatabaseRun || m_pList)
        m_document.ClearDatabaseValues();
    if (m_bPortOpen) {
        m_bPortOpen = false;
        const bool toFile = m_description.IsPrintToFile();
        const bool closed = m_pPrinter->ClosePort();
        // The last bytes of an output file reach it only now.
        if (toFile && !closed && m_status == 0) {
            m_status = 6;
            ReportRunMessage(FormatTranslatedText(QStringLiteral("IDT_SAVEERRORFN"), {m_description.GetFileName()}),
                             QStringLiteral("Print"));
        }
    }
    if (m_pPrinter && forgetSavedStatus)
        m_pPrinter->ClearSavedStatus();
    m_pJob.reset();
}

// ---------------------------------------------------------------------------------
// Before the printer

bool TPrintRun::AskStartValues()
{
    const TZwEinstellungen* settings = ProgramSettings();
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
    m_bDatabaseRun = true;
    if (!m_document.BuildDatabasePrintList(m_databaseList, m_bSilent, m_labels, m_copies))
        return End(6);
    m_pList = &m_databaseList;
    return true;
}

bool TPrintRun::DescribeRun()
{
    m_description = TPrintJobDescription(&m_document);
    m_description.SetSilent(m_bSilent);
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
        if (labels == 0)
            return End(0);
    } else if (m_bSilent) {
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
    for (int i = 0; printers && i < printers->GetCount(); ++i) {
        TZwPrinter* printer = printers->GetPrinter(i);
        if (printer->IsDefault())
            defaultPrinter = printer;
        if (!m_printerName.isEmpty() && printer->GetName() == m_printerName)
            named = printer;
        if (!standardName.isEmpty() && printer->GetName() == standardName)
            standard = printer;
    }
    if (services && services->IsAutomation() && !m_printerName.isEmpty() && !named)
        return End(5);
    m_description.SetPrinter(named ? named : standard ? standard : defaultPrinter);
    return true;
}

bool TPrintRun::CheckInputRules() const
{
    bool valid = true;
    if (m_pList) {
        QString name;
        int kind = 0;
        bool countRow = false;
        TGraphAtom* owner = nullptr;
        std::vector<QString> values;
        for (int row = 0; valid && m_pList->GetZeile(row, name, kind, countRow, owner, values); ++row)
            if (const TDataField* field = InputRuleField(m_document.FindObjectByName(name)))
                valid = std::all_of(values.begin(), values.end(),
                                    [field](const QString& value) { return field->IsValidText(value); });
    } else {
        for (TGraphAtom* atom : m_document.m_aMainObjectVect)
            if (const TDataField* field = InputRuleField(atom); field && !field->IsValid()) {
                valid = false;
                break;
            }
    }
    if (!valid)
        ReportRunMessage(GetTranslatedText("IDT_REGELVERLETZUNG"), QStringLiteral("Print"));
    return valid;
}

bool TPrintRun::ConfirmPrintDialog()
{
    if (m_bSilent)
        return true;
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
    m_bSnapshot = true;
}

// ---------------------------------------------------------------------------------
// The printer

bool TPrintRun::OpenPrinter()
{
    if (!m_pPrinter->OpenPort(m_description.GetFileName(), true)) {
        ReportRunMessage(GetTranslatedText("IDT_ERRCOMOPENPRINTER"), QStringLiteral("Automation"));
        return End(6);
    }
    m_bPortOpen = true;
    return true;
}

bool TPrintRun::AwaitPrinterStatus()
{
    if (m_description.IsPrintToFile())
        return true;
    TPrintJob& job = *m_pJob;
    TZwPrinterStatus& status = m_pPrinter->GetStatus();
    job.SetPrinterInfoProgressMax(100);
    if (m_pPrinter->IsBidirectional()) {
        for (int pass = 1; pass <= kStatusWaitPasses && !status.IsValid(); ++pass) {
            QThread::msleep(kStatusWaitMs);
            job.SetPrinterInfoProgress(pass);
            ProcessPrintRunEvents();
            if (job.IsCancelled())
                return End(6);
        }
    } else {
        job.SetPrinterInfoProgress(100);
    }
    if (!status.IsValid()) {
        ReportRunMessage(GetTranslatedText("IDT_TIMEOUTPRNSTATUS"), QStringLiteral("Automation"));
        return End(6);
    }
    const int configured = ResolutionIndexToDpi(m_pPrinter->GetDpiCode());
    const int reported = ResolutionIndexToDpi(status.GetDpiCode());
    if (configured != reported) {
        ReportRunMessage(FormatTranslatedText(QStringLiteral("IDT_WRONGDPI"),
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
        raised += RaiseToMultiple(labels, across);
    }
    m_raisedListTotal = ClampedSum(raised);
    if (raised != plain)
        m_wholeRowsWarning =
            FormatTranslatedText(QStringLiteral("IDT_NUMTOPRINTMODIFIED"), {QString::number(m_raisedListTotal)});
}

// ---------------------------------------------------------------------------------
// One entry of the list (the label itself without a list)

void TPrintRun::TakeEntryCounts(int entry)
{
    m_document.ApplyStartwerte(*m_pList, entry);
    const int labels = std::max(0, m_document.GetDrucklisteNumLabels(*m_pList, entry));
    const int copies = m_bDatabaseRun ? m_description.GetNumCopies()
                                      : std::max(1, m_document.GetDrucklisteNumCopies(*m_pList, entry));
    int blankLabels = 0;
    if (m_document.GetDrucklisteEmptyLabels(*m_pList, entry, blankLabels))
        SetBoth([blankLabels](TPrintJobDescription& d) { d.SetEmptyLabels(blankLabels); });
    SetBoth([labels, copies](TPrintJobDescription& d) {
        d.SetNumLabels(labels);
        d.SetNumCopies(copies);
    });
}

bool TPrintRun::PrintEntry(int entry)
{
    SetBoth([this](TPrintJobDescription& d) { d.SetSinglePrintJobs(m_bSinglePrintJobs); });
    if (m_pList)
        TakeEntryCounts(entry);
    // An entry of no labels has nothing to print: its format would ask the printer
    // for a quantity of 0, which a printer takes as 1.
    if (m_description.GetNumLabels() <= 0)
        return true;

    TStartwert values;
    m_document.BuildStartwerte(values, true);
    const int across = std::max(1, m_description.GetMultiLabels());
    int labels = m_description.GetNumLabels();
    SetBoth([across](TPrintJobDescription& d) { d.SetMultiLabels(across); });
    if (labels % across != 0) {
        labels = RaiseToMultiple(labels, across);
        SetBoth([labels](TPrintJobDescription& d) { d.SetNumLabels(labels); });
        if (m_wholeRowsWarning.isEmpty())
            m_wholeRowsWarning = FormatTranslatedText(QStringLiteral("IDT_NUMTOPRINTMODIFIED"), {QString::number(labels)});
    }
    TDruckgeschichteZeile history = MakeDruckgeschichteZeile(Now(), labels, values);

    TPrintJob& job = *m_pJob;
    if (!m_wholeRowsWarning.isEmpty())
        job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmWarning, m_wholeRowsWarning));
    if (!m_bCanSetDarkness)
        job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmWarning, GetTranslatedText("IDT_CANNOTSD")));

    if (!BuildJob(labels, across))
        return End(6, false);
    AddJobInformation(labels);
    if (!ConfirmJobInformation())
        return false;
    if (!SendJob(history, labels))
        return false;
    FeedBlankLabels();
    return true;
}

bool TPrintRun::BuildJob(int labels, int across)
{
    TPrintJob& job = *m_pJob;
    job.SetPrintedProgressMax(int(std::min<long long>((long long)(m_description.GetNumCopies()) * labels, INT_MAX)));
    m_document.SaveSerialNumbers();
    const bool built = TPrintJobBuilder(m_document, job, *m_pPrinter).BuildLabels(labels, across, m_bSinglePrintJobs);
    m_document.RestoreSerialNumbers();
    if (m_bSinglePrintJobs)
        job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmWarning, GetTranslatedText("IDT_SINGLEPRINTJOBS")));
    if (!m_pList)
        for (TGraphAtom* atom : m_document.m_aMainObjectVect) {
            atom->AddSerialNrInfo(&job);
            atom->AddUserInputInfo(&job);
        }
    return built;
}

void TPrintRun::AddJobInformation(int labels)
{
    TPrintJob& job = *m_pJob;
    if (job.GetSerialNrInfoCount() > 0) {
        QString text = GetTranslatedText("IDT_SERIALNRVALUE");
        TSerialNrInfo info;
        for (int i = 0; job.GetSerialNrInfo(i, info); ++i)
            text += QLatin1Char('\n') +
                    FormatTranslatedText(QStringLiteral("IDT_SERIALNRVALUELINE"),
                                         {info.GetName(), info.GetSerialNumberStart(),
                                          QString::number(info.GetSerialNumberInc())});
        job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmInfo, text));
    }
    if (job.GetUserInputInfoCount() > 0) {
        QString text = GetTranslatedText("IDT_USERINPUTVALUE");
        TUserInputInfo info;
        for (int i = 0; job.GetUserInputInfo(i, info); ++i)
            text += QLatin1Char('\n') +
                    FormatTranslatedText(QStringLiteral("IDT_USERINPUTVALUELINE"), {info.GetName(), info.GetData()});
        job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmInfo, text));
    }
    const int copies = m_description.GetNumCopies();
    QString count;
    if (m_pList)
        count = FormatTranslatedText(QStringLiteral("IDT_PRINTANZAHLEX"), {QString::number(m_raisedListTotal)});
    else if (copies == 1)
        count = FormatTranslatedText(QStringLiteral("IDT_PRINTANZAHLEX"), {QString::number(labels)});
    else
        count = FormatTranslatedText(
            QStringLiteral("IDT_PRINTANZAHLEXWITHCOPY"),
            {QString::number((long long)(labels) * copies), QString::number(labels), QString::number(copies)});
    job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmInfo, count));
    job.RemoveDuplicateMessages();
}

bool TPrintRun::ConfirmJobInformation()
{
    if (m_description.IsPrintToFile())
        return true;
    TPrintJob& job = *m_pJob;
    if (!m_bStatusSaved) {
        m_pPrinter->SaveStatus();
        m_bStatusSaved = true;
    }
    const TZwEinstellungen* settings = ProgramSettings();
    if (!settings)
        return true;
    const bool errors = job.HasErrorMessages(), warnings = job.HasWarningMessages(), infos = job.HasInfoMessages();
    // A later job of a list is looked at again only when it holds a kind not seen yet.
    const bool newKind = (errors && !m_bSeenErrors) || (warnings && !m_bSeenWarnings) || (infos && !m_bSeenInfos);
    if (m_bInfoTested && !newKind)
        return true;
    m_bInfoTested = true;
    m_bSeenErrors = errors;
    m_bSeenWarnings = warnings;
    m_bSeenInfos = infos;
    const int level = m_bSilent ? 3 : settings->GetDruckInfoLevel();
    const bool show = (level == 3 && errors) || (level == 2 && (errors || warnings)) ||
                      (level == 1 && (errors || warnings || infos));
    if (!show)
        return true;
    if (IsQuiet()) {
        // No dialog in a quiet program: the messages go to the trace, and a job that
        // the dialog could not have confirmed ends the run.
        TPrintJobMessage message;
        for (int i = 0; job.GetMessage(i, message); ++i) {
            const int kind = message.GetKind();
            const QString letter = kind == TPrintJobMessage::pmError     ? QStringLiteral("E")
                                   : kind == TPrintJobMessage::pmWarning ? QStringLiteral("W")
                                                                         : QStringLiteral("I");
            WriteTrace(1, letter, QStringLiteral("Print"), message.GetText());
        }
        return errors ? End(6) : true;
    }
    if (ShowDruckinfoDialog(&job) == mrCancel || job.HasErrorMessages())
        return End(6);
    return true;
}

bool TPrintRun::SendJob(TDruckgeschichteZeile& history, int labels)
{
    TPrintJob& job = *m_pJob;
    const bool sent = job.Send();
    job.Clear();
    history.SetCanceled(!sent);
    m_document.GetDruckgeschichte().Add(history);
    // A cancelled send counts the whole labels the printer reported printed.
    m_result += sent ? labels : std::clamp(job.GetLabelsPrinted(), 0, labels);
    if (sent)
        return true;
    // A cancelled send goes on without blank labels; a list run stops at its next
    // entry, whose build sees the cancel.
    if (job.IsCancelled())
        return true;
    if (m_description.IsPrintToFile())
        ReportRunMessage(FormatTranslatedText(QStringLiteral("IDT_SAVEERRORFN"), {m_description.GetFileName()}),
                         QStringLiteral("Print"));
    return End(6);
}

void TPrintRun::FeedBlankLabels()
{
    TPrintJob& job = *m_pJob;
    const int blankLabels = m_description.GetEmptyLabels();
    if (blankLabels <= 0 || job.IsCancelled())
        return;
    const int across = m_description.GetMultiLabels();
    SetBoth([blankLabels](TPrintJobDescription& d) {
        d.SetNumLabels(blankLabels);
        d.SetNumCopies(1);
        d.SetMultiLabels(1);
        d.SetEmptyLabelsJob(true);
        d.SetSinglePrintJobs(false);
    });
    bool sent = true;
    if (m_document.GetSyncMarkPrintable()) {
        TPrintJobBuilder(m_document, job, *m_pPrinter).BuildFixedElements();
        sent = job.Send();
        job.Clear();
    } else {
        for (int i = 0; sent && i < blankLabels; ++i) {
            job.AddLine("^PH");
            sent = job.Send();
            job.Clear();
        }
    }
    // The next entry's job is a label job again.
    SetBoth([across](TPrintJobDescription& d) {
        d.SetMultiLabels(across);
        d.SetEmptyLabelsJob(false);
    });
}
