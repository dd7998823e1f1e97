#pragma once
// The sender and receiver threads of the serial, parallel and USB ports.
//
// The sender opens the device (PortDevice.h), sets it up, sets the port's open flag
// and starts the receiver, which signals ready: the first text after Open is never
// refused. It then writes the queued texts, priority first, until it is asked to stop
// or the open flag falls. A text that could not be written in full is retried after
// 500 ms from its unwritten rest; its pending count falls once, when it is complete. At
// the end the sender delivers the cancel commands of a cancelled port (bounded), stops
// and joins the receiver and only then lets the device go.
//
// A file port (an override "file:" entry) keeps its file as it was until the first
// byte of print data: the priority texts before it (status requests, the cancel
// commands of a print cancelled before it sent anything) are dropped, since nothing
// answers them and they would only replace the last print's output. From the first
// print data on, the file takes everything in order, as a device does.
//
// The receiver reads the device's answers and frames them into replies (ReplyFramer.h).
// It ends when asked to, or when the device is gone (ENODEV, EIO, a terminal hung up),
// clearing the open flag. Other read errors are retried after 100 ms and traced once per hundred. A
// device that cannot be read at all (EINVAL or EOPNOTSUPP at the first read) leaves the
// receiver idle, so that printing goes on.

#include "printing/ports/PortDevice.h"
#include "printing/ports/PortThread.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The trace keys and reading habits of one kind of device port.
struct TDevicePortKind {
    const char* senderName;     // "SER-TX"
    const char* receiverName;   // "SER-RX"
    const char* receiveSource;  // trace source of the replies: "Ser-DoRx"
    int readSize;               // bytes per read
    const char* openError;      // the device did not open
    const char* sendError;      // a write failed
    const char* shortWrite;     // a write ran out of time before the last byte
    const char* sendFromError;  // follows every write failure: the text and the error
    const char* receiveError;   // a read failed
    bool receiveErrorHasCode;   // the receive text takes the code before the error text
    const char* loopError;      // the send loop ended in failure
};

class TDeviceRecieverThread : public TPortThread {
public:
    TDeviceRecieverThread(const TDevicePortKind& kind, std::shared_ptr<TZwComState> state,
                          std::shared_ptr<TDeviceHandle> device);

protected:
    void Execute() override;
    // After the read loop: the USB receiver also stops its sender.
    virtual void OnDeviceGone() {}

    const TDevicePortKind& m_kind;
    std::shared_ptr<TDeviceHandle> m_pDevice;
};

class TDeviceSenderThread : public TPortThread {
public:
    TDeviceSenderThread(const TDevicePortKind& kind, std::shared_ptr<TZwComState> state, const QString& portName);

protected:
    enum class TWrite { Done, Short, Failed };
    using TClock = std::chrono::steady_clock;

    void Execute() override;
    // The line set-up of a terminal (serial ports); false ends the thread.
    virtual bool SetUp(TDeviceHandle& device) { return true; }
    virtual std::shared_ptr<TDeviceRecieverThread> MakeReceiver() = 0;
    // Writes text from done on, advancing done. The serial port bounds a write by its
    // time-out (then Short); the USB port writes and accounts in chunks.
    virtual TWrite WriteText(const QByteArray& text, qsizetype& done, bool isPriority);
    virtual bool AccountsWholeText() const { return true; }
    // Before the receiver is stopped (USB: make the printer answer).
    virtual void BeforeReceiverStop() {}

    // Writes bytes until all are out, the deadline passes (Short), a stop is asked or
    // the device fails (Failed, with errno in error). A deadline-free write waits in
    // slices that look at the stop request.
    TWrite WriteBytes(const char* data, qsizetype size, qsizetype& done,
                      std::optional<TClock::time_point> deadline, int& error, bool ignoreStop = false);
    // Traces a failed or short write: its own key, then the "sending from" line.
    void TraceWriteFailure(const char* key, const QString& detail, const QByteArray& text, int level);
    void TraceSent(const QByteArray& text);
    // Before a text is written to a file port whose file has not been started: a
    // priority text is accounted and dropped (Drop); a normal text with bytes starts
    // the file (Write, or Failed when that fails, traced). Write for a device.
    enum class TFileStep { Write, Drop, Failed };
    TFileStep BeforeFileWrite(bool isPriority, qsizetype bytes);

    // Writes the queued texts until asked to stop or the open flag falls; false when a
    // write failed.
    virtual bool SendLoop();

    const TDevicePortKind& m_kind;
    QString m_portName;
    std::shared_ptr<TDeviceHandle> m_pDevice;
    std::shared_ptr<TDeviceRecieverThread> m_pReceiver;

private:
    void DeliverCancelCommands();
    void StopReceiver();
};
