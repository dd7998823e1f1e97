#include "printing/PrintSendLoop.h"

#include "core/IntMinMax.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "printing/PrintJob.h"
#include "printing/PrintJobDocument.h"
#include "printing/PrintRunWait.h"
#include "printing/ZwPrinter.h"

#include <algorithm>
#include <optional>
#include <thread>

#include <poll.h>

namespace {

constexpr int kHsRequestBytes = 3;  // "~HS"

void TracePrint(const QString& text) { WriteTrace(6, QStringLiteral("I"), QStringLiteral("Print"), text); }

TSendPacing::TJob PacingJobOf(const TPrintJobDescription& d, bool readBack, bool writtenIsPrinted)
{
    TSendPacing::TJob job;
    job.labels = d.GetNumLabels();
    job.copies = d.GetNumCopies();
    job.across = d.GetMultiLabels();
    job.singleJobs = d.IsSinglePrintJobs();
    job.blankLabelJob = d.IsEmptyLabelsJob();
    job.readBack = readBack && !writtenIsPrinted;
    job.writtenIsPrinted = writtenIsPrinted;
    return job;
}

}  // namespace

TPrintSendLoop::TPrintSendLoop(TPrintJob& job, TZwPrinter& printer, int stallSeconds)
    : m_job(job),
      m_printer(printer),
      m_status(printer.m_status),
      m_pacing(PacingJobOf(job.GetDescription(), printer.IsBidirectional(), printer.PortWritesFile())),
      m_stallTime(std::chrono::seconds(std::max(1, stallSeconds)))
{
}

long long TPrintSendLoop::MsSince(TClock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - t).count();
}

TPrintSendLoop::TCounters TPrintSendLoop::ReadCounters()
{
    TCounters c;
    m_printer.GetCounters(c.open, c.sent, c.pendingNormal, c.received, c.pendingReceived, c.pendingPriority);
    return c;
}

bool TPrintSendLoop::Run()
{
    // A file port writes the job's start and its first batch in one go: the file is
    // idle before the first batch, so nothing is gained by waking its writer earlier,
    // and a merge pays a write per wake for every row.
    std::optional<TZwPrinter::TSendBlock> firstBatch;
    if (m_pacing.GetJob().writtenIsPrinted)
        firstBatch.emplace(m_printer);
    {
        const TZwPrinter::TSendBlock block(m_printer);
        m_job.DeleteStoredGraphics();
        m_job.AssignFonts();
        m_job.DownloadJobGraphics();
    }

    const TClock::time_point start = TClock::now();
    m_lastRequest = start;
    m_lastProgress = start;
    // The first pass takes the reply the status wait left: any reply counts until the
    // first batch is out.
    m_replyBase = m_replySeen = m_status.GetHsReplyCount();
    m_replyNeeded = 0;
    m_bestSent = ReadCounters().sent;
    m_lastRemaining = m_status.GetRemainingLabels();
    m_lastFormats = m_status.GetFormatsInReceiveBuffer();
    Prepare();
    // A printer that has not reported yet is asked at once.
    if (m_pacing.GetJob().readBack && !m_status.IsHsReceived())
        RequestStatus();

    for (;;) {
        KeepStatusComing();
        Account();
        if (m_bRelease)
            ReleaseBatch();
        firstBatch.reset();
        const TCounters counters = ReadCounters();
        if (!ShowProgress(counters))
            return CancelAndDrain(QString());
        TurnEvents();
        if (counters.pendingNormal <= 0 && m_pacing.GetPrinted() >= m_pacing.GetTotal())
            return true;
        const QString reason = StallReason(counters);
        if (!reason.isEmpty())
            return CancelAndDrain(reason);
        EndPass();
    }
}

bool TPrintSendLoop::QuietFileJob() const
{
    return m_pacing.GetJob().writtenIsPrinted && m_job.GetDescription().IsSilent();
}

void TPrintSendLoop::TurnEvents()
{
    const bool silent = m_job.GetDescription().IsSilent();
    if (QuietFileJob()) {
        // Nothing to show and no Cancel button: a termination signal is all the events
        // can bring, and every 10 ms sees it in time. A merge sends a job per row, and
        // an event turn per pass would cost more than the row.
        // Kept per thread, across jobs: a merge makes a loop for every row, and print
        // runs on other threads must not share it.
        thread_local TClock::time_point last;
        const TClock::time_point now = TClock::now();
        if (now - last < std::chrono::milliseconds(kQuietEventMs))
            return;
        last = now;
    }
    ProcessRunEvents(silent);
}

bool TPrintSendLoop::Prepare()
{
    const TZwPrinter::TSendBlock block(m_printer);
    // A long job's formats are built as they go out; a failed build cancels the job.
    const TPrintJobItem* item = m_job.TakeItem(m_current);
    if (!item)
        return false;
    m_job.DownloadLateJobGraphics();
    item->SendGraphics(&m_printer, false);
    item->SendLines(&m_printer);
    return true;
}

void TPrintSendLoop::RequestStatus()
{
    m_job.SendHostStatusRequest();
    ++m_requests;
    m_requestBytes += kHsRequestBytes;
    m_lastRequest = TClock::now();
}

int TPrintSendLoop::Unanswered(unsigned replies) const
{
    return std::max(0, int(m_requests - (replies - m_replyBase)));
}

void TPrintSendLoop::KeepStatusComing()
{
    // A file port takes no more requests than the batches bring: nothing answers them.
    if (m_pacing.GetJob().writtenIsPrinted)
        return;
    if (!m_pacing.IsWaiting() || MsSince(m_lastRequest) <= kRequestIntervalMs)
        return;
    // One request of the loop's own at a time: the next when the last is answered
    // (and its answer accounted), or when it seems lost.
    const unsigned replies = m_status.GetHsReplyCount();
    const bool answered = Unanswered(replies) == 0 && replies == m_replySeen;
    if (!answered && MsSince(m_lastRequest) <= kRequestRetryMs)
        return;
    if (ReadCounters().pendingNormal <= 0)
        RequestStatus();
    else
        m_lastRequest = TClock::now();
}

void TPrintSendLoop::Account()
{
    if (m_pacing.GetJob().writtenIsPrinted) {
        const TCounters counters = ReadCounters();
        if (!counters.open) {
            // The file stopped taking data (a full disk, a write error): what was
            // written is final, and only the formats written whole are printed.
            long long queued = 0, written = 0;
            m_printer.GetNormalByteTotals(queued, written);
            const auto whole = std::upper_bound(m_formatEnds.begin(), m_formatEnds.end(), written) - m_formatEnds.begin();
            m_pacing.OnWrittenUpTo(int(whole));
            m_bRelease = false;
            AdvanceCounters();
            return;
        }
        // Before the first batch the file is idle; after it, once everything is written.
        if (m_pacing.GetReleased() == 0 || counters.pendingNormal <= 0) {
            m_bRelease = m_pacing.OnWritten() == TSendPacing::TAction::Release;
            AdvanceCounters();
        }
        return;
    }
    if (!m_pacing.GetJob().readBack) {
        m_bRelease = m_pacing.OnPassWithoutReadBack() == TSendPacing::TAction::Release;
        AdvanceCounters();
        return;
    }
    AccountReply();
}

void TPrintSendLoop::AccountReply()
{
    const bool received = m_status.IsHsReceived();
    const unsigned replies = m_status.GetHsReplyCount();
    m_replySeen = replies;
    if (!received || replies < m_replyNeeded)
        return;  // no reply yet, or one that describes the printer before the last batch
    const int remaining = m_status.GetRemainingLabels();
    const int formats = m_status.GetFormatsInReceiveBuffer();
    TracePrint(QString::asprintf("RemainingLabels=%d, FormatsInRecieveBuffer=%d", remaining, formats));
    switch (m_pacing.OnReply(remaining, formats)) {
    case TSendPacing::TAction::RequestStatus:
        m_status.SetHsReceived(false);
        if (Unanswered(replies) == 0)
            RequestStatus();
        break;
    case TSendPacing::TAction::Release:
        m_bRelease = true;
        break;
    case TSendPacing::TAction::Wait:
        break;
    }
    AdvanceCounters();
}

void TPrintSendLoop::AdvanceCounters()
{
    const int steps = m_pacing.TakeCounterSteps();
    if (steps != 0 && m_job.GetDocument())
        m_job.GetDocument()->IncrementSerialNumbers(steps, true);
    // Told as it moves: a run that cannot return still knows what was printed.
    const int labels = m_pacing.GetJob().blankLabelJob ? 0 : m_pacing.GetLabelsPrinted();
    if (labels != m_labelsNoted) {
        TPrintJob::NoteLabelsCounted((long long)(labels) - m_labelsNoted);
        m_labelsNoted = labels;
    }
}

void TPrintSendLoop::ReleaseBatch()
{
    const TZwPrinter::TSendBlock block(m_printer);
    TracePrint(QStringLiteral("SendPrintCommand begin"));
    m_bRelease = false;
    const int items = m_job.GetItemCount();
    int released = 0;
    bool all = false;
    while (released < TSendPacing::kBatchSize) {
        const TPrintJobItem* item = m_job.TakeItem(m_current);
        if (!item)
            break;
        item->SendEnd(&m_printer, m_current + 1 == items);
        if (m_pacing.GetJob().writtenIsPrinted) {
            long long queued = 0, written = 0;
            m_printer.GetNormalByteTotals(queued, written);
            m_formatEnds.push_back(queued);
        }
        item->DeleteGraphics(&m_printer, false);
        TracePrint(QStringLiteral("SendPrintCommand..."));
        ++released;
        if (++m_current == items) {
            all = true;
            break;
        }
        if (!Prepare())
            break;
    }
    m_pacing.OnReleased(released, all);
    // Only the reply to this request (behind the batch) or a later one tells how the
    // printer took the batch.
    m_status.SetHsReceived(false);
    const unsigned replies = m_status.GetHsReplyCount();
    const int unanswered = Unanswered(replies);
    RequestStatus();
    m_replyNeeded = replies + unsigned(unanswered) + 1;
}

bool TPrintSendLoop::ShowProgress(const TCounters& counters)
{
    if (TPrintProgress* progress = m_job.GetProgress()) {
        progress->SetSendPosition(std::max(0, counters.sent));
        progress->SetSentSize(std::max(0, counters.sent) / 1000);
        progress->SetPrintedPosition(ClampCount(m_pacing.GetPrinted()));
    }
    return !m_job.IsCancelled();
}

QString TPrintSendLoop::StallReason(const TCounters& counters)
{
    if (!counters.open && (counters.pendingNormal > 0 || m_pacing.GetPrinted() < m_pacing.GetTotal())) {
        const QString closed = QStringLiteral("Der Druckeranschluss ist geschlossen, der Druckauftrag ist nicht "
                                              "vollständig; Druck abgebrochen");
        if (!m_pacing.GetJob().readBack)
            return closed;
        // The printer may have printed what it held after its last reply: the count
        // is what that reply confirmed, and no more is known.
        return closed + QStringLiteral(" (gedruckt: mindestens %1 Etikett(en), die der Drucker vor der Trennung "
                                       "gemeldet hat; weitere können gedruckt sein)")
                            .arg(m_pacing.GetLabelsPrinted());
    }
    // The loop's own status requests are no progress of the job.
    const int sent = int(unsigned(counters.sent) - m_requestBytes);
    bool progress = int(unsigned(sent) - unsigned(m_bestSent)) > 0;
    if (progress)
        m_bestSent = sent;
    if (m_pacing.GetJob().readBack) {
        const int remaining = m_status.GetRemainingLabels();
        const int formats = m_status.GetFormatsInReceiveBuffer();
        if (remaining != m_lastRemaining || formats != m_lastFormats) {
            progress = true;
            m_lastRemaining = remaining;
            m_lastFormats = formats;
        }
    }
    // What the printer says stops it, noted in the log as soon as it is seen.
    const QString stopReason = m_pacing.GetJob().readBack ? m_status.StopReasonText() : QString();
    if (stopReason != m_lastStopReason) {
        m_lastStopReason = stopReason;
        if (!stopReason.isEmpty())
            WriteTrace(2, QStringLiteral("W"), QStringLiteral("Print"),
                       QStringLiteral("Der Drucker meldet: %1").arg(stopReason));
    }
    if (progress) {
        m_lastProgress = TClock::now();
        return QString();
    }
    if (TClock::now() - m_lastProgress < m_stallTime)
        return QString();
    // The user can mend a reported condition; "no progress" alone would not say which.
    if (!stopReason.isEmpty())
        return FormatTranslatedText(QStringLiteral("IDT_PRINTERSTOPPED"), {stopReason});
    return QStringLiteral("Der Drucker hat seit %1 s weder Daten angenommen noch Fortschritt gemeldet; "
                          "Druck abgebrochen")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(m_stallTime).count());
}

bool TPrintSendLoop::CancelAndDrain(const QString& reason)
{
    if (!reason.isEmpty())
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Print"), reason);
    m_job.SetCancelled();
    m_printer.Cancel();
    // Until the print data is dropped or written and "~DN" and "~JA" are out, so that
    // closing the port right after cannot lose them. A port that already took nothing
    // for the stall time gets a second more, not the whole drain time.
    const TClock::time_point start = TClock::now();
    TClock::time_point lastMove = start;
    TCounters last = ReadCounters();
    for (;;) {
        const TCounters c = ReadCounters();
        if (!c.open || (c.pendingNormal <= 0 && c.pendingPriority <= 0))
            break;
        if (c.sent != last.sent || c.pendingNormal != last.pendingNormal || c.pendingPriority != last.pendingPriority)
            lastMove = TClock::now();
        last = c;
        if (MsSince(start) >= kDrainMs || (!reason.isEmpty() && MsSince(lastMove) >= kStalledDrainMs))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
    }
    return false;
}

bool TPrintSendLoop::PassOutcomeKnown(unsigned seenReplies)
{
    const bool readBack = m_pacing.GetJob().readBack;
    const unsigned replies = readBack ? m_status.GetHsReplyCount() : 0;
    if (readBack && replies != seenReplies)
        return true;  // a reply to account
    if (ReadCounters().pendingNormal > 0)
        return false;
    // Drained: for a file port that is its idle reply; for every printer the end once
    // everything is printed - unless a reply to the loop's own request is still on its
    // way, which may show labels remaining and so decide otherwise.
    if (m_pacing.GetJob().writtenIsPrinted)
        return true;
    return m_pacing.GetPrinted() >= m_pacing.GetTotal() && (!readBack || Unanswered(replies) == 0);
}

void TPrintSendLoop::EndPass()
{
    TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(kPassMs);
    // While waiting for a printer with read-back, the pass that is due to ask again
    // comes when the request interval has passed, not at the next 100 ms.
    if (m_pacing.GetJob().readBack && m_pacing.IsWaiting())
        deadline = std::min(deadline, m_lastRequest + std::chrono::milliseconds(kRequestIntervalMs + 1));
    // The pass ends early when the monitor parsed a "~HS" reply, or when the port's
    // normal queue drained and that decides the next pass (PassOutcomeKnown).
    const unsigned seen = m_pacing.GetJob().readBack ? m_replySeen : m_status.GetHsReplyCount();
    const int replyFd = m_pacing.GetJob().readBack ? m_status.HsReplyEventFd() : -1;
    const int drainFd = m_printer.DrainEventFd();
    // A quiet file job waits for its writer alone (TurnEvents takes the events).
    if (RunWaitsInEventLoop() && !QuietFileJob()) {
        // On the user-interface thread the pass waits in the event loop: the progress
        // window repaints and takes Cancel while the printer paces the job. A cancel
        // ends the pass at once; the next pass sends "~DN" and "~JA".
        WaitInEventLoop(deadline, [this, seen] { return PassOutcomeKnown(seen) || m_job.IsCancelled(); }, m_job.GetDescription().IsSilent(),
                        {{replyFd, [this] { m_status.TakeHsReplyEvent(); }},
                         {drainFd, [this] { m_printer.TakeDrainEvent(); }}});
        return;
    }
    for (;;) {
        if (PassOutcomeKnown(seen))
            return;
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return;
        pollfd fds[2] = {{replyFd, POLLIN, 0}, {drainFd, POLLIN, 0}};
        if (::poll(fds, 2, int(left)) > 0) {
            if (fds[0].revents)
                m_status.TakeHsReplyEvent();
            if (fds[1].revents)
                m_printer.TakeDrainEvent();
        }
    }
}
