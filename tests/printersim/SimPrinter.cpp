/*
 * Plays a label printer towards a host, over one TCP client at a time on a loopback address and
 * over a pseudo-terminal. One worker thread polls the descriptors and feeds what it reads to a
 * parser, whose callbacks change the state, queue timed replies on the link the input came from
 * and collect formats, which a small engine then prints label by label. The public methods run on
 * the caller's thread and share that state under one mutex, and waiting callers are notified after
 * each round of the loop. The first successful StartTcp or StartPty starts the thread; Stop, which
 * the destructor calls, joins it.
 */
#include "SimPrinter.h"

#include "SimParser.h"
#include "SimReplies.h"
#include "platform/PollEvent.h"
#include "platform/SerialLine.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace printersim {

namespace {

using TClock = std::chrono::steady_clock;

// Filler sent ahead of one reply for each unit of the "floods" mode.
constexpr qsizetype kFloodBytes = 1024 * 1024;
// The most one read takes, and what ReadAllowance grants when no rate limit is set.
constexpr qsizetype kReadChunk = 64 * 1024;

// Commands whose last value is kept in the settings record.
bool IsRecordedSetting(char prefix, const QByteArray& name)
{
    static const char* const caret[] = {"CW", "ID", "PW", "CI", "MT", "MN", "MM", "MD", "PR", "PM", "PO", "CO"};
    // The two prefixes have separate lists: "~SD" is kept but "^SD" is not, and "^PR" is kept but
    // "~PR" is not.
    if (prefix == '~')
        return name == "SD";
    for (const char* n : caret)
        if (name == n)
            return true;
    return false;
}

// Field, graphic and barcode commands (and "^PQ") make a format one that prints.
bool MakesPrintingFormat(const QByteArray& name)
{
    if (name == "PQ" || name == "XG")
        return true;
    if (name.startsWith('F'))
        return name != "FX";  // a comment prints nothing
    if (name.startsWith('G'))
        return true;
    // "^BY" only sets defaults for later barcodes, so a format holding nothing else prints no
    // label.
    return name.startsWith('B') && name != "BY";
}

// Resets the descriptor to -1, so closing twice does nothing and every "fd >= 0" test sees the
// link as gone.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// One piece of output. WriteDue looks only at the front of a link's queue, so a piece that is due
// late also holds back those queued behind it.
struct TOut {
    QByteArray bytes;
    TClock::time_point due;
    QString event;  // recorded as a "reply" event once the last byte is out
};

// One way to the host. The received count starts again with each TCP client, because
// dropAfterBytes is measured per connection.
struct TLink {
    int fd = -1;
    std::deque<TOut> out;
    qint64 received = 0;
    bool isTcp = false;
};

}  // namespace

// Everything the worker thread and the callers share. The lock guards it all except the stop flag
// and the wake event, which are used without it; the parser's callbacks run with the lock already
// held and must not take it again.
struct TSimPrinter::TImpl {
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    TState state;
    TParser parser;

    // The format being received.
    bool inFormat = false;
    // Collected here and copied to state.formats only at "^XZ", so an abandoned format leaves no
    // entry there.
    TFormat current;
    bool currentPrints = false;
    QList<QByteArray> currentListings;
    QList<QByteArray> currentDeletes;

    // The engine.
    std::deque<int> buffer;  // formats waiting (indexes into state.formats)
    // Index into state.formats, -1 when the engine is idle. Indexes stay good because formats are
    // only ever appended there.
    int printing = -1;
    TClock::time_point nextLabel;  // the nominal end of the label in print
    TClock::duration labelLate{};  // how late that label ends
    // A slow reader's allowance (readBytesPerSecond): bytes it may read now, and when
    // that was last topped up.
    double readAllowance = 0;
    TClock::time_point allowanceAt = TClock::now();

    int listenFd = -1;
    QString tcpAddress;
    TLink tcp;
    TLink pty;
    // Our own open slave end. While it is held, the master sees no hang-up when the host closes
    // the port, and the host can open it again.
    int ptySlaveKept = -1;
    QString ptyPath;
    TLink* replyTo = nullptr;  // the link whose input is being parsed

    // The last command was "~DN" (a "~HS" now is a cancel's); a cancel's answer held
    // until its "~JA" is applied (TCancelReply::AfterCancel); the values of the first
    // "~HS" answered (formats waiting, labels remaining, partial format).
    bool afterDn = false;
    bool answerAfterJa = false;
    bool firstHsTaken = false;
    int firstHsFormats = 0, firstHsRemaining = 0;
    bool firstHsPartial = false;

    TPollEvent wake;
    std::thread io;
    // Atomic because the loop tests it before taking the lock.
    std::atomic<bool> stopping{false};
    std::FILE* eventLog = nullptr;
    std::FILE* rawLog = nullptr;
    TClock::time_point start = TClock::now();
    // A fixed seed, so the same sequence of draws gives the same chunk sizes, stray bytes and
    // label delays in every run.
    QRandomGenerator random{0x5eed};

    TImpl();
    ~TImpl();

    void StartIo();
    void Run();
    void Event(const QString& kind, const QString& detail = QString());
    void OnBytes(TLink& link, const char* data, qsizetype size);
    void OnCommand(char prefix, const QByteArray& name, const QByteArray& params);
    void OnGraphic(const TGraphic& graphic);
    void Request(const QString& name);
    void CompleteFormat();
    void DropHalfFormat();
    void CancelAll();
    void Reply(const QByteArray& body, const QString& what, int extraDelayMs = 0);
    // Answers "~HS" (as the modes say, when it is a cancel's).
    void AnswerHostStatus(bool cancels);
    void Queue(TLink& link, const QByteArray& bytes, const QString& event, int delayMs);
    void EngineStep(TClock::time_point now);
    // The late time of the next label to end (TModes::labelLateMinUs/MaxUs).
    TClock::duration DrawLabelLate();
    TClock::time_point LabelEnd() const { return nextLabel + labelLate; }
    bool LabelMayEnd() const
    {
        // A negative limit means none. Otherwise the limit counts labels over all formats: with 5
        // allowed, the fifth label ends and the sixth stays in print until the mode is raised.
        return state.modes.labelsAllowed < 0 || state.labelsPrinted < state.modes.labelsAllowed;
    }
    void WriteDue(TLink& link, TClock::time_point now);
    void CloseTcpClient(const QString& why);
    void CheckLineSettings();
    TLineSettings LineSettingsLocked() const;
    int NextDueMs(TClock::time_point now) const;
    // Tops up the slow reader's allowance; the bytes it may read now (kReadChunk
    // without a limit) and, when none, the milliseconds until it may.
    qsizetype ReadAllowance(TClock::time_point now, int& waitMs);
};

// The callbacks capture this object's address, so it must stay where it was made; the owner holds
// it through a pointer.
TSimPrinter::TImpl::TImpl()
    : parser(TParser::THandler{
          [this](char prefix, const QByteArray& name, const QByteArray& params) { OnCommand(prefix, name, params); },
          [this](const TGraphic& graphic) { OnGraphic(graphic); },
          [this](const QString& name) {
              // Tested first because operator[] would add an empty graphic under a name that was
              // never stored.
              if (state.graphics.contains(name))
                  state.graphics[name].error = true;
              Event(QStringLiteral("graphic-overrun"), name);
          }})
{
    tcp.isTcp = true;
}

// Closes the logs only. The thread must be joined and the descriptors closed by Stop before this
// runs, since destroying a joinable std::thread ends the program.
TSimPrinter::TImpl::~TImpl()
{
    if (eventLog)
        std::fclose(eventLog);
    if (rawLog)
        std::fclose(rawLog);
}

// Adds to the shared state, so the lock must be held. Times are milliseconds since this object was
// made. A log line looks like {"detail":"~HS","event":"reply","ms":12}.
void TSimPrinter::TImpl::Event(const QString& kind, const QString& detail)
{
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
    state.events.append(TEvent{ms, kind, detail});
    if (eventLog) {
        QJsonObject o;
        o.insert(QStringLiteral("ms"), double(ms));
        o.insert(QStringLiteral("event"), kind);
        if (!detail.isEmpty())
            o.insert(QStringLiteral("detail"), detail);
        const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), eventLog);
        // Flushed per line, so that the log can be followed while the simulator runs and keeps its
        // last events if the process is killed.
        std::fflush(eventLog);
    }
}

// The request list keeps the order of arrival; CompleteFormat adds its "FORMAT n" entries to the
// same list, so queries and formats can be checked against each other.
void TSimPrinter::TImpl::Request(const QString& name)
{
    state.requests.append(name);
    Event(QStringLiteral("request"), name);
}

// Nothing is written here: the loop sends the bytes in WriteDue once the delay is over. Output for
// a closed link is dropped without an event.
void TSimPrinter::TImpl::Queue(TLink& link, const QByteArray& bytes, const QString& event, int delayMs)
{
    if (link.fd < 0)
        return;
    link.out.push_back(TOut{bytes, TClock::now() + std::chrono::milliseconds(delayMs), event});
}

// Frames the body between the bytes 0x02 and 0x03 and queues it for the link being parsed. Outside
// OnBytes there is no such link and the call does nothing. The modes put noise before the frame or
// damage it.
void TSimPrinter::TImpl::Reply(const QByteArray& body, const QString& what, int extraDelayMs)
{
    const TModes& m = state.modes;
    if (m.silent || !replyTo)
        return;
    TLink& link = *replyTo;
    int delay = m.latencyMs + extraDelayMs;
    if (state.modes.floods > 0) {
        // Each framed reply uses up one flood, so a "~HS" answer of several lines can use several.
        // The flood begins like a frame but has no closing byte.
        --state.modes.floods;
        Queue(link, '\x02' + QByteArray(kFloodBytes, 'A'), QString(), delay);
    }
    if (m.garbage)
        Queue(link, "hello\r\n", QString(), delay);
    const QByteArray framed = '\x02' + (m.wrongFieldCount ? WithoutLastField(body) : body) + "\x03\r\n";
    if (m.split == TSplit::None) {
        Queue(link, framed, what, delay);
        return;
    }
    // In chunks a millisecond apart, so that the host reads them apart.
    qsizetype at = 0;
    while (at < framed.size()) {
        // One byte per chunk, or 1 to 8 bytes drawn at random. The last chunk may come out
        // shorter, as mid() stops at the end.
        const qsizetype size = m.split == TSplit::Bytes ? 1 : 1 + random.bounded(8);
        QByteArray chunk = framed.mid(at, size);
        // One random chunk in four gets a stray newline or zero byte somewhere in it. The position
        // in the frame advances by the size drawn, not by the chunk's new length, so no byte of
        // the frame is lost or repeated.
        if (m.split == TSplit::Random && random.bounded(4) == 0)
            chunk.insert(random.bounded(int(chunk.size()) + 1), random.bounded(2) ? '\n' : '\0');
        at += size;
        // Only the last chunk carries the event, so a split reply still counts as one reply, once
        // all of it is out.
        Queue(link, chunk, at >= framed.size() ? what : QString(), delay++);
    }
}

void TSimPrinter::TImpl::AnswerHostStatus(bool cancels)
{
    int formats = state.formatsInBuffer, remaining = state.labelsRemaining;
    bool partial = state.partialFormat;
    // Taken from the first "~HS" of any kind, even one that then gets no answer. The Stale mode
    // repeats these numbers: if the first query saw 2 formats and 40 labels, a cancel's query
    // later reports 2 and 40 whatever is left now.
    if (!firstHsTaken) {
        firstHsTaken = true;
        firstHsFormats = formats;
        firstHsRemaining = remaining;
        firstHsPartial = partial;
    }
    // The cancel modes touch only a "~HS" that directly follows "~DN"; any other is answered in
    // order with the true numbers.
    const TCancelReply how = cancels ? state.modes.cancelReply : TCancelReply::InOrder;
    if (how == TCancelReply::None)
        return;
    if (how == TCancelReply::AfterCancel) {
        answerAfterJa = true;
        return;
    }
    if (how == TCancelReply::Zero)
        formats = remaining = 0;
    if (how == TCancelReply::Stale) {
        formats = firstHsFormats;
        remaining = firstHsRemaining;
        partial = firstHsPartial;
    }
    QList<QByteArray> lines = HostStatus(state.status, formats, remaining, partial, int(state.graphics.size()));
    if (how == TCancelReply::DamagedDigits) {
        // Puts letters in the ninth field of the second line. This relies on HostStatus giving at
        // least two lines, the second with at least nine fields.
        QList<QByteArray> fields = lines[1].split(',');
        fields[8] = "ABCDEFGH";
        lines[1] = fields.join(',');
    }
    const int delay = how == TCancelReply::Late ? state.modes.cancelReplyDelayMs : 0;
    // Each line is framed as a reply of its own, so one "~HS" records as many "reply" events as it
    // has lines.
    for (const QByteArray& line : lines)
        Reply(line, QStringLiteral("~HS"), delay);
}

void TSimPrinter::TImpl::OnGraphic(const TGraphic& graphic)
{
    state.graphics.insert(graphic.name, graphic);
    Event(QStringLiteral("graphic"), graphic.name + (graphic.error ? QStringLiteral(" error") : QString()));
}

// Forgets the format being received, with its pending listings and deletions. Formats already
// completed are not touched.
void TSimPrinter::TImpl::DropHalfFormat()
{
    inFormat = false;
    current = TFormat();
    currentPrints = false;
    currentListings.clear();
    currentDeletes.clear();
    state.partialFormat = false;
}

// Drops the waiting formats, the one in print and the half-received one. Labels already printed
// stay counted, and stored graphics and settings are kept.
void TSimPrinter::TImpl::CancelAll()
{
    for (int i : buffer)
        state.formats[i].state = TFormat::Cancelled;
    buffer.clear();
    if (printing >= 0)
        state.formats[printing].state = TFormat::Cancelled;
    printing = -1;
    state.labelsRemaining = 0;
    state.formatsInBuffer = 0;
    DropHalfFormat();
    ++state.cancels;
    Event(QStringLiteral("cancel"));
}

void TSimPrinter::TImpl::OnCommand(char prefix, const QByteArray& name, const QByteArray& params)
{
    // Read before the flag is set for this command, so it speaks of the previous one. Any command
    // in between clears it: "~DN~HS" is a cancel's query, "~DN~HI~HS" is not.
    const bool cancels = afterDn;
    afterDn = prefix == '~' && name == "DN";
    if (prefix == '~') {
        if (name == "HI") {
            Request(QStringLiteral("~HI"));
            if (!state.modes.noHiReply)
                Reply(HostIdentification(state.status, state.modes), QStringLiteral("~HI"));
        } else if (name == "HM") {
            Request(QStringLiteral("~HM"));
            Reply(HostMemory(state.status), QStringLiteral("~HM"));
        } else if (name == "HS") {
            Request(QStringLiteral("~HS"));
            AnswerHostStatus(cancels);
        } else if (name == "DN") {
            Request(QStringLiteral("~DN"));
            parser.DropGraphic();
        } else if (name == "JA") {
            Request(QStringLiteral("~JA"));
            // Must come before the held answer below, which is meant to show the state after the
            // cancel: no formats, no labels remaining and no partial format.
            CancelAll();
            if (answerAfterJa) {
                answerAfterJa = false;
                for (const QByteArray& line : HostStatus(state.status, state.formatsInBuffer, state.labelsRemaining,
                                                         state.partialFormat, int(state.graphics.size())))
                    Reply(line, QStringLiteral("~HS"));
            }
        } else if (name == "PH") {
            ++state.blankFeeds;
        }
        if (IsRecordedSetting(prefix, name))
            state.settings.insert(QStringLiteral("~") + QString::fromLatin1(name), QString::fromLatin1(params));
        return;
    }
    if (name == "XA") {
        // A second "^XA" before "^XZ" starts over, and what the first one collected is lost
        // without being printed.
        DropHalfFormat();
        inFormat = true;
        state.partialFormat = true;
        current.text = "^XA";
        return;
    }
    if (!inFormat)
        return;  // caret commands outside a format do nothing here
    // Without keepRaw the text stays at "^XA", which keeps long runs from storing every format.
    if (state.modes.keepRaw)
        current.text += '^' + name + params;
    if (name == "XZ") {
        CompleteFormat();
        return;
    }
    if (MakesPrintingFormat(name))
        currentPrints = true;
    if (name == "PQ") {
        const QList<QByteArray> f = params.split(',');
        bool ok = false;
        const int q = f.value(0).trimmed().toInt(&ok);
        // A missing, unreadable, zero or negative quantity counts as 1. "^PQ3,1,0,N" gives
        // quantity 3, pause count 1, replicates 0 and override "N"; fields left out read as 0 or
        // empty.
        current.quantity = ok && q > 0 ? q : 1;
        current.pauseCount = f.value(1).trimmed().toInt();
        current.replicates = f.value(2).trimmed().toInt();
        current.override = QString::fromLatin1(f.value(3).trimmed());
    } else if (name == "PH") {
        ++current.blankFeeds;
    } else if (name == "HW") {
        // Listings and deletions wait for "^XZ", so a format that is dropped half way neither
        // answers nor deletes anything.
        currentListings.append(params);
    } else if (name == "ID") {
        currentDeletes.append(params);
    }
    if (IsRecordedSetting(prefix, name))
        state.settings.insert(QStringLiteral("^") + QString::fromLatin1(name), QString::fromLatin1(params));
}

// Carries out what the format collected: listings first, then deletions, blank feeds and, if it
// prints, its place in the buffer. A format with only listings or deletions is never counted or
// buffered.
void TSimPrinter::TImpl::CompleteFormat()
{
    for (const QByteArray& what : currentListings) {
        const QString listing = QString::fromLatin1(what).trimmed();
        Request(QStringLiteral("HW ") + listing.left(2).toUpper());
        Reply(DirectoryListing(state.status, what), QStringLiteral("HW"));
    }
    for (const QByteArray& what : currentDeletes) {
        const QString target = QString::fromLatin1(what).trimmed().toUpper();
        // This pattern is the only wildcard understood. Any other target must equal a stored name,
        // ignoring case.
        if (target == QLatin1String("R:*.GRF")) {
            state.graphics.clear();
        } else {
            for (auto it = state.graphics.begin(); it != state.graphics.end();) {
                if (it.key().toUpper() == target)
                    it = state.graphics.erase(it);
                else
                    ++it;
            }
        }
        Event(QStringLiteral("delete"), target);
    }
    state.blankFeeds += current.blankFeeds;
    if (currentPrints) {
        state.formats.append(current);
        const int index = int(state.formats.size()) - 1;
        buffer.push_back(index);
        ++state.formatsCompleted;
        // Kept equal to the buffer's size at each change, since host status and snapshots read
        // this copy.
        state.formatsInBuffer = int(buffer.size());
        state.maxFormatsInBuffer = std::max(state.maxFormatsInBuffer, state.formatsInBuffer);
        state.requests.append(QStringLiteral("FORMAT %1").arg(index));
        Event(QStringLiteral("format"), QStringLiteral("%1 q=%2").arg(index).arg(current.quantity));
    }
    DropHalfFormat();
}

// Both bounds are included: 200 and 500 give 200 to 500 microseconds. A maximum below the minimum
// is raised to it, so 300 and 0 always give 300. Equal bounds draw no random number.
TClock::duration TSimPrinter::TImpl::DrawLabelLate()
{
    const int low = std::max(0, state.modes.labelLateMinUs);
    const int high = std::max(low, state.modes.labelLateMaxUs);
    const int us = high > low ? low + int(random.bounded(high - low + 1)) : low;
    return std::chrono::microseconds(us);
}

// Moves printing on to the given time. It loops because one call can end several labels and start
// the next format; with no time per label it empties the buffer at once, up to the number of
// labels allowed.
void TSimPrinter::TImpl::EngineStep(TClock::time_point now)
{
    for (;;) {
        if (state.modes.stuck || state.status.pause)
            return;
        if (printing < 0) {
            if (buffer.empty() || state.modes.formatsStuck)
                return;
            printing = buffer.front();
            buffer.pop_front();
            // The format in print no longer counts as waiting; its labels show up in
            // labelsRemaining instead.
            state.formatsInBuffer = int(buffer.size());
            state.formats[printing].state = TFormat::Printing;
            state.labelsRemaining = state.formats[printing].quantity;
            nextLabel = now + std::chrono::milliseconds(state.modes.msPerLabel);
            labelLate = DrawLabelLate();
        }
        while (state.labelsRemaining > 0 && (state.modes.msPerLabel <= 0 || now >= LabelEnd()) && LabelMayEnd()) {
            --state.labelsRemaining;
            ++state.labelsPrinted;
            ++state.formats[printing].labelsPrinted;
            // The next end is reckoned from the nominal time, so lateness does not add up. At 100
            // ms a label, a first label 30 ms late ends at 130 ms, and a second one on time still
            // ends at 200 ms.
            nextLabel += std::chrono::milliseconds(state.modes.msPerLabel);
            labelLate = DrawLabelLate();
            Event(QStringLiteral("label"), QString::number(printing));
        }
        // The label in print is not due yet or may not end; the format stays in print for a later
        // step.
        if (state.labelsRemaining > 0)
            return;
        state.formats[printing].state = TFormat::Printed;
        printing = -1;
    }
}

void TSimPrinter::TImpl::OnBytes(TLink& link, const char* data, qsizetype size)
{
    state.bytesReceived += size;
    if (state.modes.keepRaw)
        state.raw.append(data, size);
    if (rawLog) {
        std::fwrite(data, 1, std::size_t(size), rawLog);
        std::fflush(rawLog);
    }
    // Set only while the parser runs, so that its callbacks answer on the link that asked.
    replyTo = &link;
    parser.Feed(data, size);
    replyTo = nullptr;
}

// Unsent replies and the half-received format go with the connection. Formats already in the
// buffer keep printing.
void TSimPrinter::TImpl::CloseTcpClient(const QString& why)
{
    if (tcp.fd < 0)
        return;
    CloseFd(tcp.fd);
    tcp.out.clear();
    parser.Reset();
    DropHalfFormat();
    Event(QStringLiteral("disconnect"), why);
}

void TSimPrinter::TImpl::WriteDue(TLink& link, TClock::time_point now)
{
    // The descriptor is tested on each turn because a failed write can close the link.
    while (link.fd >= 0 && !link.out.empty() && link.out.front().due <= now) {
        TOut& o = link.out.front();
        // MSG_NOSIGNAL makes a write to a client that has gone return an error instead of raising
        // SIGPIPE, which would end the process.
        const ssize_t n = link.isTcp ? ::send(link.fd, o.bytes.constData(), std::size_t(o.bytes.size()), MSG_NOSIGNAL)
                                     : ::write(link.fd, o.bytes.constData(), std::size_t(o.bytes.size()));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return;
            if (link.isTcp)
                CloseTcpClient(QStringLiteral("write failed"));
            else
                link.out.clear();
            // Return at once: both branches above may have emptied the queue, and the reference to
            // its front is then dangling.
            return;
        }
        state.bytesReplied += n;
        if (n < o.bytes.size()) {
            // Keeps the unsent rest at the front. Its due time has passed, so the loop polls for
            // room to write, and the event waits for the last byte.
            o.bytes.remove(0, n);
            return;
        }
        if (!o.event.isEmpty()) {
            ++state.repliesSent;
            Event(QStringLiteral("reply"), o.event);
        }
        link.out.pop_front();
    }
}

// The lock must be held by the caller. Without an open pty, or when the line cannot be read, the
// default settings come back.
TLineSettings TSimPrinter::TImpl::LineSettingsLocked() const
{
    TLineSettings s;
    TSerialLine line;
    int error = 0;
    if (pty.fd < 0 || !ReadSerialLine(pty.fd, line, error))
        return s;
    s.valid = true;
    s.speed = line.speed;
    s.otherRate = line.otherRate;
    s.iflag = line.iflag;
    s.oflag = line.oflag;
    s.cflag = line.cflag;
    s.lflag = line.lflag;
    s.twoStopBits = line.cflag & CSTOPB;
    s.parityOdd = line.cflag & PARODD;
    s.markSpace = line.cflag & CMSPAR;
    s.rtsCts = line.cflag & CRTSCTS;
    s.ixon = line.iflag & IXON;
    s.ixoff = line.iflag & IXOFF;
    // Raw here means no echo, line editing, signal keys, extended input or output processing; the
    // input flags are not looked at.
    s.raw = !(line.lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(line.oflag & OPOST);
    return s;
}

// The line is compared once per round, so a change undone before the next round leaves no event.
void TSimPrinter::TImpl::CheckLineSettings()
{
    const TLineSettings now = LineSettingsLocked();
    if (now == state.line)
        return;
    state.line = now;
    Event(QStringLiteral("line"), QStringLiteral("speed=%1 cflag=%2 iflag=%3")
                                      .arg(now.speed)
                                      .arg(now.cflag, 0, 16)
                                      .arg(now.iflag, 0, 16));
}

int TSimPrinter::TImpl::NextDueMs(TClock::time_point now) const
{
    // Clamped to 0 to 100 ms. Fractions are cut off, so something due in 0.6 ms gives 0 and the
    // loop polls again at once rather than oversleep.
    auto until = [now](TClock::time_point t) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count();
        return ms < 0 ? 0 : int(std::min<long long>(ms, 100));
    };
    int wait = 100;
    for (const TLink* link : {&tcp, &pty})
        if (link->fd >= 0 && !link->out.empty())
            wait = std::min(wait, until(link->out.front().due));
    // The same conditions as in EngineStep. If a label that may not end were counted, its past end
    // time would give a wait of 0 and the loop would spin.
    if (printing >= 0 && state.modes.msPerLabel > 0 && !state.modes.stuck && !state.status.pause && LabelMayEnd())
        wait = std::min(wait, until(LabelEnd()));
    return wait;
}

qsizetype TSimPrinter::TImpl::ReadAllowance(TClock::time_point now, int& waitMs)
{
    const int rate = state.modes.readBytesPerSecond;
    if (rate <= 0)
        return kReadChunk;
    // At most a tenth of a second's worth saved up, and read in chunks of at least a
    // hundredth (the reads stay even, and the simulator does not wake for every byte).
    const double seconds = std::chrono::duration<double>(now - allowanceAt).count();
    // At 1000 bytes a second a read waits until 10 bytes are allowed, and at most 100 are saved
    // up. After 4 ms the allowance is 4 and the wait is (10 - 4) * 1000 / 1000 = 6 ms.
    const double least = std::max(1.0, rate / 100.0);
    readAllowance = std::min(readAllowance + seconds * rate, std::max(least, rate / 10.0));
    allowanceAt = now;
    if (readAllowance >= least)
        return std::min<qsizetype>(kReadChunk, qsizetype(readAllowance));
    waitMs = std::max(1, int((least - readAllowance) * 1000 / rate));
    return 0;
}

// Each round builds the poll set under the lock, polls without it so that callers can get in, then
// takes it again to accept, read, write and print.
void TSimPrinter::TImpl::Run()
{
    std::vector<char> chunk(static_cast<std::size_t>(kReadChunk));
    while (!stopping.load()) {
        std::vector<pollfd> fds;
        int listenAt = -1, tcpAt = -1, ptyAt = -1;
        int timeout = 100;
        {
            std::lock_guard<std::mutex> guard(lock);
            const TClock::time_point now = TClock::now();
            fds.push_back(pollfd{wake.Fd(), POLLIN, 0});
            // The listener is polled only while no client is connected; further clients wait in
            // the kernel's queue until this one is gone.
            if (listenFd >= 0 && tcp.fd < 0) {
                listenAt = int(fds.size());
                fds.push_back(pollfd{listenFd, POLLIN, 0});
            }
            for (TLink* link : {&tcp, &pty}) {
                if (link->fd < 0)
                    continue;
                // With stopReading the input stays in the kernel's buffers, so the host's writes
                // stall once those are full.
                short events = state.modes.stopReading ? 0 : POLLIN;
                if (!link->out.empty() && link->out.front().due <= now)
                    events |= POLLOUT;
                (link == &tcp ? tcpAt : ptyAt) = int(fds.size());
                fds.push_back(pollfd{link->fd, events, 0});
            }
            timeout = NextDueMs(now);
            int allowanceWait = 0;
            // Polling for input that may not be read yet would return at once each time, so the
            // wait is cut to the moment reading may go on.
            if (ReadAllowance(now, allowanceWait) == 0) {
                // Nothing to read for now: the links are polled for writing only.
                for (std::size_t i = 1; i < fds.size(); ++i)
                    if (int(i) != listenAt)
                        fds[i].events &= short(~POLLIN);
                timeout = std::min(timeout, allowanceWait);
            }
        }
        ::poll(fds.data(), nfds_t(fds.size()), timeout);
        if (fds[0].revents)
            wake.TryTake();

        std::lock_guard<std::mutex> guard(lock);
        if (listenAt >= 0 && (fds[std::size_t(listenAt)].revents & POLLIN) && tcp.fd < 0) {
            const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client >= 0) {
                const int one = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                tcp.fd = client;
                tcp.received = 0;
                tcp.out.clear();
                // The parser serves both links, so a new client must not continue a command or
                // graphic left unfinished before it.
                parser.Reset();
                DropHalfFormat();
                ++state.connections;
                Event(QStringLiteral("connect"));
            }
        }
        for (TLink* link : {&tcp, &pty}) {
            const int at = link == &tcp ? tcpAt : ptyAt;
            // The link may have been closed or replaced while the lock was free during the poll;
            // the result then belongs to another descriptor. A client accepted in this round has
            // no entry yet and is read in the next.
            if (at < 0 || link->fd < 0 || fds[std::size_t(at)].fd != link->fd)
                continue;
            const short revents = fds[std::size_t(at)].revents;
            // poll reports a hang-up even when no events are asked for. With reading stopped, no
            // read would notice it, so the client is closed here.
            if (link->isTcp && state.modes.stopReading && (revents & (POLLHUP | POLLERR))) {
                CloseTcpClient(QStringLiteral("hang-up"));
                continue;
            }
            if ((revents & (POLLIN | POLLHUP | POLLERR)) && !state.modes.stopReading) {
                int unused = 0;
                qsizetype want = ReadAllowance(TClock::now(), unused);
                if (want == 0)
                    continue;  // a slow reader that has read its share for now
                // Cuts the read so that the total lands exactly on the limit: with a limit of 100
                // and 90 received, at most 10 more bytes are read. They are still parsed before
                // the connection is dropped.
                if (link->isTcp && state.modes.dropAfterBytes >= 0)
                    want = std::min<qsizetype>(want, qsizetype(state.modes.dropAfterBytes - link->received));
                const ssize_t n = want > 0 ? ::read(link->fd, chunk.data(), std::size_t(want)) : 0;
                if (n > 0) {
                    // ReadAllowance only tops up; the bytes really read are charged here.
                    if (state.modes.readBytesPerSecond > 0)
                        readAllowance -= double(n);
                    link->received += n;
                    OnBytes(*link, chunk.data(), n);
                    if (link->isTcp && state.modes.dropAfterBytes >= 0 && link->received >= state.modes.dropAfterBytes)
                        CloseTcpClient(QStringLiteral("dropped"));
                } else if (link->isTcp && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
                    CloseTcpClient(n == 0 ? QStringLiteral("closed by host") : QStringLiteral("read failed"));
                }
            }
            if (link == &pty && pty.fd >= 0)
                CheckLineSettings();
        }
        // Taken after reading, so an answer queued in this round without delay is already due and
        // goes out now, and a format just completed can start to print.
        const TClock::time_point now = TClock::now();
        WriteDue(tcp, now);
        WriteDue(pty, now);
        EngineStep(now);
        changed.notify_all();
    }
}

// Called with the lock held. A new thread waits at that lock until the caller has finished; a
// running one is woken so that it polls the new descriptor.
void TSimPrinter::TImpl::StartIo()
{
    if (!io.joinable())
        io = std::thread([this] { Run(); });
    else
        wake.Set();
}

// ---------------------------------------------------------------------------------

TSimPrinter::TSimPrinter() : m_p(std::make_unique<TImpl>()) {}

TSimPrinter::~TSimPrinter() { Stop(); }

void TSimPrinter::Stop()
{
    m_p->stopping.store(true);
    m_p->wake.Set();
    // Joined before the lock is taken, because the loop needs the lock to finish its round, and
    // before the descriptors are closed, because it still uses them. A second call finds nothing
    // left to do.
    if (m_p->io.joinable())
        m_p->io.join();
    std::lock_guard<std::mutex> guard(m_p->lock);
    CloseFd(m_p->listenFd);
    CloseFd(m_p->tcp.fd);
    CloseFd(m_p->pty.fd);
    CloseFd(m_p->ptySlaveKept);
}

bool TSimPrinter::StartTcp(const QString& address, quint16 port, QString* error)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr) != 1 ||
        (ntohl(a.sin_addr.s_addr) >> 24) != 127) {
        if (error)
            *error = QStringLiteral("not a loopback address: %1").arg(address);
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_p->lock);
    // Starting again moves the listener to the new address; a client already connected stays.
    CloseFd(m_p->listenFd);
    m_p->listenFd = fd;
    m_p->tcpAddress = address;
    m_p->StartIo();
    return true;
}

bool TSimPrinter::StartTcpOnFreeLoopback(QString& address, quint16 port)
{
    // The process id and a random number spread the starting point, so that simulators started
    // side by side seldom try the same address first.
    const int first = int((quint32(::getpid()) * 7919u + quint32(QRandomGenerator::global()->bounded(253))) % 253u);
    for (int i = 0; i < 253; ++i) {
        const QString candidate = QStringLiteral("127.0.0.%1").arg((first + i) % 253 + 2);
        if (StartTcp(candidate, port)) {
            address = candidate;
            return true;
        }
    }
    return false;
}

// Opens and sets up both ends before taking the lock, so a failure leaves an earlier pty in use
// and slavePath unchanged.
bool TSimPrinter::StartPty(QString& slavePath)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || !::ptsname(master)) {
        ::close(master);
        return false;
    }
    const QString path = QString::fromLocal8Bit(::ptsname(master));
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    const int slave = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return false;
    }
    // A line in raw mode: nothing echoed back, no line editing (ports that do not set
    // the line up themselves find it so).
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    std::lock_guard<std::mutex> guard(m_p->lock);
    CloseFd(m_p->pty.fd);
    CloseFd(m_p->ptySlaveKept);
    m_p->pty.fd = master;
    m_p->ptySlaveKept = slave;
    m_p->ptyPath = path;
    // Records the starting settings without an event, so the first "line" event is a change made
    // afterwards.
    m_p->state.line = m_p->LineSettingsLocked();
    m_p->StartIo();
    slavePath = path;
    return true;
}

QString TSimPrinter::TcpAddress() const
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return m_p->tcpAddress;
}

QString TSimPrinter::PtyPath() const
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return m_p->ptyPath;
}

namespace {
// The new file is opened before the old one is closed, so a bad path leaves the current log
// running. An existing file is emptied.
bool OpenLog(std::FILE*& file, const QString& path)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    if (file)
        std::fclose(file);
    file = f;
    return true;
}
}  // namespace

bool TSimPrinter::SetEventLog(const QString& path)
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return OpenLog(m_p->eventLog, path);
}

bool TSimPrinter::SetRawLog(const QString& path)
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return OpenLog(m_p->rawLog, path);
}

// The change runs with the lock held, so it must not call back into the simulator, which would
// deadlock. The wake makes the loop act on it now instead of after its poll timeout.
void TSimPrinter::SetStatus(const std::function<void(TStatus&)>& change)
{
    {
        std::lock_guard<std::mutex> guard(m_p->lock);
        change(m_p->state.status);
    }
    m_p->wake.Set();
}

void TSimPrinter::SetModes(const std::function<void(TModes&)>& change)
{
    {
        std::lock_guard<std::mutex> guard(m_p->lock);
        change(m_p->state.modes);
    }
    m_p->wake.Set();
}

// Sends bytes unframed and untouched by the modes, to the TCP client if there is one, else to the
// pty. They count in bytesReplied but record no "reply" event, and are lost when neither link is
// open.
void TSimPrinter::SendRaw(const QByteArray& bytes)
{
    {
        std::lock_guard<std::mutex> guard(m_p->lock);
        m_p->Queue(m_p->tcp.fd >= 0 ? m_p->tcp : m_p->pty, bytes, QString(), 0);
    }
    m_p->wake.Set();
}

TState TSimPrinter::Snapshot() const
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return m_p->state;
}

// The predicate runs under the lock, first at once and then after each round of the loop, so it
// must not call the simulator's methods. A state that comes and goes within one round can be
// missed. On timeout the result is the predicate's last answer.
bool TSimPrinter::WaitFor(const std::function<bool(const TState&)>& predicate, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_p->lock);
    return m_p->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                 [&] { return predicate(m_p->state); });
}

TLineSettings TSimPrinter::ReadLineSettings() const
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return m_p->LineSettingsLocked();
}

}  // namespace printersim
