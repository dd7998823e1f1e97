// printersim: the test printer as a program. It serves TCP on a loopback address
// and/or a pseudo-terminal, prints where it can be reached ("tcp 127.0.0.5:9100",
// "pty /dev/pts/7"), writes its events as JSON lines and the bytes it received, and
// runs until it is interrupted or its time is up. Every status field and misbehaviour
// of the simulator has an option (see --help).

#include "SimPrintServer.h"
#include "SimPrinter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace printersim;

namespace {

// A signal handler may do little more than set a flag of this type; volatile makes the main loop
// read it again on every turn.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// One row of the flag table. Exactly one of the two member pointers is set and the other is null,
// which tells the SetStatus and SetModes callbacks in main whether the row is theirs.
struct TFlag {
    const char* name;
    const char* help;
    bool TStatus::*status;
    bool TModes::*mode;
};

// The names are also the option names: main loops over this table to register the options and to
// apply them, so a new row needs no other code. A flag can only switch a member on; without it the
// member keeps its default.
const TFlag kFlags[] = {
    {"paper-out", "report paper out", &TStatus::paperOut, nullptr},
    {"pause", "report a pause (the engine stops)", &TStatus::pause, nullptr},
    {"buffer-full", "report a full receive buffer", &TStatus::bufferFull, nullptr},
    {"diagnostic", "report diagnostic mode", &TStatus::diagnostic, nullptr},
    {"ram-corrupt", "report corrupt memory", &TStatus::ramCorrupt, nullptr},
    {"under-temperature", "report under temperature", &TStatus::underTemperature, nullptr},
    {"over-temperature", "report over temperature", &TStatus::overTemperature, nullptr},
    {"head-up", "report the head open", &TStatus::headUp, nullptr},
    {"ribbon-out", "report the ribbon out", &TStatus::ribbonOut, nullptr},
    {"thermal-transfer", "report thermal transfer mode", &TStatus::thermalTransfer, nullptr},
    {"label-waiting", "report a label waiting", &TStatus::labelWaiting, nullptr},
    {"silent", "answer nothing", nullptr, &TModes::silent},
    {"no-hi", "leave ~HI unanswered", nullptr, &TModes::noHiReply},
    {"garbage", "send \"hello\" CR LF before every reply", nullptr, &TModes::garbage},
    {"wrong-fields", "send every reply one field short", nullptr, &TModes::wrongFieldCount},
    {"stop-reading", "read nothing (back-pressure)", nullptr, &TModes::stopReading},
    {"stuck", "print nothing without reporting a pause", nullptr, &TModes::stuck},
    {"formats-stuck", "keep formats in the receive buffer", nullptr, &TModes::formatsStuck},
    {"model-blank", "name a model with a blank in ~HI", nullptr, &TModes::modelWithBlank},
};

// The same scheme for numbers. The pointers are to int members, so 64-bit values such as bytesFree
// and dropAfterBytes cannot go in this table and are read by their own lines in main.
struct TNumber {
    const char* name;
    const char* help;
    int TStatus::*status;
    int TModes::*mode;
};

const TNumber kNumbers[] = {
    {"dpmm", "dots per mm: 6, 8, 12 or 24", &TStatus::dotsPerMm, nullptr},
    {"memory-kb", "memory in ~HI", &TStatus::memoryKb, nullptr},
    {"ram-total", "total memory in ~HM", &TStatus::ramTotal, nullptr},
    {"ram-max", "largest memory available in ~HM", &TStatus::ramMaxAvailable, nullptr},
    {"ram-available", "memory available now in ~HM", &TStatus::ramAvailable, nullptr},
    {"label-length", "label length in dots", &TStatus::labelLengthDots, nullptr},
    {"function-settings", "function settings in ~HS", &TStatus::functionSettings, nullptr},
    {"print-mode", "print mode in ~HS", &TStatus::printMode, nullptr},
    {"password", "password in ~HS", &TStatus::password, nullptr},
    {"latency", "reply latency in ms", nullptr, &TModes::latencyMs},
    {"floods", "replies to precede by STX and 1 MiB without ETX", nullptr, &TModes::floods},
    {"hi-fields", "fields of ~HI: 4, 5 or 6", nullptr, &TModes::hiFields},
    {"ms-per-label", "engine speed (0 prints at once)", nullptr, &TModes::msPerLabel},
    {"label-late-min-us", "each label ends at least this many us after its nominal time", nullptr,
     &TModes::labelLateMinUs},
    {"label-late-max-us", "each label ends at most this many us after its nominal time", nullptr,
     &TModes::labelLateMaxUs},
    {"read-rate", "bytes read per second at most (0: no limit)", nullptr, &TModes::readBytesPerSecond},
};

}  // namespace

int main(int argc, char** argv)
{
    // Must exist before the event loop and timer further down are used, and it supplies the
    // arguments to the parser.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("printersim"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("A ZPL label printer for tests, on TCP (loopback) and a pty."));
    cli.addHelpOption();
    // An entry with a value name takes an argument, the others are plain switches. Only the port
    // has a default here, so its value can be read without asking whether it was given.
    cli.addOptions({
        {"tcp", "listen on this loopback address (\"auto\": a free 127.0.0.x)", "address"},
        {"port", "TCP port (default 9100)", "port", "9100"},
        {"pty", "serve a pseudo-terminal"},
        {"event-log", "write the events as JSON lines to this file", "file"},
        {"raw-log", "write the bytes received to this file", "file"},
        {"graphics-dir", "at the end, write the stored graphics as PBM files here", "folder"},
        {"duration", "run this many seconds (default: until interrupted)", "seconds"},
        {"model", "model in ~HI", "text"},
        {"firmware", "firmware in ~HI", "text"},
        {"font", "a font on a drive, e.g. E:TRIN.FNT:53456 (repeatable)", "drive:name:size"},
        {"bytes-free", "free bytes in directory listings", "n"},
        {"split", "split replies: bytes or random", "how"},
        {"drop-after", "drop a TCP connection after this many bytes", "n"},
        {"no-keep", "keep neither the bytes received nor format texts in memory (long runs)"},
        {"print-server",
         "a fake print server: ADDRESS[,title=T][,heading=H][,mode=normal|404|silent|huge|endless500|endlesschunked|moved|noanswer] (repeatable)",
         "options"},
    });
    // Both tables have to be registered before the arguments are processed, since an option
    // unknown at that point ends the program with an error.
    for (const TFlag& f : kFlags)
        cli.addOption({QString::fromLatin1(f.name), QString::fromLatin1(f.help)});
    for (const TNumber& n : kNumbers)
        cli.addOption({QString::fromLatin1(n.name), QString::fromLatin1(n.help), QStringLiteral("n")});
    // Handles --help and bad options itself by printing a message and exiting, so the code below
    // sees only known options.
    cli.process(app);

    TSimPrinter sim;
    // The logs are opened before any connection can be made, so they cover the traffic from its
    // first byte. Exit code 2 stands for unusable arguments or log files, 1 for a service that
    // could not start.
    if (cli.isSet("event-log") && !sim.SetEventLog(cli.value("event-log"))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(cli.value("event-log")));
        return 2;
    }
    if (cli.isSet("raw-log") && !sim.SetRawLog(cli.value("raw-log"))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(cli.value("raw-log")));
        return 2;
    }
    // Status and modes are set before the printer starts listening, so the first host to connect
    // already meets the chosen behaviour. Members without an option given keep the defaults of
    // their struct.
    sim.SetStatus([&](TStatus& s) {
        for (const TFlag& f : kFlags)
            if (f.status && cli.isSet(QString::fromLatin1(f.name)))
                s.*(f.status) = true;
        for (const TNumber& n : kNumbers)
            if (n.status && cli.isSet(QString::fromLatin1(n.name)))
                s.*(n.status) = cli.value(QString::fromLatin1(n.name)).toInt();
        if (cli.isSet("model"))
            s.model = cli.value("model");
        if (cli.isSet("firmware"))
            s.firmware = cli.value("firmware");
        if (cli.isSet("bytes-free"))
            s.bytesFree = cli.value("bytes-free").toLongLong();
        // "E:TRIN.FNT:53456" splits into drive, name and size. An entry that does not have three
        // parts, or whose drive is not a single character, is skipped without a message.
        for (const QString& font : cli.values("font")) {
            const QStringList parts = font.split(QLatin1Char(':'));
            if (parts.size() == 3 && parts[0].size() == 1)
                s.fonts.append(TFont{parts[0].at(0), parts[1], parts[2].toInt()});
        }
    });
    sim.SetModes([&](TModes& m) {
        for (const TFlag& f : kFlags)
            if (f.mode && cli.isSet(QString::fromLatin1(f.name)))
                m.*(f.mode) = true;
        for (const TNumber& n : kNumbers)
            if (n.mode && cli.isSet(QString::fromLatin1(n.name)))
                m.*(n.mode) = cli.value(QString::fromLatin1(n.name)).toInt();
        // Any other word leaves the replies unsplit.
        if (cli.value("split") == QLatin1String("bytes"))
            m.split = TSplit::Bytes;
        else if (cli.value("split") == QLatin1String("random"))
            m.split = TSplit::Random;
        if (cli.isSet("drop-after"))
            m.dropAfterBytes = cli.value("drop-after").toLongLong();
        // The option is the inverse of the member: giving --no-keep turns keepRaw off.
        m.keepRaw = !cli.isSet("no-keep");
    });

    // Declared after the simulator, so the servers are destroyed before it when main returns.
    std::vector<std::unique_ptr<TSimPrintServer>> printServers;
    for (const QString& text : cli.values("print-server")) {
        TSimPrintServerOptions options;
        QString error;
        if (!TSimPrintServer::ParseOptions(text, options, &error)) {
            std::fprintf(stderr, "--print-server %s: %s\n", qPrintable(text), qPrintable(error));
            return 2;
        }
        // Started here, but they answer only once the wait loop below runs this thread's events.
        printServers.push_back(std::make_unique<TSimPrintServer>(options));
        if (!printServers.back()->Start(&error)) {
            std::fprintf(stderr, "cannot start print server %s: %s\n", qPrintable(options.address), qPrintable(error));
            return 1;
        }
        std::printf("print server %s\n", qPrintable(options.address));
    }
    // Comes after the print servers are set up because one of them alone is enough to run; with
    // nothing to serve the program would only wait.
    if (!cli.isSet("tcp") && !cli.isSet("pty") && printServers.empty()) {
        std::fprintf(stderr, "give --tcp, --pty and/or --print-server\n");
        return 2;
    }
    if (cli.isSet("tcp")) {
        const quint16 port = quint16(cli.value("port").toUInt());
        QString address = cli.value("tcp");
        QString error;
        // With "auto" the call replaces the address by the one it found, so the line printed below
        // names the real address, not the word.
        const bool ok = address == QLatin1String("auto") ? sim.StartTcpOnFreeLoopback(address, port)
                                                         : sim.StartTcp(address, port, &error);
        if (!ok) {
            std::fprintf(stderr, "cannot listen on %s: %s\n", qPrintable(address), qPrintable(error));
            return 1;
        }
        std::printf("tcp %s:%u\n", qPrintable(address), unsigned(port));
    }
    if (cli.isSet("pty")) {
        QString path;
        if (!sim.StartPty(path)) {
            std::fprintf(stderr, "cannot open a pseudo-terminal\n");
            return 1;
        }
        std::printf("pty %s\n", qPrintable(path));
    }
    // Output to a pipe is buffered in blocks. Without the flush, a test that starts this program
    // and waits for the addresses would see nothing until it ends.
    std::fflush(stdout);

    // Installed just before the loop that polls the flag; a signal that comes earlier has its
    // default effect and ends the program at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A missing duration reads as 0, which means no limit. Otherwise the loop counts turns of
    // about 50 ms, 20 to the second: --duration 3 gives 60 turns. It measures turns and not the
    // clock, so a run can last slightly longer.
    const int seconds = cli.value("duration").toInt();
    for (int waited = 0; !g_stop && (seconds <= 0 || waited < seconds * 20); ++waited) {
        // Without print servers this thread has no events to handle and can sleep, as the
        // simulator works on its own I/O thread.
        if (printServers.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        // The print servers answer on this thread's event loop.
        QEventLoop wait;
        // The timer ends the nested loop after 50 ms; without it exec would not return, and
        // neither the stop flag nor the duration would be looked at again.
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // Stops the simulator before the snapshots below, so that the graphics and totals describe the
    // finished run.
    sim.Stop();

    if (cli.isSet("graphics-dir")) {
        // The folder is not created here, and a file that cannot be opened is passed over without
        // changing the exit code.
        const QDir dir(cli.value("graphics-dir"));
        const TState state = sim.Snapshot();
        for (const TGraphic& g : state.graphics) {
            // Keeps what follows the last colon, so "R:LOGO.GRF" is written as "LOGO.GRF.pbm".
            // Slashes become underscores because they would otherwise be taken as folders in the
            // path.
            QString name = g.name.section(QLatin1Char(':'), -1);
            name.replace(QLatin1Char('/'), QLatin1Char('_'));
            QFile out(dir.filePath(name + QStringLiteral(".pbm")));
            if (out.open(QIODevice::WriteOnly))
                out.write(g.ToPbm());
        }
    }
    // The totals are the last line on standard output, after the address lines, and are printed
    // whether the run ended by time or by signal.
    const TState state = sim.Snapshot();
    std::printf("labels %d formats %d cancels %d\n", state.labelsPrinted, state.formatsCompleted, state.cancels);
    return 0;
}
