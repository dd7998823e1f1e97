// The print run to an output file (set by a test print dialog):
//  - a label of 3 formulas, a counter and a field fed per label from a print list, as
//    database values are: the time per label through TEtikette::Print, and the build of
//    one label's format alone (goal: at most 1 ms per label);
//  - a merge print of a label of 2 texts and a Code 128 barcode over 1,000 and 10,000
//    rows: the wall time of the 10,000 rows (goal: under 1 s) and the peak memory the
//    run adds, which should grow only by the print list and the history (at most
//    2 KiB per row: the job holds one row at a time);
//  - the same merge over 10,000, 20,000 and 40,000 rows with a temporary folder that
//    takes nothing, so that the print history beyond its bound stays in memory: the
//    time per row must stay the same (a merge stays linear), and the peak memory a
//    row adds.
// The times are taken in this process; each peak in a process of its own
// (bench_merge_peak), as memory an earlier merge here freed would be reused unseen.

#include "BenchLabel.h"
#include "MergeRun.h"

#include "barcode/GraphBarcode.h"
#include "core/ZwEinstellungen.h"
#include "document/PrintJobBuilder.h"
#include "model/GraphText.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

using bench::AddText;
using bench::MakeList;
using bench::MergePrint;
using bench::TFilePrintSetup;
using bench::TMergeResult;

// The formula label: the field "Item" fed by the list, the counter "SN" and three
// formulas reading them.
void BuildFormulaLabel(TEtikette& doc)
{
    AddText(doc, QStringLiteral("Item"), dftDialogeingabe, QStringLiteral("start"), 2.0);
    AddText(doc, QStringLiteral("SN"), dftSerienummer, QStringLiteral("000001"), 7.0);
    AddText(doc, QStringLiteral("F1"), dftFormel, QStringLiteral("CONCAT(FIELD(\"Item\"), \"/\", FIELD(\"SN\"))"), 12.0);
    AddText(doc, QStringLiteral("F2"), dftFormel, QStringLiteral("LEFT(FIELD(\"F1\"), 8)"), 17.0);
    AddText(doc, QStringLiteral("F3"), dftFormel, QStringLiteral("CONCAT(FIELD(\"F2\"), \"-\", FIELD(\"Item\"))"), 22.0);
}

void BM_PrintRunPerLabel(benchmark::State& state)
{
    TFilePrintSetup setup;
    TEtikette doc;
    BuildFormulaLabel(doc);
    const int labels = int(state.range(0));
    TStartwert list = MakeList({QStringLiteral("Item")}, labels);
    for (auto _ : state) {
        std::uint8_t status = 0;
        if (doc.Print(&list, false, QString(), 1, 1, 0, &status) != labels || status != 0)
            throw std::runtime_error("the print run did not print every label");
        // The history grows by one entry per label; it is not what is measured.
        state.PauseTiming();
        doc.GetDruckgeschichte().Clear();
        state.ResumeTiming();
    }
    state.counters["per_label"] =
        benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintRunPerLabel)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BuildOneFormulaLabel(benchmark::State& state)
{
    TFilePrintSetup setup;
    TEtikette doc;
    BuildFormulaLabel(doc);
    TStartwert list = MakeList({QStringLiteral("Item")}, 100);
    TPrintJobDescription description(&doc);
    description.SetPrinter(&setup.Printer());
    description.SetNumLabels(1);
    description.SetNumCopies(1);
    description.SetSinglePrintJobs(true);
    TPrintJob job(&doc, description);
    int entry = 0;
    for (auto _ : state) {
        doc.ApplyStartwerte(list, entry);
        entry = (entry + 1) % 100;
        TPrintJobBuilder(doc, job, setup.Printer()).BuildLabels(1, 1, true);
        job.Clear();
    }
}
BENCHMARK(BM_BuildOneFormulaLabel)->Unit(benchmark::kMicrosecond);

// The peak memory one merge of rows adds, measured in a process of its own
// (bench_merge_peak), whose heap holds nothing an earlier merge freed; "no-temp" runs it
// with a temporary folder that takes nothing. -1 when the process failed.
long long ChildMergePeak(int rows, bool withoutTemporaryFolder)
{
    QStringList arguments{QString::number(rows)};
    if (withoutTemporaryFolder)
        arguments << QStringLiteral("no-temp");
    QProcess child;
    child.start(QStringLiteral(TV_MERGE_PEAK_PATH), arguments);
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const long long growth = child.readAllStandardOutput().trimmed().split(' ').value(1).toLongLong(&ok);
    return ok ? growth : -1;
}

void BM_MergePrint(benchmark::State& state)
{
    TMergeResult large;
    long long peak1000 = -1, peak10000 = -1;
    for (auto _ : state) {
        // The first run of the process meets the one-time costs (fonts, tables).
        MergePrint(100);
        large = MergePrint(10000);
        state.PauseTiming();
        peak1000 = ChildMergePeak(1000, false);
        peak10000 = ChildMergePeak(10000, false);
        state.ResumeTiming();
    }
    if (peak1000 < 0 || peak10000 < 0) {
        state.SkipWithError("bench_merge_peak failed");
        return;
    }
    state.counters["s_10000_rows"] = large.seconds;
    state.counters["peak_KiB_1000"] = double(peak1000) / 1024.0;
    state.counters["peak_KiB_10000"] = double(peak10000) / 1024.0;
    state.counters["bytes_per_extra_row"] = double(peak10000 - peak1000) / 9000.0;
}
BENCHMARK(BM_MergePrint)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MergeWithoutTemporaryFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path() + QStringLiteral("/missing")));
    TMergeResult r10, r20, r40;
    for (auto _ : state) {
        MergePrint(100);
        r10 = MergePrint(10000);
        r20 = MergePrint(20000);
        r40 = MergePrint(40000);
    }
    if (hadTemp)
        qputenv("TMPDIR", temp);
    else
        qunsetenv("TMPDIR");
    const long long p10 = ChildMergePeak(10000, true), p20 = ChildMergePeak(20000, true),
                    p40 = ChildMergePeak(40000, true);
    if (p10 < 0 || p20 < 0 || p40 < 0) {
        state.SkipWithError("bench_merge_peak failed");
        return;
    }
    state.counters["s_10000_rows"] = r10.seconds;
    state.counters["s_20000_rows"] = r20.seconds;
    state.counters["s_40000_rows"] = r40.seconds;
    state.counters["us_per_row_10000"] = r10.seconds / 10000 * 1e6;
    state.counters["us_per_row_20000"] = r20.seconds / 20000 * 1e6;
    state.counters["us_per_row_40000"] = r40.seconds / 40000 * 1e6;
    // What a row adds to the peak: its print-list row and its print-history entry, which
    // here stays in memory beyond the bound too.
    state.counters["peak_KiB_10000"] = double(p10) / 1024.0;
    state.counters["peak_KiB_20000"] = double(p20) / 1024.0;
    state.counters["peak_KiB_40000"] = double(p40) / 1024.0;
    state.counters["bytes_per_extra_row"] = double(p40 - p10) / 30000.0;
}
BENCHMARK(BM_MergeWithoutTemporaryFolder)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
