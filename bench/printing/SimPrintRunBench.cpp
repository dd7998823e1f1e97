// Whole print runs (TEtikette::Print, silent, as the command line starts them) to the
// printer simulator in this process:
//  - a one-label job: from the connection (the simulator's TCP accept; on a
//    pseudo-terminal, where the port sleeps 500 ms after its set-up before it sends,
//    the first request that arrives) and from the start of the run to
//    the simulator holding the label's format (goals: 0.3 s over TCP, 0.5 s over the
//    pseudo-terminal, after the connection);
//  - a database merge over TCP, one job per row, at 20 ms per label (100 rows; goal:
//    at most 0.10 s between label starts) and at 150 ms per label, a 50 mm label at
//    14 ips (200 rows; goal: the printer busy at least 90 % of the run). Counters: ms
//    per row; the longest and the mean time between label starts (label ends, as the
//    simulator logs them: a label takes the same time each); the printer's busy share
//    from its first label's start to its last label's end; and of the "~HS" requests
//    as the simulator got them, the shortest time between two and the most it had
//    to answer at once (goals: at least 20 ms, at most one). A third case has a
//    counter on the label: each row's job is built once the last row's labels are
//    reported printed (the counter moves with them), so the printer waits for the host
//    between rows: 100 rows at 20 and at 50 ms per label, the simulator ending each
//    label 0.2 to 0.4 ms after its nominal time (as a real engine's timing varies:
//    a status request timed by the nominal end would find the label still in print),
//    and once at 20 ms with labels on time (goals: the printer busy at least 70 % at
//    20 ms and 87 % at 50 ms per label, about one "~HS" request per label).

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
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using printersim::TEvent;
using printersim::TState;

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

// What the simulator's events say about a merge: the labels' ends and the status
// requests and replies from index from on.
struct TMergeFigures {
    double maxLabelGapMs = 0;
    double meanLabelGapMs = 0;
    double busyShare = 0;
    double minRequestGapMs = 0;
    int maxOutstanding = 0;
    double requestsPerLabel = 0;
};

TMergeFigures MergeFigures(const TState& s, qsizetype from, int msPerLabel)
{
    TMergeFigures f;
    std::vector<qint64> ends;
    qint64 lastRequest = -1;
    double minGap = 1e9;
    int outstanding = 0;
    int replyLines = 0;
    int requests = 0;
    for (qsizetype i = from; i < s.events.size(); ++i) {
        const TEvent& e = s.events[i];
        if (e.kind == QLatin1String("label")) {
            ends.push_back(e.ms);
        } else if (e.kind == QLatin1String("request") && e.detail == QLatin1String("~HS")) {
            if (lastRequest >= 0)
                minGap = std::min(minGap, double(e.ms - lastRequest));
            lastRequest = e.ms;
            ++requests;
            f.maxOutstanding = std::max(f.maxOutstanding, ++outstanding);
        } else if (e.kind == QLatin1String("reply") && e.detail == QLatin1String("~HS")) {
            // A reply is three lines.
            if (++replyLines % 3 == 0)
                --outstanding;
        }
    }
    f.minRequestGapMs = lastRequest >= 0 && minGap < 1e9 ? minGap : 0;
    if (!ends.empty())
        f.requestsPerLabel = double(requests) / double(ends.size());
    if (ends.size() >= 2) {
        double sum = 0;
        for (std::size_t i = 1; i < ends.size(); ++i) {
            const double gap = double(ends[i] - ends[i - 1]);
            f.maxLabelGapMs = std::max(f.maxLabelGapMs, gap);
            sum += gap;
        }
        f.meanLabelGapMs = sum / double(ends.size() - 1);
        const double span = double(ends.back() - ends.front() + msPerLabel);
        f.busyShare = double(ends.size()) * msPerLabel / span;
    }
    return f;
}

void BM_MergeToSimulator(benchmark::State& state)
{
    TRunWorld& w = World();
    const int rows = int(state.range(0));
    const int msPerLabel = int(state.range(1));
    const bool counter = state.range(2) != 0;
    const bool late = state.range(3) != 0;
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
    if (counter) {
        // A counter moves with the labels printed: each row waits for the last one's.
        TGraphText* count = AddText(doc, QStringLiteral("Zaehler"), 30, QString());
        count->SetDataFieldTyp(dftSerienummer);
        count->SetSerialNumberStart(QStringLiteral("1"));
        count->SetSerialNumberInc(1);
    }

    double msPerRow = 0;
    TMergeFigures figures;
    for (auto _ : state) {
        w.sim->SetModes([msPerLabel, late](printersim::TModes& m) {
            m.msPerLabel = msPerLabel;
            m.labelLateMinUs = late ? 200 : 0;
            m.labelLateMaxUs = late ? 400 : 0;
        });
        const TState before = w.sim->Snapshot();
        const TClock::time_point start = TClock::now();
        std::uint8_t status = 0;
        const int printed = doc.Print(nullptr, true, w.net->GetName(), 1, 1, 0, &status);
        const double wall = Ms(TClock::now() - start);
        if (printed != rows || status != 0 ||
            !w.sim->WaitFor([&](const TState& s) { return s.labelsPrinted >= before.labelsPrinted + rows; }, 10000)) {
            state.SkipWithError("the merge did not print every row");
            break;
        }
        msPerRow = wall / rows;
        figures = MergeFigures(w.sim->Snapshot(), before.events.size(), msPerLabel);
    }
    state.counters["ms_per_row"] = msPerRow;
    state.counters["max_label_gap_ms"] = figures.maxLabelGapMs;
    state.counters["mean_label_gap_ms"] = figures.meanLabelGapMs;
    state.counters["busy_share"] = figures.busyShare;
    state.counters["min_request_gap_ms"] = figures.minRequestGapMs;
    state.counters["max_outstanding"] = figures.maxOutstanding;
    state.counters["requests_per_label"] = figures.requestsPerLabel;
    state.SetLabel(std::to_string(rows) + " rows over TCP, " + std::to_string(msPerLabel) + " ms per label" +
                   (counter ? ", a counter" : "") + (late ? ", labels 0.2-0.4 ms late" : ""));
}
BENCHMARK(BM_MergeToSimulator)
    ->Args({100, 20, 0, 0})
    ->Args({200, 150, 0, 0})
    ->Args({100, 20, 1, 0})
    ->Args({100, 20, 1, 1})
    ->Args({100, 50, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
