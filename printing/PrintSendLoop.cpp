#include "printing/PrintSendLoop.h"

#include "core/IntMinMax.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "printing/PrintJobDocument.h"
#include "printing/PrintedCount.h"
#include "printing/PrintRunWait.h"
#include "printing/ZwPrinter.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>

namespace {

constexpr int kHsRequestBytes = 3;  // "~HS"

constexpr int kPrintTraceLevel = 6;

// How often the drain after a cancel looks at the port.
constexpr int kDrainStepMs = 10;

void TracePrint(const QString& text)
{
    WriteTrace(kPrintTraceLevel, QStringLiteral("I"), QStringLiteral("Print"), text);
}

// The loops running on this thread, for an end that cannot return to them (it takes
// only the loops of its own thread).
thread_local std::vector<TPrintSendLoop*> t_liveLoops;

class TLiveLoop {
public:
    explicit TLiveLoop(TPrintSendLoop* loop) : m_pLoop(loop) { t_liveLoops.push_back(loop); }
    ~TLiveLoop() { std::erase(t_liveLoops, m_pLoop); }
    TLiveLoop(const TLiveLoop&) = delete;
    TLiveLoop& operator=(const TLiveLoop&) = delete;

private:
    TPrintSendLoop* m_pLoop;
};

// Set while the loop waits in the application's events.
class TAtRest {
public:
    explicit TAtRest(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TAtRest() { m_flag = false; }
    TAtRest(const TAtRest&) = delete;
    TAtRest& operator=(const TAtRest&) = delete;

private:
    bool& m_flag;
};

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

// The labels the printer prints for this many formats of a send (their "^PQ").
long long PrinterLabels(const TSendPacing::TJob& job, int formats)
{
    const long long perFormat = job.singleJobs ? job.copies : (long long)(job.labels / job.across) * job.copies;
    return std::max(1LL, perFormat) * formats;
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

double TPrintSendLoop::Ms(TClock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

TPrintSendLoop::TCounters TPrintSendLoop::ReadCounters()
{
    TCounters c;
    m_printer.GetCounters(c.open, c.sent, c.pendingNormal, c.received, c.pendingReceived, c.pendingPriority);
    return c;
}

void TPrintSendLoop::StartProgressWatch()
{
    m_lastProgress = TClock::now();
    const TZwPrinterStatus::THsReply reply = m_status.GetHsReply();
    m_replySeen = m_status.GetHsReplyCount();
    m_bestSent = ReadCounters().sent;
    m_lastRemaining = reply.remaining;
    m_lastFormats = reply.formats;
}

bool TPrintSendLoop::Run(const TSendSettled& settled)
{
    const TLiveLoop live(this);
    m_settled = settled;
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

    // The first pass takes the reply the status wait (or the send handed over) left:
    // any reply counts until the first batch is out.
    StartProgressWatch();
    m_replyNeeded = 0;
    m_bFirstAccount = true;
    Prepare();
    // A printer that has not reported yet is asked at once.
    if (m_pacing.GetJob().readBack && !m_status.IsHsReceived())
        m_bRequestDue = true;
    // The reply the send before saw last releases this send's first batch: it counts
    // as taken now, or the request behind the batch would leave with it.
    m_job.m_portSend.cadence.OnSendStart(Ms(TClock::now()));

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
        if (counters.pendingNormal <= 0 && m_pacing.GetPrinted() >= m_pacing.GetTotal()) {
            Settle(true);
            return true;
        }
        if (m_bHandOver && counters.pendingNormal <= 0) {
            // The printer prints the last format, nothing waits behind it: the next send
            // goes out now and its replies confirm these labels.
            m_job.m_portSend.inPrint = TPrintJob::TSendInPrint{m_pacing, std::move(m_settled), m_labelsNoted};
            m_settled = {};
            return true;
        }
        const QString reason = StallReason(counters);
        if (!reason.isEmpty())
            return CancelAndDrain(reason);
        EndPass();
    }
}

bool TPrintSendLoop::FinishInPrint()
{
    if (!m_job.m_portSend.inPrint)
        return true;
    const TLiveLoop live(this);
    m_bFinishing = true;
    StartProgressWatch();
    // A reply to a request asked for after the last batch (also one still under way).
    m_replyNeeded = m_replySeen + 1;
    for (;;) {
        if (m_job.IsCancelled())
            return CancelAndDrain(QString());
        KeepStatusComing();
        AccountReply();
        if (!m_job.m_portSend.inPrint)
            return true;
        const TCounters counters = ReadCounters();
        TurnEvents();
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
    const TAtRest rest(m_bAtRest);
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

long long TPrintSendLoop::QueuedEnd() const
{
    // A port cancelled before drops the text: it never reaches the printer.
    if (m_printer.IsPortCancelled())
        return LLONG_MAX;
    long long queued = 0, written = 0;
    m_printer.GetNormalByteTotals(queued, written);
    return queued;
}

void TPrintSendLoop::RequestStatus()
{
    TPrintJob::TPortSendState& state = m_job.m_portSend;
    const unsigned replies = m_status.GetHsReplyCount();
    if (Unanswered(replies) > 0) {
        // Unanswered for kRequestRetryMs: lost. Only the new request is awaited, and
        // after a batch its reply is the one that counts.
        state.answeredAt = replies;
        if (m_replyNeeded > replies)
            m_replyNeeded = replies + 1;
    }
    m_job.SendHostStatusRequest();
    state.answeredAt = std::max(state.answeredAt, replies) + 1;
    state.askedAt = std::max(state.askedAt, replies) + 1;
    if (m_pacing.GetJob().readBack)
        m_requestEnds.push_back(QueuedEnd());
    state.lastRequest = TClock::now();
    state.cadence.OnRequest(Ms(state.lastRequest));
    m_requestBytes += kHsRequestBytes;
    m_bRequestDue = false;
}

int TPrintSendLoop::Unanswered(unsigned replies) const
{
    const unsigned answeredAt = m_job.m_portSend.answeredAt;
    return answeredAt > replies ? int(answeredAt - replies) : 0;
}

bool TPrintSendLoop::AwaitsReplies() const
{
    return m_pacing.GetJob().readBack &&
           (m_bRequestDue || m_pacing.IsWaiting() || m_job.m_portSend.inPrint.has_value());
}

TPrintSendLoop::TClock::time_point TPrintSendLoop::NextRequestAt() const
{
    const TPrintJob::TPortSendState& state = m_job.m_portSend;
    const double last = Ms(state.lastRequest);
    const double at = m_bRequestDue ? state.cadence.NextRequestBehindBatchAt(last) : state.cadence.NextRequestAt(last);
    return state.lastRequest + std::chrono::ceil<TClock::duration>(std::chrono::duration<double, std::milli>(at - last));
}

std::optional<TPrintSendLoop::TClock::time_point> TPrintSendLoop::RequestTime(unsigned replies,
                                                                              const TCounters& counters) const
{
    // One request at a time: the next when the last is answered, or when it seems lost.
    const TClock::time_point lost = m_job.m_portSend.lastRequest + std::chrono::milliseconds(kRequestRetryMs + 1);
    if (Unanswered(replies) > 0 && TClock::now() < lost)
        return lost;
    // A request while waiting: after the last answer was accounted, and never behind
    // print data (a request behind a batch is there by design). A lost one is no
    // exception: the drain ends the pass, a time would not (the pass would end at
    // once, again and again, while a slow printer takes the data).
    if (!m_bRequestDue && (replies != m_replySeen || counters.pendingNormal > 0))
        return std::nullopt;
    return NextRequestAt();
}

bool TPrintSendLoop::RequestHeldBack(unsigned replies, const TCounters& counters) const
{
    const std::optional<TClock::time_point> at = RequestTime(replies, counters);
    return !at || TClock::now() < *at;
}

void TPrintSendLoop::KeepStatusComing()
{
    // A file port takes no more requests than the batches bring: nothing answers them.
    if (!AwaitsReplies())
        return;
    if (!RequestHeldBack(m_status.GetHsReplyCount(), ReadCounters()))
        RequestStatus();
}

void TPrintSendLoop::Account()
{
    if (m_pacing.GetJob().writtenIsPrinted) {
        const TCounters counters = ReadCounters();
        // Only the formats not yet known written are kept; the port's totals are read
        // only while one of them waits.
        if (!m_formatEnds.empty()) {
            long long queued = 0, written = 0;
            m_printer.GetNormalByteTotals(queued, written);
            while (!m_formatEnds.empty() && m_formatEnds.front() <= written) {
                m_formatEnds.pop_front();
                ++m_formatsWritten;
            }
        }
        if (!counters.open) {
            // The file stopped taking data (a full disk, a write error): what was
            // written is final, and only the formats written whole are printed.
            m_pacing.OnWrittenUpTo(m_formatsWritten);
            m_bRelease = false;
            AdvanceCounters(m_pacing, m_labelsNoted);
            return;
        }
        // Before the first batch the file is idle; after it, once everything is written.
        if (m_pacing.GetReleased() == 0 || counters.pendingNormal <= 0) {
            m_bRelease = m_pacing.OnWritten() == TSendPacing::TAction::Release;
            AdvanceCounters(m_pacing, m_labelsNoted);
        }
        return;
    }
    if (!m_formatEnds.empty() || !m_requestEnds.empty()) {
        // Formats and requests written whole: a cancel can no longer drop them.
        long long queued = 0, written = 0;
        m_printer.GetNormalByteTotals(queued, written);
        for (std::deque<long long>* ends : {&m_formatEnds, &m_requestEnds})
            while (!ends->empty() && ends->front() <= written)
                ends->pop_front();
    }
    if (!m_pacing.GetJob().readBack) {
        m_bRelease = m_pacing.OnPassWithoutReadBack() == TSendPacing::TAction::Release;
        AdvanceCounters(m_pacing, m_labelsNoted);
        return;
    }
    AccountReply();
}

void TPrintSendLoop::AccountReply()
{
    // One reply as a whole: its count, flag and values under one lock.
    const TZwPrinterStatus::THsReply reply = m_status.GetHsReply();
    const unsigned replies = reply.count;
    // Each reply is accounted once (the first pass also takes the one found waiting).
    const bool fresh = replies != m_replySeen || m_bFirstAccount;
    m_bFirstAccount = false;
    m_replySeen = replies;
    // One that lost a line on the way says nothing (its request is answered, though).
    if (!fresh || !reply.received || !reply.whole)
        return;
    m_job.m_portSend.cadence.OnReply(Ms(TClock::now()), reply.remaining, reply.formats);
    if (replies < m_replyNeeded)
        return;  // one that describes the printer before the last batch
    AccountStatus(reply.remaining, reply.formats);
}

void TPrintSendLoop::AccountStatus(int remaining, int formats)
{
    // Formatted only for a trace that takes it: replies come up to 50 times a second.
    if (TraceWanted(kPrintTraceLevel))
        TracePrint(QString::asprintf("RemainingLabels=%d, FormatsInRecieveBuffer=%d", remaining, formats));
    remaining = AccountInPrint(remaining, formats);
    if (m_bFinishing)
        return;
    if (m_pacing.OnReply(remaining, formats) == TSendPacing::TAction::Release)
        m_bRelease = true;
    AdvanceCounters(m_pacing, m_labelsNoted);
    // The last format in print and none waiting: the next send may follow.
    if (m_job.IsNextJobFollows() && m_pacing.AllReleased() && remaining > 0 && formats == 0 &&
        !m_job.m_portSend.inPrint)
        m_bHandOver = true;
}

int TPrintSendLoop::AccountInPrint(int remaining, int formats)
{
    std::optional<TPrintJob::TSendInPrint>& inPrint = m_job.m_portSend.inPrint;
    if (!inPrint)
        return remaining;
    // Labels remaining with at least this send's released formats still waiting: the
    // format in print is the one handed over.
    if (remaining > 0 && formats >= m_pacing.GetReleased()) {
        inPrint->pacing.OnReply(remaining, 0);
        AdvanceCounters(inPrint->pacing, inPrint->labelsNoted);
        return 0;
    }
    SettleInPrint(true);
    return remaining;
}

void TPrintSendLoop::SettleInPrint(bool completed)
{
    TPrintJob::TSendInPrint inPrint = std::move(*m_job.m_portSend.inPrint);
    m_job.m_portSend.inPrint.reset();
    if (completed) {
        inPrint.pacing.OnReply(0, 0);
        AdvanceCounters(inPrint.pacing, inPrint.labelsNoted);
    }
    if (inPrint.settled)
        inPrint.settled({completed, inPrint.pacing.GetLabelsPrinted()});
}

void TPrintSendLoop::Settle(bool completed)
{
    if (!m_settled)
        return;
    const TSendSettled settled = std::move(m_settled);
    m_settled = {};
    settled({completed, m_pacing.GetLabelsPrinted()});
}

void TPrintSendLoop::AdvanceCounters(TSendPacing& pacing, int& labelsNoted)
{
    const int steps = pacing.TakeCounterSteps();
    if (steps != 0 && m_job.GetDocument())
        m_job.GetDocument()->IncrementSerialNumbers(steps, true);
    // Told as it moves: a run that cannot return still knows what was printed.
    const int labels = pacing.GetJob().blankLabelJob ? 0 : pacing.GetLabelsPrinted();
    if (labels != labelsNoted) {
        TPrintJob::NoteLabelsCounted((long long)(labels) - labelsNoted);
        labelsNoted = labels;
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
        m_formatEnds.push_back(QueuedEnd());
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
    // A send that is not handed over waits for these labels to end before anything
    // else goes out: the request behind them is timed by their expected end.
    m_job.m_portSend.cadence.OnRelease(Ms(TClock::now()), PrinterLabels(m_pacing.GetJob(), released),
                                       !m_job.IsNextJobFollows());
    // Only the reply to a request behind this batch or a later one tells how the
    // printer took the batch.
    m_status.SetHsReceived(false);
    const unsigned replies = m_status.GetHsReplyCount();
    m_replyNeeded = replies + unsigned(Unanswered(replies)) + 1;
    // A printer without read-back (and a file port) gets the request as a printer
    // would; nothing answers it, so nothing holds it back.
    m_bRequestDue = true;
    if (!m_pacing.GetJob().readBack || !RequestHeldBack(replies, ReadCounters()))
        RequestStatus();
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
    const bool workLeft =
        m_bFinishing || counters.pendingNormal > 0 || m_pacing.GetPrinted() < m_pacing.GetTotal();
    if (!counters.open && workLeft) {
        const QString closed = QStringLiteral("Der Druckeranschluss ist geschlossen, der Druckauftrag ist nicht "
                                              "vollständig; Druck abgebrochen");
        if (!m_pacing.GetJob().readBack)
            return closed;
        // The printer may have printed what it held after its last reply: the count
        // is what that reply confirmed, and no more is known (the cancel says so).
        m_unconfirmedEnd = TUnconfirmedEnd::Dropped;
        return closed;
    }
    // The loop's own status requests are no progress of the job.
    const int sent = int(unsigned(counters.sent) - m_requestBytes);
    bool progress = int(unsigned(sent) - unsigned(m_bestSent)) > 0;
    if (progress)
        m_bestSent = sent;
    if (m_pacing.GetJob().readBack) {
        const TZwPrinterStatus::THsReply reply = m_status.GetHsReply();
        if (reply.remaining != m_lastRemaining || reply.formats != m_lastFormats) {
            progress = true;
            m_lastRemaining = reply.remaining;
            m_lastFormats = reply.formats;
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
    // The program's end (a signal, a lost bus) must not wait for a printer that takes
    // nothing: it has about a second in all.
    if (reason.isEmpty() && TPrintJob::AllJobsCancelled())
        CancelAndCount(TCancelBound::ProgramEnd, kEndDrainMs);
    else
        CancelAndCount(reason.isEmpty() ? TCancelBound::User : TCancelBound::Stalled, kDrainMs);
    // The send handed over first: its labels came before this one's.
    if (m_job.m_portSend.inPrint)
        SettleInPrint(false);
    Settle(false);
    return false;
}

void TPrintSendLoop::CancelAndCount(TCancelBound bound, int boundMs)
{
    if (m_bCancelCounted)
        return;
    m_bCancelCounted = true;
    const TClock::time_point start = TClock::now();
    const TClock::time_point deadline = start + std::chrono::milliseconds(boundMs);
    const bool readBack = m_pacing.GetJob().readBack;
    const unsigned repliesAtCancel = m_status.GetHsReplyCount();
    const bool askedNow = m_printer.Cancel(readBack) && readBack;
    // Until the print data is dropped or written and the cancel commands are out, so
    // that closing the port right after cannot lose them.
    const bool written = DrainAfterCancel(deadline, bound == TCancelBound::Stalled);
    const int dropped = DroppedByCancel(m_formatEnds);
    // The reply to the cancel's "~HS" comes after those of every request that reached
    // the printer before it, also of those given up as lost.
    const unsigned asked = m_job.m_portSend.askedAt;
    const unsigned droppedRequests = std::min(asked, unsigned(DroppedByCancel(m_requestEnds)));
    const unsigned countReply = std::max(asked - droppedRequests, repliesAtCancel) + 1;
    m_formatEnds.clear();
    m_requestEnds.clear();
    if (!readBack || (m_pacing.GetJob().blankLabelJob && !m_job.m_portSend.inPrint)) {
        // Without read-back the formats dropped no longer count printed: the counters
        // move back by them.
        m_pacing.OnDropped(dropped);
        AdvanceCounters(m_pacing, m_labelsNoted);
        return;
    }
    std::optional<TZwPrinterStatus::THsReply> reply;
    if (askedNow && written) {
        // After a stall the drain may have used its time: the reply gets its own.
        const TClock::time_point replyDeadline =
            bound == TCancelBound::Stalled ? TClock::now() + std::chrono::milliseconds(kCountReplyMs) : deadline;
        unsigned replies = m_status.GetHsReplyCount();
        while (replies < countReply && TClock::now() < replyDeadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(replyDeadline - TClock::now());
            replies = m_status.WaitForHsReply(replies, int(std::max<long long>(1, left.count())));
        }
        const TZwPrinterStatus::THsReply last = m_status.GetHsReply();
        // Only that reply: anything else would be a printer answering what nobody asked.
        if (last.count == countReply && last.whole)
            reply = last;
    }
    m_pacing.OnDropped(dropped);
    QString unconfirmedWhy = m_unconfirmedEnd == TUnconfirmedEnd::Dropped
                                 ? QStringLiteral("Die Verbindung zum Drucker ist getrennt")
                                 : QStringLiteral("Der Drucker hat seinen Stand beim Abbruch nicht gemeldet");
    if (reply) {
        unconfirmedWhy = CancelReplyDoubt(*reply);
        if (!unconfirmedWhy.isEmpty())
            reply.reset();
    }
    if (reply) {
        m_replySeen = reply->count;
        AccountStatus(reply->remaining, reply->formats);
        // The next run must not print these labels' serial numbers again.
        m_pacing.AdvanceToPrinted();
        AdvanceCounters(m_pacing, m_labelsNoted);
        WriteTrace(2, QStringLiteral("I"), QStringLiteral("Print"),
                   QStringLiteral("Druck abgebrochen; gedruckt laut Drucker beim Abbruch: %1 Etikett(en)")
                       .arg(m_pacing.GetLabelsPrinted()));
        return;
    }
    // The count is what the replies before the cancel confirmed; the label's counters
    // (and so the next run's first serial number) and the history follow it.
    m_pacing.AdvanceToPrinted();
    AdvanceCounters(m_pacing, m_labelsNoted);
    if (!MayHaveLabelsInPrinter())
        return;
    NoteUnconfirmedCancel(m_unconfirmedEnd);
    WriteTrace(1, QStringLiteral("W"), QStringLiteral("Print"),
               unconfirmedWhy + AtLeastPrintedText(ConfirmedLabels(), m_unconfirmedEnd));
}

QString TPrintSendLoop::CancelReplyDoubt(const TZwPrinterStatus::THsReply& reply) const
{
    // Nothing released is left unconfirmed: any answer agrees with the count.
    if (!MayHaveLabelsInPrinter())
        return QString();
    // Nothing left to print and nothing waiting is also what a printer reports once it
    // has applied the "~JA" behind the request, or what it reported before the job's
    // format reached it: either way it says nothing about this job's labels.
    if (reply.remaining <= 0 && reply.formats <= 0)
        return QStringLiteral("Die Antwort des Druckers beim Abbruch zeigt keinen Auftrag mehr; sie kann nach "
                              "\"~JA\" gegeben sein");
    if (m_job.m_portSend.inPrint)
        return QString();
    // A printer only moves on: an answer that shows less printed than the replies
    // before it is older than they are.
    TSendPacing answered = m_pacing;
    answered.OnReply(reply.remaining, reply.formats);
    if (answered.GetPrinted() < m_pacing.GetPrinted())
        return QStringLiteral("Die Antwort des Druckers beim Abbruch ist älter als seine Meldungen davor");
    return QString();
}

int TPrintSendLoop::ConfirmedLabels() const
{
    return m_pacing.GetLabelsPrinted() +
           (m_job.m_portSend.inPrint ? m_job.m_portSend.inPrint->pacing.GetLabelsPrinted() : 0);
}

bool TPrintSendLoop::DrainAfterCancel(TClock::time_point deadline, bool stalled)
{
    // A port that already took nothing for the stall time gets a second more, not the
    // whole drain time.
    TClock::time_point lastMove = TClock::now();
    TCounters last = ReadCounters();
    for (;;) {
        const TCounters c = ReadCounters();
        if (!c.open)
            return false;
        if (c.pendingNormal <= 0 && c.pendingPriority <= 0)
            return true;
        if (c.sent != last.sent || c.pendingNormal != last.pendingNormal || c.pendingPriority != last.pendingPriority)
            lastMove = TClock::now();
        last = c;
        if (TClock::now() >= deadline || (stalled && MsSince(lastMove) >= kStalledDrainMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count(), 1, kDrainStepMs)));
    }
}

int TPrintSendLoop::DroppedByCancel(const std::deque<long long>& ends) const
{
    if (ends.empty())
        return 0;
    const long long taken = m_printer.NormalBytesTakenAtCancel();
    return int(std::count_if(ends.begin(), ends.end(), [taken](long long end) { return end > taken; }));
}

bool TPrintSendLoop::MayHaveLabelsInPrinter() const
{
    return m_job.m_portSend.inPrint.has_value() || (!m_pacing.GetJob().blankLabelJob && m_pacing.HasUnconfirmed());
}

void TPrintSendLoop::CancelSendsOfThisThread(int waitMs)
{
    std::vector<TPrintSendLoop*> loops;
    for (TPrintSendLoop* loop : t_liveLoops)
        if (loop->m_bAtRest)
            loops.push_back(loop);
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    for (TPrintSendLoop* loop : loops) {
        loop->m_job.SetCancelled();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        loop->CancelAndCount(TCancelBound::ProgramEnd, int(std::max<long long>(0, left)));
    }
}

bool TPrintSendLoop::PassOutcomeKnown(unsigned seenReplies)
{
    const bool readBack = m_pacing.GetJob().readBack;
    const unsigned replies = readBack ? m_status.GetHsReplyCount() : 0;
    if (readBack && replies != seenReplies)
        return true;  // a reply to account
    const TCounters counters = ReadCounters();
    if (AwaitsReplies() && !RequestHeldBack(replies, counters))
        return true;  // a request falls due
    if (m_bFinishing || counters.pendingNormal > 0)
        return false;
    // Drained: for a file port that is its idle reply; for every printer the end once
    // everything is printed, or handed over - unless a reply to the loop's own request
    // is still on its way, which may show labels remaining and so decide otherwise.
    if (m_pacing.GetJob().writtenIsPrinted)
        return true;
    return (m_bHandOver || m_pacing.GetPrinted() >= m_pacing.GetTotal()) && (!readBack || Unanswered(replies) == 0);
}

void TPrintSendLoop::EndPass()
{
    TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(kPassMs);
    // While replies are awaited, the pass ends when the next request falls due, or
    // when an unanswered one counts as lost. A request held back by print data waits
    // for the queue to drain, which ends the pass by itself: however slowly the
    // printer reads, the pass sleeps until then.
    if (AwaitsReplies())
        if (const std::optional<TClock::time_point> at = RequestTime(m_status.GetHsReplyCount(), ReadCounters()))
            deadline = std::min(deadline, *at);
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
        const TAtRest rest(m_bAtRest);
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
