// The list reports laid out and printed into a PDF (in memory, so the disk does not
// count; offscreen): a print
// list of 500 rows by 100 entries (20 blocks, 10,000 rows in the boxes) and a print
// history of 10,000 passes, each also with twice the data, so that the growth shows.
// Targets: the list within 2 s, the history within 3 s, twice the data at most 2.2
// times as long.
#include "data/Druckgeschichte.h"
#include "data/ReportDruckgeschichte.h"
#include "data/ReportDruckliste.h"
#include "platform/DateTime.h"

#include <QBuffer>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

int PrintIntoPdf(TrptHochBase& report, qint64& bytes)
{
    QByteArray pdf;
    pdf.reserve(32 << 20);
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        pages = report.Print(writer);
    }
    bytes = pdf.size();
    return pages;
}

// Builds the report of the data and prints it, once per iteration.
template <class Report, class Data>
void PrintReports(benchmark::State& state, const Data& data)
{
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        Report report(&data, QStringLiteral("benchmark.tv"));
        pages = PrintIntoPdf(report, bytes);
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = double(bytes) / (1 << 20);
}

void BM_PrintListReport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int entries = int(state.range(1));
    TStartwert table;
    table.SetDialogMode(true);
    for (int r = 0; r < rows; ++r) {
        const QString name = QStringLiteral("Feld %1").arg(r);
        table.AddZeile(name, r, TStartwertZeile::kField, false, nullptr);
        for (int e = 0; e < entries; ++e)
            table.AddValue(name, QStringLiteral("Wert %1/%2").arg(r).arg(e), e);
    }
    PrintReports<TrptDruckliste>(state, table);
}

void BM_HistoryReport(benchmark::State& state)
{
    const int passes = int(state.range(0));
    TDruckgeschichte history;
    for (int i = 0; i < passes; ++i) {
        TDruckgeschichteZeile pass;
        pass.SetTimestamp(EncodeDate(2024, 1 + i % 12, 1 + i % 28) + EncodeTime(i % 24, i % 60, 0, 0));
        pass.SetName(QStringLiteral("user%1").arg(i % 17));
        pass.SetItemsPrinted(i % 500);
        pass.SetCanceled(i % 13 == 0);
        if (i % 4 != 0) {
            pass.AddVariableData(QStringLiteral("Artikel"), QStringLiteral("A-%1").arg(i));
            pass.AddVariableData(QStringLiteral("Nummer"), QString::number(100000 + i));
        }
        history.Add(pass);
    }
    PrintReports<TrptDruckgeschichte>(state, history);
}

}  // namespace

BENCHMARK(BM_PrintListReport)->Args({500, 100})->Args({1000, 100})->ArgNames({"rows", "entries"})
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryReport)->Arg(10000)->Arg(20000)->ArgName("passes")->Unit(benchmark::kMillisecond)->Iterations(3);
