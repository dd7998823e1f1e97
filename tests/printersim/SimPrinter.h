#pragma once
// A label printer for tests: it listens on a loopback address (TCP port 9100) and/or
// serves a pseudo-terminal that the port override map makes a COM, LPT or USB device.
// It parses what it receives as ZPL, keeps a receive buffer of label formats that an
// engine prints one label at a time, answers the host status requests ("~HI", "~HM",
// "~HS", the font directory listings "^HW") framed STX ... ETX CR LF, and records
// everything: the raw bytes, timed events, the host requests in order with the
// completed formats, each format with its quantities, the stored graphics, counters
// and the serial line settings the host chose.
//
// Every status field and every misbehaviour (silence, latency, split or garbled
// replies, floods, dropped connections, back-pressure, a paused or stuck engine) can
// be set while it runs. One I/O thread does the work; the state is read under a lock
// (Snapshot, WaitFor).

#include "SimGraphic.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace printersim {

struct TFont {
    QChar drive;  // 'E', 'B', 'R'
    QString name; // "TRIN.FNT"
    int size = 0;
};

// What the printer reports about itself.
struct TStatus {
    QString model = QStringLiteral("SIM-203");
    QString firmware = QStringLiteral("V60.13.0");
    int dotsPerMm = 8;  // 6, 8, 12, 24 = 150, 203, 300, 600 dpi
    int memoryKb = 8192;
    int ramTotal = 8192;
    int ramMaxAvailable = 8000;
    int ramAvailable = 7936;
    bool paperOut = false;
    bool pause = false;  // also stops the engine
    int labelLengthDots = 1200;
    bool bufferFull = false;
    bool diagnostic = false;
    bool ramCorrupt = false;
    bool underTemperature = false;
    bool overTemperature = false;
    int functionSettings = 0;
    bool headUp = false;
    bool ribbonOut = false;
    bool thermalTransfer = false;
    int printMode = 0;
    bool labelWaiting = false;
    int password = 1234;
    QList<TFont> fonts;
    qint64 bytesFree = 1234567;
};

enum class TSplit { None, Bytes, Random };

// How the printer answers a cancel's status request (a "~HS" right after "~DN", as the
// host sends "~DN~HS~JA").
enum class TCancelReply {
    InOrder,        // its state right before the "~JA" behind it
    AfterCancel,    // its state once it applied that "~JA" (nothing left)
    Zero,           // no labels remaining and no formats waiting, at once
    DamagedDigits,  // labels remaining "ABCDEFGH", framing and commas intact
    Stale,          // the values of the first "~HS" it answered
    Late,           // in order, but cancelReplyDelayMs later
    None,           // no answer
};

// Misbehaviours, each settable while the simulator runs.
struct TModes {
    bool silent = false;          // no replies at all
    bool noHiReply = false;       // "~HI" goes unanswered
    int latencyMs = 0;            // replies leave this much later
    TSplit split = TSplit::None;  // replies in single bytes, or random chunks with LF and NUL added
    bool garbage = false;         // "hello" CR LF before every reply
    bool wrongFieldCount = false; // every reply one field short
    int floods = 0;               // replies still to be preceded by STX and 1 MiB without ETX
    qint64 dropAfterBytes = -1;   // close a TCP connection once it brought this many bytes
    bool stopReading = false;     // read nothing (back-pressure)
    int readBytesPerSecond = 0;   // read no faster than this (0: as fast as it comes)
    bool stuck = false;           // the engine prints nothing, without reporting a pause
    bool formatsStuck = false;    // formats stay in the receive buffer
    int hiFields = 4;             // 5 or 6: "~HI" with extra fields
    bool modelWithBlank = false;  // "~HI" names a model with a blank
    int msPerLabel = 0;           // engine speed; 0 prints a format's labels at once
    // Each label ends this much after its nominal time (a real engine's timing varies):
    // a late time drawn evenly from [labelLateMinUs, labelLateMaxUs] microseconds per
    // label. The nominal times stay every msPerLabel from the format's start.
    int labelLateMinUs = 0;
    int labelLateMaxUs = 0;
    int labelsAllowed = -1;       // no label ends beyond this many printed (the one in print waits); -1: no bound
    bool keepRaw = true;          // false: count the bytes received, keep neither them nor format texts
    TCancelReply cancelReply = TCancelReply::InOrder;
    int cancelReplyDelayMs = 8000;  // for TCancelReply::Late
};

struct TFormat {
    enum TState { Waiting, Printing, Printed, Cancelled };
    QByteArray text;  // "^XA" .. "^XZ" as received (caret commands)
    int quantity = 1; // ^PQ q
    int pauseCount = 0;
    int replicates = 0;
    QString override;
    int blankFeeds = 0;  // ^PH in it
    int labelsPrinted = 0;
    TState state = Waiting;
};

struct TLineSettings {
    bool valid = false;
    unsigned speed = 0;
    bool otherRate = false;  // set through BOTHER
    bool twoStopBits = false;
    bool parityOdd = false;
    bool markSpace = false;  // CMSPAR
    bool rtsCts = false;
    bool ixon = false;
    bool ixoff = false;
    bool raw = false;  // no echo, no canonical input, no output processing, no signals
    unsigned iflag = 0, oflag = 0, cflag = 0, lflag = 0;
    bool operator==(const TLineSettings& o) const
    {
        return valid == o.valid && speed == o.speed && iflag == o.iflag && oflag == o.oflag && cflag == o.cflag &&
               lflag == o.lflag;
    }
};

struct TEvent {
    qint64 ms = 0;  // since the simulator was made
    QString kind;   // "request", "reply", "format", "label", "cancel", "graphic", "connect", ...
    QString detail;
};

// Everything recorded, read under the simulator's lock.
struct TState {
    QByteArray raw;                  // every byte received, in order (unless keepRaw is off)
    qint64 bytesReceived = 0;
    QStringList requests;            // "~HI", "~HM", "HW E:", "HW B:", "~HS", "~DN", "~JA", "FORMAT <n>"
    QList<TFormat> formats;          // printing formats, in the order completed
    QMap<QString, TGraphic> graphics;
    QMap<QString, QString> settings; // "^PW" -> "812", last value of each recorded command
    QList<TEvent> events;
    int labelsPrinted = 0;
    int blankFeeds = 0;
    int formatsCompleted = 0;
    int cancels = 0;
    int maxFormatsInBuffer = 0;
    int formatsInBuffer = 0;  // F
    int labelsRemaining = 0;  // R
    bool partialFormat = false;
    int connections = 0;
    int repliesSent = 0;
    qint64 bytesReplied = 0;
    TLineSettings line;
    TStatus status;
    TModes modes;
};

class TSimPrinter {
public:
    TSimPrinter();
    ~TSimPrinter();
    TSimPrinter(const TSimPrinter&) = delete;
    TSimPrinter& operator=(const TSimPrinter&) = delete;

    // Listens on a loopback address only (127.x.x.x); false (error filled) otherwise,
    // or when the address is taken (EADDRINUSE).
    bool StartTcp(const QString& address, quint16 port = 9100, QString* error = nullptr);
    // Tries addresses 127.0.0.x (x from 2 to 254, starting at a place of its own)
    // until one is free; the address chosen is returned.
    bool StartTcpOnFreeLoopback(QString& address, quint16 port = 9100);
    // Opens a pseudo-terminal and keeps one slave descriptor open (so the master never
    // sees a hang-up while the host closes and reopens); the slave path is returned.
    bool StartPty(QString& slavePath);
    void Stop();

    QString TcpAddress() const;
    QString PtyPath() const;

    // Writes the events as JSON lines and the raw bytes to files as they come.
    bool SetEventLog(const QString& path);
    bool SetRawLog(const QString& path);

    void SetStatus(const std::function<void(TStatus&)>& change);
    void SetModes(const std::function<void(TModes&)>& change);
    // Sends bytes to the host as they are (on the TCP connection, else the pty).
    void SendRaw(const QByteArray& bytes);

    TState Snapshot() const;
    // Waits until the predicate holds on the state (checked under the lock after every
    // change), at most timeoutMs; true when it held.
    bool WaitFor(const std::function<bool(const TState&)>& predicate, int timeoutMs) const;
    // The line settings of the pty as the host left them, read now.
    TLineSettings ReadLineSettings() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_p;
};

}  // namespace printersim
