#pragma once
// The program's one handler of the termination signals SIGTERM, SIGINT and SIGHUP, for
// every way it runs (a command-line run, the automation server, the window program).
// Nothing else in the program installs a handler for them.
//
// Use:
//   TTerminationSignals& signals = TTerminationSignals::Install();   // once, after the
//                                           // application object, on its thread
//   QObject::connect(&signals, &TTerminationSignals::TerminationRequested, ...);
//   ... after a phase that processed no events: if (TTerminationSignals::Received()) ...
//
// The signal handler itself only notes the first signal and writes its number into a
// pipe (both async-signal-safe); the pipe's read end is watched by the event loop of
// the installing thread, which emits TerminationRequested once per signal that arrives
// - from any processing of events, also the print run's own (status wait, send loop),
// so a running print learns of it within its next pass. The receiver starts the
// program's orderly end (TMainForm::EndBySignal): the running print is cancelled as
// the user's cancel does it ("~DN", "~JA", then the drain), label windows close
// without questions (removing their lock files), a command-line run writes its result
// file and exits with the labels the printer confirmed.
//
// A second signal while the end is under way is reported again and changes nothing;
// the handlers stay installed, so the process is never killed half way through its
// end (a SIGKILL still is).

#include <QObject>
#include <QString>

class QSocketNotifier;

class TTerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers and the pipe once per process; later calls return the
    // same object. Needs the application object (the watcher lives on its thread).
    static TTerminationSignals& Install();
    // The first of the three signals that arrived (SIGTERM, SIGINT or SIGHUP), 0 while
    // none did; readable at any time, also before TerminationRequested was emitted.
    static int Received();
    // "SIGTERM", "SIGINT", "SIGHUP" (the signal's number for any other).
    static QString Name(int signalNumber);

signals:
    // On the installing thread's event loop, once per signal that arrived.
    void TerminationRequested(int signalNumber);

private:
    TTerminationSignals();
    ~TTerminationSignals() override;
    void ReadPipe();

    QSocketNotifier* m_pNotifier = nullptr;
};
