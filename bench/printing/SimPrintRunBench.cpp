// Whole print runs (TEtikette::Print, silent, as the command line starts them) to the
// printer simulator in this process:
//  - a one-label job: from the connection (the simulator's TCP accept; on a
//    pseudo-terminal, where the port sleeps 500 ms after its set-up before it sends,
//    the first request that arrives) and from the start of the run to
//    the simulator holding the label's format (goals: 0.3 s over TCP, 0.5 s over the
//    pseudo-terminal, after the connection);
//  - a database merge over TCP at 20 ms per label: one job per row, so the printer
//    is asked again 0.5 s after it reported a label still in print. Counters: ms per
//    row, the printer's idle share, and the idle share the pacing alone leaves it
//    (a label of 20 ms against the 0.5 s between its release and the request that
//    finds the printer idle).

#include "BenchSim.h"

#include "common/OdbcTestSetup.h"
#include "core/ZwEinstellungen.h"
#include "data/ZwDatabase.h"
#include "document/Etikette.h"
#include "barcode/GraphBarcode.h"
#include "model/GraphText.h"
#include "printing/PortNames.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/PortDeviceSettings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using TClock = std::chrono::steady_clock;
using printersim::TEvent;
using printersim::TState;

constexpr int kMsPerLabel = 20;
constexpr double kRequestIntervalMs = 500.0;

struct TRunWorld : TBenchSim {
    TZwPrinters printers;
    TZwPrinter* net = nullptr;
    TZwPrinter* com = nullptr;
    QTemporaryDir odbcFolder;

    TRunWorld() : TBenchSim(true)
    {
        services->GetEinstellungen()->SetDialogVorDruck(false);
        services->SetQuiet(true);
        services->SetPrinters(&printers);
        net = AddPrinter(QStringLiteral("SimNet"), QStringLiteral("NET001"), address + QStringLiteral(",,,TRUE"));
        com = AddPrinter(QStringLiteral("SimCom"), QStringLiteral("COM2"), QStringLiteral("115200,N,8,1,N"));
        ClearPortDeviceOverrides();
        SetPortDeviceOverride(QStringLiteral("COM2"), pty);
        odbctest::SetUpDataSources(odbcFolder.path());
    }
    ~TRunWorld() { ClearPortDeviceOverrides(); }

    TZwPrinter* AddPrinter(const QString& name, const QString& port, const QString& parameter)
    {
        auto* p = new TZwPrinter();
        p->SetName(name);
        p->SetModel(QStringLiteral("SIM-203"));
        p->SetDpi(203);
        p->SetWidth(104);
        p->SetPort(port);
        p->SetPortParameter(parameter);
        printers.Add(p);
        return p;
    }
    TClock::time_point At(qint64 simMs) const { return simStart + std::chrono::milliseconds(simMs); }
};

TRunWorld& World()
{
    static TRunWorld world;
    return world;
}

void SetUpPage(TEtikette& doc)
{
    doc.SetLabelWidth(100);
    doc.SetLabelHeight(40);
    doc.SetDefaultDpi(203);
}

TGraphText* AddText(TEtikette& doc, const QString& name, double y, const QString& data)
{
    TGraphText* text = doc.AddTextObject();
    text->SetName(name);
    text->SetFontName(QStringLiteral("$ZebraFont0$"));
    text->StoreFontSize(3);
    text->StoreFontSizeX(3);
    text->SetXPos(5);
    text->SetYPos(y);
    text->SetData(data);
    return text;
}

TGraphBarcode* AddBarcode(TEtikette& doc, const QString& data)
{
    TGraphBarcode* barcode = doc.AddBarcodeObject();
    barcode->SetName(QStringLiteral("Nummer"));
    barcode->SetBarcodeType(6);
    barcode->SetModuleWidth(2);
    barcode->SetXPos(5);
    barcode->SetYPos(20);
    barcode->SetHeight(12);
    barcode->SetData(data);
    return barcode;
}

// The first event of a kind at or after index from; null when none.
const TEvent* FirstEvent(const TState& s, qsizetype from, const char* kind)
{
    for (qsizetype i = from; i < s.events.size(); ++i)
        if (s.events[i].kind == QLatin1String(kind))
            return &s.events[i];
    return nullptr;
}

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_FirstLabel(benchmark::State& state)
{
    TRunWorld& w = World();
    const bool overPty = state.range(0) == 1;
    TZwPrinter* printer = overPty ? w.com : w.net;
    TEtikette doc;
    SetUpPage(doc);
    AddText(doc, QStringLiteral("Artikel"), 4, QStringLiteral("Artikel 4711"));
    AddBarcode(doc, QStringLiteral("TV-0042"));
    double fromConnection = 0, fromStart = 0;
    for (auto _ : state) {
        w.sim->SetModes([](printersim::TModes& m) { m.msPerLabel = 0; });
        const qsizetype firstEvent = w.sim->Snapshot().events.size();
        const TClock::time_point start = TClock::now();
        std::uint8_t status = 0;
        const int printed = doc.Print(nullptr, true, printer->GetName(), 1, 1, 0, &status);
        if (printed != 1 || status != 0) {
            state.SkipWithError("the run did not print");
            break;
        }
        const TState s = w.sim->Snapshot();
        const TEvent* connection = FirstEvent(s, firstEvent, overPty ? "request" : "connect");
        const TEvent* format = FirstEvent(s, firstEvent, "format");
        if (!connection || !format) {
            state.SkipWithError("no connection or no format seen");
            break;
        }
        fromConnection += double(format->ms - connection->ms);
        fromStart += Ms(w.At(format->ms) - start);
    }
    const double n = double(state.iterations());
    state.counters["ms_after_connection"] = n > 0 ? fromConnection / n : 0;
    state.counters["ms_after_start"] = n > 0 ? fromStart / n : 0;
    state.SetLabel(overPty ? "serial port on a pseudo-terminal" : "TCP");
}
BENCHMARK(BM_FirstLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MergeToSimulator(benchmark::State& state)
{
    TRunWorld& w = World();
    const int rows = int(state.range(0));
    const QString table = QStringLiteral("merge%1").arg(rows);
    static std::optional<int> made;
    if (made != rows) {
        odbctest::ExecSql(odbctest::kSqlite,
                          {QStringLiteral("DROP TABLE IF EXISTS %1").arg(table),
                           QStringLiteral("CREATE TABLE %1(artikel TEXT, charge TEXT, nummer TEXT)").arg(table),
                           QStringLiteral("INSERT INTO %1 WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                          "FROM c WHERE x < %2) SELECT 'Artikel ' || x, 'Charge A-' || (x % 97), "
                                          "printf('%08d', x) FROM c")
                               .arg(table)
                               .arg(rows)});
        made = rows;
    }
    TEtikette doc;
    SetUpPage(doc);
    TZwDatabase& db = doc.GetDatabase();
    db.SetDsn(odbctest::kSqlite);
    db.AddTable(table);
    const auto fromColumn = [&](TDataField& field, const char* column) {
        db.AddField(TZwDatabaseField(table, QLatin1String(column), -1));
        field.SetDataFieldTyp(dftDatenbank);
        field.SetTable(table);
        field.SetField(QLatin1String(column));
    };
    fromColumn(*AddText(doc, QStringLiteral("Artikel"), 4, QString()), "artikel");
    fromColumn(*AddText(doc, QStringLiteral("Charge"), 12, QString()), "charge");
    fromColumn(*AddBarcode(doc, QString()), "nummer");

    double msPerRow = 0, idle = 0;
    for (auto _ : state) {
        w.sim->SetModes([](printersim::TModes& m) { m.msPerLabel = kMsPerLabel; });
        const int before = w.sim->Snapshot().labelsPrinted;
        const TClock::time_point start = TClock::now();
        std::uint8_t status = 0;
        const int printed = doc.Print(nullptr, true, w.net->GetName(), 1, 1, 0, &status);
        const double wall = Ms(TClock::now() - start);
        if (printed != rows || status != 0 ||
            !w.sim->WaitFor([&](const TState& s) { return s.labelsPrinted >= before + rows; }, 10000)) {
            state.SkipWithError("the merge did not print every row");
            break;
        }
        msPerRow = wall / rows;
        idle = 1.0 - double(rows) * kMsPerLabel / wall;
    }
    state.counters["ms_per_row"] = msPerRow;
    state.counters["printer_idle_share"] = idle;
    // A row's label is done 20 ms after its release; the next row goes out only after
    // the request 0.5 s after the one behind the batch found the printer idle.
    state.counters["idle_share_of_pacing"] = 1.0 - kMsPerLabel / kRequestIntervalMs;
    state.SetLabel(std::to_string(rows) + " rows over TCP, 20 ms per label");
}
// 1,000 rows take about 10 minutes: --benchmark_filter=BM_MergeToSimulator/100 runs the short one.
BENCHMARK(BM_MergeToSimulator)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
