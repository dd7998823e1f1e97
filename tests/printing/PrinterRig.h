#pragma once
// A printer as the print run drives it, against the printer simulator: the program
// services of a test (trace writer started), the simulator on a loopback address and
// a pseudo-terminal, and a TZwPrinter configured for one transport (a network port on
// the simulator's address, or a COM, USB or LPT port that the port override map turns
// into the pseudo-terminal). Jobs are built by hand; the progress display and the
// label document are test doubles.

#include "SimPrinter.h"

#include "common/TestServices.h"
#include "printing/PrintJob.h"
#include "printing/PrintJobDocument.h"
#include "printing/ZwPrinter.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace printtest {

enum class TTransport { Tcp, Serial, Usb, Parallel };
const char* TransportName(TTransport transport);
// For the names of parameterised tests.
std::string TransportTestName(const testing::TestParamInfo<TTransport>& info);

using TClock = std::chrono::steady_clock;

class TPrinterRig {
public:
    // Starts the services (trace at traceLevel), the simulator and configures the
    // printer; a parallel printer gets portParameter ("BI" unless given).
    explicit TPrinterRig(TTransport transport, int traceLevel = 1, const QString& portParameter = QString());
    ~TPrinterRig();
    TPrinterRig(const TPrinterRig&) = delete;
    TPrinterRig& operator=(const TPrinterRig&) = delete;

    TZwPrinter& Printer() { return m_printer; }
    printersim::TSimPrinter& Sim() { return m_sim; }
    tvtest::TTestServices& Services() { return *m_services; }
    TTransport Transport() const { return m_transport; }
    // When the simulator was made (its event times count from here, give or take a
    // millisecond).
    TClock::time_point SimStart() const { return m_simStart; }

    // As the print run: open with polling, wait until the status is valid (at most
    // 10 s), polling off. False when either step failed.
    bool OpenForPrinting();
    // Seconds until a stalled send gives up.
    void SetStallSeconds(int seconds);
    // Stops the trace writer so that everything traced is in the log, and returns it.
    QString FinishTrace();

private:
    TTransport m_transport;
    std::unique_ptr<tvtest::TTestServices> m_services;
    printersim::TSimPrinter m_sim;
    TClock::time_point m_simStart;
    QString m_address;
    QString m_pty;
    TZwPrinter m_printer;
};

// The job shape of a test.
struct TJobShape {
    int formats = 1;      // label formats (items)
    int labels = 1;
    int copies = 1;
    int across = 1;
    bool single = false;  // single print jobs
    bool blank = false;   // blank-label job
};
// A job with one printing field per format (its "^PQ" from the shape's counts).
std::unique_ptr<TPrintJob> MakeJob(TZwPrinter& printer, const TJobShape& shape);

// The progress display of a test: records what the loop shows; cancels once the
// predicate holds (asked at every pass) and remembers when.
class TTestProgress : public TPrintProgress {
public:
    std::function<bool()> cancelWhen;
    mutable std::optional<TClock::time_point> cancelledAt;
    std::vector<int> printedPositions;
    int sendPosition = 0;

    void SetPrinterInfoMax(int) override {}
    void SetPrinterInfoPosition(int) override {}
    void SetPrepareMax(int) override {}
    void SetPreparePosition(int) override {}
    void SetSendMax(int) override {}
    void SetSendPosition(int position) override { sendPosition = position; }
    void SetTotalSize(int) override {}
    void SetSentSize(int) override {}
    void SetPrintedMax(int) override {}
    void SetPrintedPosition(int position) override
    {
        if (printedPositions.empty() || printedPositions.back() != position)
            printedPositions.push_back(position);
    }
    bool IsCancelled() const override;
};

// The label document of a test: adds up the counter steps; onStep sees each call with
// the counters' position after it.
class TCountingDocument : public TPrintJobDocument {
public:
    std::function<void(int position)> onStep;
    std::vector<int> positions;
    int position = 0;
    void IncrementSerialNumbers(int steps, bool repaint) override;
};

// The printing formats the simulator completed between two "~HS" requests, in order,
// leaving out stretches without any: the batches as the printer got them.
std::vector<int> FormatGroups(const printersim::TState& state);

}  // namespace printtest
