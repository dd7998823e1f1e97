// The print run's dialogs offscreen: the print dialog over 100 printers, the job
// information with 500 long messages, what the progress window costs a long run into
// an output file, and how live the user-interface thread stays while the send loop
// waits for a paced printer (the longest gap between the ticks of a 10 ms timer, and
// the time from a click on Cancel to "~JA" at the printer).

#include "bench/printing/BenchSim.h"

#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "document/ServiceLabel.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "gui/printing/Druckinfo.h"
#include "gui/printing/Drucken.h"
#include "gui/printing/PrintDialogForms.h"
#include "gui/printing/PrintProgress.h"

#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

double MsBetween(TClock::time_point a, TClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

TZwPrinter* NewPrinter(TZwPrinters& printers, const QString& name, bool isDefault)
{
    auto* printer = new TZwPrinter();
    printer->SetName(name);
    printer->SetDpi(203);
    printer->SetWidth(104);
    printer->SetPort(QStringLiteral("LPT1"));
    printer->SetDefault(isDefault);
    printers.Add(printer);
    return printer;
}

}  // namespace

// Construct, fill, show, one event round, close.
static void BM_PrintDialogOpen(benchmark::State& state)
{
    QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    tvtest::TTestServices services;
    TZwPrinters printers;
    printers.Clear();
    for (int i = 0; i < 100; ++i)
        NewPrinter(printers, QStringLiteral("Printer %1").arg(i), i == 60)->SetOverrideDarkness(i % 3 == 0);
    services.SetPrinters(&printers);
    TEtikette doc;
    TPrintJobDescription description;
    for (auto _ : state) {
        TfrmDrucken form(&doc, &description, false, false, false);
        form.show();
        QApplication::processEvents();
        form.close();
    }
    services.SetPrinters(nullptr);
}
BENCHMARK(BM_PrintDialogOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 500 messages of 200 characters: construct (row heights), show, paint, close.
static void BM_JobInformationOpen(benchmark::State& state)
{
    tvtest::TTestServices services;
    TPrintJob job(nullptr, TPrintJobDescription());
    const QString words = QStringLiteral("Feld Wert Meldung Drucker Etikett ").repeated(6).left(200);
    for (int i = 0; i < 500; ++i)
        job.AddMessage(TPrintJobMessage(1 + i % 3, words));
    for (auto _ : state) {
        TfrmDruckinfo form(&job);
        form.show();
        QApplication::processEvents();
        form.close();
    }
}
BENCHMARK(BM_JobInformationOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A run that is not silent of 10,000 labels in single jobs (a formula) into an output
// file, with the real progress window and without any, alternating, 5 rounds each.
static void BM_ProgressOverhead(benchmark::State& state)
{
    QTemporaryDir home;
    tvtest::IsolateHome(home.path());
    tvtest::TTestServices services;
    services.GetEinstellungen()->SetDialogVorDruck(false);
    TZwPrinters printers;
    printers.Clear();
    TZwPrinter* printer = NewPrinter(printers, QStringLiteral("File"), true);
    services.SetPrinters(&printers);
    QMainWindow main;
    main.resize(800, 600);
    main.show();
    TEtikette doc;
    tvtest::AddTextField(doc, QStringLiteral("Fixed"), dftFesterWert, QStringLiteral("Lot 4711"));
    tvtest::AddFormula(doc, QStringLiteral("Sum"), tvtest::ReadsFormula({QStringLiteral("Fixed")}));
    const QString output = home.filePath(QStringLiteral("out.txt"));
    TPrintDialogTable table;
    table.ShowDruckenDialog = [&](TEtikette*, TPrintJobDescription* d, bool, bool, bool) {
        d->SetPrinter(printer);
        d->SetFileName(output);
        d->SetNumLabels(10000);
        d->SetNumCopies(1);
        return 1;
    };
    SetPrintDialogTable(table);
    const auto runOnce = [&](bool withProgress) {
        if (withProgress)
            SetPrintProgressFactory([&main](bool silent) { return MakePrintProgress(&main, silent); });
        else
            SetPrintProgressFactory({});
        const TClock::time_point start = TClock::now();
        std::uint8_t status = 0;
        doc.Print(nullptr, false, QString(), 1, 1, 0, &status);
        return MsBetween(start, TClock::now());
    };
    for (auto _ : state) {
        double with = 0, without = 0;
        // Alternating, each side first in every other round, so that neither gains
        // from what the other left in the caches.
        for (int round = 0; round < 5; ++round) {
            if (round % 2 == 0) {
                with += runOnce(true);
                without += runOnce(false);
            } else {
                without += runOnce(false);
                with += runOnce(true);
            }
        }
        state.counters["with_ms"] = with / 5;
        state.counters["without_ms"] = without / 5;
        state.counters["ratio"] = with / without;
    }
    SetPrintDialogTable({});
    SetPrintProgressFactory({});
    services.SetPrinters(nullptr);
}
BENCHMARK(BM_ProgressOverhead)->Unit(benchmark::kMillisecond)->Iterations(1);

// 25 single formats to the simulator at 100 ms per label through the real dialogs; a
// 10 ms timer on the user-interface thread; Cancel clicked after 15 labels.
static void BM_SendLoopResponsiveness(benchmark::State& state)
{
    TBenchSim world(false);
    world.services->GetEinstellungen()->SetDialogVorDruck(false);
    world.services->GetEinstellungen()->SetDruckInfoLevel(3);
    world.sim->SetModes([](printersim::TModes& m) { m.msPerLabel = 100; });
    TZwPrinters printers;
    printers.Clear();
    TZwPrinter* printer = NewPrinter(printers, QStringLiteral("Sim"), true);
    printer->SetPort(QStringLiteral("NET001"));
    printer->SetPortParameter(world.address + QStringLiteral(",,,TRUE"));
    world.services->SetPrinters(&printers);
    QMainWindow main;
    main.resize(800, 600);
    main.show();
    InstallPrintDialogs(&main);
    TEtikette doc;
    tvtest::AddTextField(doc, QStringLiteral("Fixed"), dftFesterWert, QStringLiteral("Lot 4711"));
    tvtest::AddFormula(doc, QStringLiteral("Sum"), tvtest::ReadsFormula({QStringLiteral("Fixed")}));
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        if (auto* form = qobject_cast<TfrmDrucken*>(&dialog)) {
            form->edAnzahlEtiketten->setValue(25);
            tvtest::ClickButton(dialog, "cmdOk");
        } else {
            tvtest::ClickButton(dialog, "cmdOk");
        }
    });
    for (auto _ : state) {
        std::vector<TClock::time_point> ticks;
        TClock::time_point clickAt{};
        bool clicked = false;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (clicked)
                return;
            ticks.push_back(TClock::now());
            if (world.sim->Snapshot().labelsPrinted < 15)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TfrmPrintProgress*>(w); p && p->isVisible()) {
                    clicked = true;
                    clickAt = TClock::now();
                    QTest::mouseClick(p->cmdAbbrechen, Qt::LeftButton);
                    return;
                }
        });
        timer.start();
        std::uint8_t status = 0;
        const int printed = doc.Print(nullptr, false, QString(), 1, 1, 0, &status);
        timer.stop();
        state.counters["status"] = status;
        state.counters["printed"] = printed;
        // The send starts once the status wait has its first "~HS" answered; the print
        // dialog, the job's preparation and the connection come before.
        TClock::time_point sendStart = TClock::time_point::max();
        for (const printersim::TEvent& e : world.sim->Snapshot().events)
            if (e.kind == QLatin1String("request") && e.detail == QLatin1String("~HS")) {
                sendStart = world.simStart + std::chrono::milliseconds(e.ms);
                break;
            }
        double gap = 0;
        for (std::size_t i = 1; i < ticks.size(); ++i)
            if (ticks[i - 1] >= sendStart)
                gap = std::max(gap, MsBetween(ticks[i - 1], ticks[i]));
        double toJa = -1;
        for (const printersim::TEvent& e : world.sim->Snapshot().events)
            if (e.kind == QLatin1String("request") && e.detail == QLatin1String("~JA")) {
                toJa = MsBetween(clickAt, world.simStart + std::chrono::milliseconds(e.ms));
                break;
            }
        state.counters["longest_tick_gap_ms"] = gap;
        state.counters["cancel_to_JA_ms"] = clicked ? toJa : -1;
        state.counters["ticks"] = double(ticks.size());
    }
    SetPrintDialogTable({});
    SetPrintProgressFactory({});
    world.services->SetPrinters(nullptr);
}
BENCHMARK(BM_SendLoopResponsiveness)->Unit(benchmark::kMillisecond)->Iterations(1);

// The progress window's own life: made, shown, one event round, freed.
static void BM_ProgressWindowLife(benchmark::State& state)
{
    QMainWindow main;
    main.resize(800, 600);
    main.show();
    for (auto _ : state) {
        auto progress = MakePrintProgress(&main, false);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ProgressWindowLife)->Unit(benchmark::kMillisecond);
