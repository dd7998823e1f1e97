#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the handler writes into: [0] read by the event loop, [1] written by the
// handler. Both ends never block.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_received{0};

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    int expected = 0;
    g_received.compare_exchange_strong(expected, signalNumber);
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up: the byte may be dropped.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TTerminationSignals& TTerminationSignals::Install()
{
    // Made on first use and kept for the process: the handlers stay installed.
    static TTerminationSignals* instance = new TTerminationSignals();
    return *instance;
}

TTerminationSignals::TTerminationSignals()
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_pNotifier = new QSocketNotifier(qintptr(g_pipe[0]), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the program ends through its own path.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals() = default;

int TTerminationSignals::Received() { return g_received.load(); }

QString TTerminationSignals::Name(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QString::number(signalNumber);
    }
}

void TTerminationSignals::ReadPipe()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        if (n <= 0)
            return;  // drained (EAGAIN) or gone
        for (ssize_t i = 0; i < n; ++i)
            emit TerminationRequested(int(bytes[i]));
    }
}
