/*
 * Sets up one configured printer per transport against the simulator and supplies the jobs and
 * test doubles a print test needs. TCP reaches the simulator through the address in the port
 * parameter, while serial, USB and parallel keep an ordinary port name that an override points at
 * a pseudo-terminal. The port is opened after the rig is built, and the trace is read last,
 * because fetching it ends the services. FormatGroups turns the simulator's request log into batch
 * sizes.
 */
#include "PrinterRig.h"

#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "printing/PortNames.h"

#include "PortTestUtil.h"

#include <QFile>

namespace printtest {

const char* TransportName(TTransport transport)
{
    switch (transport) {
    case TTransport::Tcp: return "Tcp";
    case TTransport::Serial: return "Serial";
    case TTransport::Usb: return "Usb";
    case TTransport::Parallel: return "Parallel";
    }
    return "?";
}

std::string TransportTestName(const testing::TestParamInfo<TTransport>& info) { return TransportName(info.param); }

TPrinterRig::TPrinterRig(TTransport transport, int traceLevel, const QString& portParameter)
    : m_transport(transport)
{
    // Deleted before the services start, so that the log read at the end holds no lines of an
    // earlier test.
    QFile::remove(TTraceThread::LogFilePath());
    m_services = std::make_unique<tvtest::TTestServices>();
    m_services->FormCreate();
    m_services->GetTraceThread()->SetLevel(traceLevel);
    ClearPortDeviceOverrides();
    m_simStart = TClock::now();
    m_printer.SetName(QStringLiteral("Sim"));
    m_printer.SetModel(QStringLiteral("Configured model"));
    m_printer.SetFirmware(QStringLiteral("V1.0-configured"));
    m_printer.SetDpi(203);
    m_printer.SetWidth(104);
    switch (transport) {
    case TTransport::Tcp:
        EXPECT_TRUE(m_sim.StartTcpOnFreeLoopback(m_address));
        m_printer.SetPort(QStringLiteral("NET001"));
        m_printer.SetPortParameter(m_address + QStringLiteral(",,,TRUE"));
        // TCP needs neither pseudo-terminal nor override, so it leaves before the two calls at the
        // end.
        return;
    case TTransport::Serial:
        m_printer.SetPort(QStringLiteral("COM2"));
        m_printer.SetPortParameter(QStringLiteral("115200,N,8,1,N"));
        break;
    case TTransport::Usb:
        m_printer.SetPort(QStringLiteral("USB002"));
        break;
    case TTransport::Parallel:
        m_printer.SetPort(QStringLiteral("LPT2"));
        m_printer.SetPortParameter(portParameter.isEmpty() ? QStringLiteral("BI") : portParameter);
        break;
    }
    EXPECT_TRUE(m_sim.StartPty(m_pty));
    EXPECT_TRUE(SetPortDeviceOverride(m_printer.GetPort(), m_pty));
}

TPrinterRig::~TPrinterRig()
{
    // The port closes while the simulator and the override still exist, and the services go last.
    // After FinishTrace() they are already gone and the reset does nothing.
    m_printer.ClosePort();
    m_sim.Stop();
    ClearPortDeviceOverrides();
    m_services.reset();
}

bool TPrinterRig::OpenForPrinting()
{
    if (!m_printer.OpenPort(QString(), true))
        return false;
    if (!porttest::WaitUntil([this] { return m_printer.m_status.IsValid(); }, 10000))
        return false;
    // Polling has to run until the wait above is over, since the status does not become valid
    // without it.
    m_printer.SetMonitoring(false);
    return true;
}

void TPrinterRig::SetStallSeconds(int seconds) { m_services->GetEinstellungen()->SetDruckerTimeout(seconds); }

QString TPrinterRig::FinishTrace()
{
    m_services.reset();
    return porttest::TraceLog();
}

std::unique_ptr<TPrintJob> MakeJob(TZwPrinter& printer, const TJobShape& shape)
{
    TPrintJobDescription d;
    d.SetPrinter(&printer);
    d.SetNumLabels(shape.labels);
    d.SetNumCopies(shape.copies);
    d.SetMultiLabels(shape.across);
    d.SetSinglePrintJobs(shape.single);
    d.SetEmptyLabelsJob(shape.blank);
    auto job = std::make_unique<TPrintJob>(nullptr, d);
    for (int i = 0; i < shape.formats; ++i) {
        job->BeginItem();
        job->AddLine(QStringLiteral("^FO20,20^A0N,40,40^FDLabel %1^FS").arg(i + 1));
    }
    return job;
}

bool TTestProgress::IsCancelled() const
{
    // The first pass on which the predicate holds fixes the time. Later passes no longer ask it,
    // so a cancel is neither taken back nor moved.
    if (!cancelledAt && cancelWhen && cancelWhen())
        cancelledAt = TClock::now();
    return cancelledAt.has_value();
}

void TCountingDocument::IncrementSerialNumbers(int steps, bool repaint)
{
    EXPECT_TRUE(repaint);
    EXPECT_NE(steps, 0) << "a call that moves nothing";
    position += steps;
    positions.push_back(position);
    if (onStep)
        onStep(position);
}

std::vector<int> FormatGroups(const printersim::TState& state)
{
    std::vector<int> groups;
    int run = 0;
    // FORMAT 0, FORMAT 1, ~HS, ~HS, FORMAT 2 gives 2 and 1: the second ~HS finds no run to close,
    // and the last run counts without one. Other requests neither add to a run nor end it.
    for (const QString& request : state.requests) {
        if (request.startsWith(QLatin1String("FORMAT ")))
            ++run;
        else if (request == QLatin1String("~HS") && run > 0) {
            groups.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        groups.push_back(run);
    return groups;
}

}  // namespace printtest
