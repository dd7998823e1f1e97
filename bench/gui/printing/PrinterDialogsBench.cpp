// The printer list with 500 printers and the new-printer wizard (a model table of 300
// lines, 64 listed ports) opened offscreen; the printer properties dialog opened on a
// large set-up (64 listed ports, 100 network ports, a model table of 300 lines); and
// the scan of this machine's printer ports over a sysfs tree of 32 serial, 8 parallel
// and 16 USB entries.

#include "gui/printing/DruckerEigenschaften.h"
#include "gui/printing/DruckerEinrichten.h"
#include "gui/printing/DruckerNeu.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinterStatus.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPorts.h"
#include "printing/ports/PortScan.h"

#include "common/TestServices.h"
#include "common/TestUtil.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Creates the missing parent directories first, so callers can name a deep path inside an empty
// temporary directory.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    tvtest::WriteFileBytes(path, bytes);
}

// A model table of 300 lines below home and 64 listed ports (32 serial, 16 parallel,
// 16 USB); the port source installed before.
TPrinterPortSource SetUpLargeModelsAndPorts(const QTemporaryDir& home)
{
    QByteArray models;
    // The first argument fills both places marked %1, so i = 0 gives "Model 0|300 dpi|50
    // mm|$Old0$" and i = 1 gives "Model 1|203 dpi|51 mm|$Old1$". Widths run from 50 to 109 mm and
    // then repeat.
    for (int i = 0; i < 300; ++i)
        models += QStringLiteral("Model %1|%2 dpi|%3 mm|$Old%1$\n").arg(i).arg(i % 2 ? 203 : 300).arg(50 + i % 60).toUtf8();
    WriteFile(home.filePath(QStringLiteral("share/trivanta/printerinfo.txt")), models);
    // Makes the share directory below home the data directory of the process. It has to be set
    // before a dialog looks for the model table.
    qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("share")).toLocal8Bit());
    // The lambda captures nothing, so it stays usable after this function has returned. The caller
    // gets the source that was installed before and has to put it back.
    return SetPrinterPortSource([] {
        std::vector<TPortListEntry> ports;
        for (int i = 1; i <= 32; ++i)
            ports.push_back({QStringLiteral("COM%1").arg(i), QString()});
        for (int i = 1; i <= 16; ++i)
            ports.push_back({QStringLiteral("LPT%1").arg(i), QString()});
        // USB names are padded to three digits (USB001 to USB016), unlike the COM and LPT names,
        // and only these entries carry a description.
        for (int i = 1; i <= 16; ++i)
            ports.push_back({QString::asprintf("USB%03d", i), QStringLiteral("Acme LP %1").arg(i)});
        return ports;
    });
}

}  // namespace

// Construct, show, one event round, close.
static void BM_PrinterPropertiesOpen(benchmark::State& state)
{
    QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    const TPrinterPortSource before = SetUpLargeModelsAndPorts(home);
    {
        // The inner block destroys the form, the printers and the services before the earlier port
        // source is put back and the temporary home is removed.
        tvtest::TTestServices services;
        for (int i = 1; i <= 100; ++i)
            services.GetNetPorts()->Add(new TNetPort(QString::asprintf("NET%03d", i), QStringLiteral("Floor %1").arg(i),
                                                     QStringLiteral("10.0.0.%1,,,TRUE").arg(i)));
        TZwPrinters printers;
        auto* printer = new TZwPrinter();
        printer->SetName(QStringLiteral("Shipping"));
        // Model 150 is in the middle of the table (300 dpi, 50 + 150 % 60 = 80 mm), and NET050
        // below is one of the network ports just added, so both settings name entries that exist.
        printer->SetModel(QStringLiteral("Model 150"));
        printer->SetPort(QStringLiteral("NET050"));
        printers.Add(printer);
        services.SetPrinters(&printers);
        for (auto _ : state) {
            TfrmDruckerEigenschaften form(&printers, printer);
            form.show();
            // Handles the events that show() has queued, so that their cost falls inside the timed
            // round.
            QApplication::processEvents();
            form.close();
        }
        // The list is a local that is destroyed before the services, so they must let go of it
        // first.
        services.SetPrinters(nullptr);
    }
    SetPrinterPortSource(before);
}
BENCHMARK(BM_PrinterPropertiesOpen)->Unit(benchmark::kMillisecond);

// The scan gets the root of a made-up tree, so the result doesn't depend on the ports of the
// machine. The tree is built once, before the timed loop.
static void BM_EnumPrinterPorts(benchmark::State& state)
{
    QTemporaryDir sys;
    // Even entries hold type 4 and odd ones type 0, so the scan meets 16 of each.
    for (int k = 0; k < 32; ++k)
        WriteFile(sys.filePath(QStringLiteral("class/tty/ttyS%1/type").arg(k)), k % 2 ? "0\n" : "4\n");
    // The parallel entries are bare directories without any file in them.
    for (int k = 0; k < 8; ++k)
        QDir().mkpath(sys.filePath(QStringLiteral("class/lp/lp%1").arg(k)));
    for (int k = 0; k < 16; ++k)
        WriteFile(sys.filePath(QStringLiteral("class/usbmisc/lp%1/device/ieee1284_id").arg(k)),
                  QStringLiteral("MFG:Acme;MDL:LP %1;").arg(k).toLatin1());
    // Both numbers lie above the tree's counts of 32 serial and 16 USB entries.
    const QStringList overrides{QStringLiteral("COM40"), QStringLiteral("USB020")};
    for (auto _ : state) {
        auto ports = EnumPrinterPorts(sys.path(), overrides);
        benchmark::DoNotOptimize(ports);
    }
}
BENCHMARK(BM_EnumPrinterPorts)->Unit(benchmark::kMillisecond);

// Construct, show, one event round, close.
static void BM_PrinterListOpen(benchmark::State& state)
{
    QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    {
        tvtest::TTestServices services;
        TZwPrinters printers;
        printers.Clear();
        for (int i = 0; i < 500; ++i) {
            auto* printer = new TZwPrinter();
            printer->SetName(QStringLiteral("Printer %1").arg(i));
            printer->SetModel(QStringLiteral("Model %1").arg(i % 40));
            // Ports go round LPT1 to LPT9: i = 8 gives LPT9 and i = 9 gives LPT1 again. Only
            // printer 250, in the middle of the list, is the default.
            printer->SetPort(QStringLiteral("LPT%1").arg(i % 9 + 1));
            printer->SetDefault(i == 250);
            printers.Add(printer);
        }
        services.SetPrinters(&printers);
        for (auto _ : state) {
            TfrmDruckerEinrichten form(&printers);
            form.show();
            QApplication::processEvents();
            form.close();
        }
        services.SetPrinters(nullptr);
        printers.Clear();
    }
}
BENCHMARK(BM_PrinterListOpen)->Unit(benchmark::kMillisecond);

static void BM_NewPrinterWizardOpen(benchmark::State& state)
{
    QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    const TPrinterPortSource before = SetUpLargeModelsAndPorts(home);
    {
        tvtest::TTestServices services;
        TZwPrinters printers;
        printers.Clear();
        for (int i = 0; i < 20; ++i) {
            auto* printer = new TZwPrinter();
            // Gives "Model 0", "Model 0 (2)" and so on up to "Model 0 (20)", so the name of the
            // table's first model is already taken, along with its numbered forms.
            printer->SetName(i ? QStringLiteral("Model 0 (%1)").arg(i + 1) : QStringLiteral("Model 0"));
            printers.Add(printer);
        }
        services.SetPrinters(&printers);
        for (auto _ : state) {
            TfrmDruckerNeu form(&printers);
            form.show();
            QApplication::processEvents();
            form.close();
        }
        services.SetPrinters(nullptr);
        printers.Clear();
    }
    SetPrinterPortSource(before);
}
BENCHMARK(BM_NewPrinterWizardOpen)->Unit(benchmark::kMillisecond);
// One refresh of the status page: the record's copy and the filling of its fields.
static void BM_StatusPageTick(benchmark::State& state)
{
    QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    tvtest::TTestServices services;
    TZwPrinters printers;
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Shipping"));
    printers.Add(printer);
    services.SetPrinters(&printers);
    // A reference to the printer's own record, so what is set through it here and in the loop is
    // what GetStatus() returns for the copy.
    TZwPrinterStatus& status = printer->GetStatus();
    status.SetModel(QStringLiteral("SIM-203"));
    status.SetFirmware(QStringLiteral("V60.13.0"));
    status.SetRamTotal(8192);
    status.SetLabelLength(101.5);
    status.SetValid(true);
    {
        // Built once outside the loop and never shown, so only the change, the copy and the
        // filling are timed.
        TfrmDruckerEigenschaften form(&printers, printer);
        int n = 0;
        for (auto _ : state) {
            // Turns the pause flag over each round (n = 1 gives false, n = 2 true), so no refresh
            // gets the same values as the one before.
            status.SetPause(++n % 2 == 0);
            const TZwPrinterStatus copy(printer->GetStatus());
            form.FillStatusPage(copy);
        }
    }
    services.SetPrinters(nullptr);
}
BENCHMARK(BM_StatusPageTick)->Unit(benchmark::kMicrosecond);
