// One entry of a print run (the label itself without a list): its counts, the build
// of its job, the job's messages and information, sending, history and blank labels.

#include "document/PrintRun.h"

#include "core/PrintableName.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "document/PrintJobBuilder.h"
#include "platform/DateTime.h"
#include "platform/MessageBox.h"
#include "printing/PrintDialogs.h"
#include "printing/ZwPrinter.h"

#include <algorithm>
#include <climits>

namespace {

int ClampedCount(long long count) { return int(std::clamp<long long>(count, 0, INT_MAX)); }

bool IsQuiet()
{
    const TProgramServices* services = Services();
    return services && services->GetQuiet();
}

}  // namespace

void TPrintRun::TakeEntryCounts(int entry)
{
    m_document.ApplyStartwerte(*m_pList, entry);
    const int labels = std::max(0, m_document.GetDrucklisteNumLabels(*m_pList, entry));
    const int copies = EntryCopies(entry);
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
    TellSilentRunWarnings();
    if (!SendJob(history, labels, entry))
        return false;
    m_printoutBefore = ClampedCount((long long)(m_printoutBefore) + JobPrintout(labels));
    // Blank labels are no printout of the run: the bar stays where the entry ended.
    m_pJob->SetPrintedProgressRange(m_printoutBefore, 0);
    FeedBlankLabels(entry);
    return true;
}

int TPrintRun::JobPrintout(int labels) const
{
    return ClampedCount((long long)(m_description.GetNumCopies()) * labels);
}

bool TPrintRun::BuildJob(int labels, int across)
{
    TPrintJob& job = *m_pJob;
    // The bar counts the run: a list's every entry, or this one job of the label.
    job.SetPrintedProgressMax(m_pList ? m_printoutTotal : JobPrintout(labels));
    job.SetPrintedProgressRange(m_printoutBefore, JobPrintout(labels));
    bool built = false;
    const int rows = labels / std::max(1, across);
    if (m_bSinglePrintJobs && rows > TLabelItemSource::PartItems()) {
        // Too many formats to hold at once: the rest is built while the job is sent.
        m_pItemSource = std::make_unique<TLabelItemSource>(m_document, job, *m_pPrinter, labels, across);
        built = m_pItemSource->BuildFirst();
        job.SetItemSource(m_pItemSource.get(), m_pItemSource->GetItemCount());
    } else {
        m_document.SaveSerialNumbers();
        built = TPrintJobBuilder(m_document, job, *m_pPrinter).BuildLabels(labels, across, m_bSinglePrintJobs);
        m_document.RestoreSerialNumbers();
    }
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

void TPrintRun::TellSilentRunWarnings()
{
    if (!m_bSilent)
        return;
    TProgramServices* services = Services();
    TPrintJobMessage message;
    for (int i = 0; m_pJob->GetMessage(i, message); ++i) {
        if (!message.IsToldWhenSilent() || m_toldWarnings.contains(message.GetText()))
            continue;
        m_toldWarnings.append(message.GetText());
        if (services)
            services->ReportRunWarning(message.GetText());
    }
}

bool TPrintRun::SendJob(const TDruckgeschichteZeile& history, int labels, int entry)
{
    TPrintJob& job = *m_pJob;
    job.SetNextJobFollows(NextJobFollows(entry, m_description.GetEmptyLabels() > 0));
    // The entry is recorded once its labels are known: at once, or - when the next
    // job went out while the printer still printed this one's - during a later send.
    const bool sent = job.Send([this, history, labels](const TSendOutcome& outcome) {
        // A cancelled or partly printed send counts the whole labels the printer
        // reported printed (or the least it confirmed), in the history as in the result.
        const int printed = outcome.completed ? labels : std::clamp(outcome.labelsPrinted, 0, labels);
        TDruckgeschichteZeile entry = history;
        entry.SetItemsPrinted(printed);
        entry.SetCanceled(!outcome.completed);
        m_document.GetDruckgeschichte().Add(entry);
        m_result += printed;
    });
    job.Clear();
    m_pItemSource.reset();
    if (sent)
        return true;
    // A cancelled send goes on without blank labels; a list run stops at its next
    // entry, whose build sees the cancel.
    if (job.IsCancelled())
        return true;
    if (m_description.IsPrintToFile())
        Report(FormatTranslatedText(QStringLiteral("IDT_SAVEERRORFN"), {PrintableName(m_description.GetFileName())}),
               QStringLiteral("Print"));
    return End(6);
}

bool TPrintRun::NextJobFollows(int entry, bool blankLabels) const
{
    // The label's counters move as the printer reports labels printed, and the next
    // entry's job is built from them (and may set them itself): it waits until this
    // job's labels are confirmed.
    if (m_document.HasSerialNumbers())
        return false;
    return blankLabels || entry + 1 < EntryCount();
}

void TPrintRun::FeedBlankLabels(int entry)
{
    TPrintJob& job = *m_pJob;
    int blankLabels = m_description.GetEmptyLabels();
    if (blankLabels <= 0 || job.IsCancelled())
        return;
    // Bounded like the labels: a count from a caller or a list may be any int.
    if (blankLabels > kMaxPrintQuantity) {
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("Print"),
                   QStringLiteral("Leeretiketten %1 auf %2 begrenzt").arg(blankLabels).arg(kMaxPrintQuantity));
        blankLabels = int(kMaxPrintQuantity);
    }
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
        job.SetNextJobFollows(NextJobFollows(entry, false));
        sent = job.Send();
        job.Clear();
    } else {
        // One feed per job: the user's cancel, a termination signal and a lost bus
        // are seen between the jobs, as in the send loop.
        const bool silent = m_description.IsSilent();
        for (int i = 0; sent && i < blankLabels && !job.IsCancelled(); ++i) {
            job.AddLine("^PH");
            job.SetNextJobFollows(NextJobFollows(entry, i + 1 < blankLabels));
            sent = job.Send();
            job.Clear();
            ProcessPrintRunEvents(silent);
        }
    }
    // The next entry's job is a label job again.
    SetBoth([across](TPrintJobDescription& d) {
        d.SetMultiLabels(across);
        d.SetEmptyLabelsJob(false);
    });
}
