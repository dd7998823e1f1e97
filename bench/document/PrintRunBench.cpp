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

#include "BenchLabel.h"

#include "barcode/GraphBarcode.h"
#include "core/ZwEinstellungen.h"
#include "document/PrintJobBuilder.h"
#include "model/GraphText.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include "bench/common/ResidentMemory.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

// A printer and the print dialog that confirms every run with an output file.
class TFilePrintSetup {
public:
    TFilePrintSetup()
    {
        m_services.UseSettings()->SetDialogVorDruck(false);
        m_printer.SetName(QStringLiteral("Bench"));
        m_printer.SetModel(QStringLiteral("Bench"));
        m_printer.SetDpi(300);
        m_printer.SetWidth(104);
        m_printer.SetPort(QStringLiteral("LPT1"));
        m_file = m_dir.path() + QStringLiteral("/run.zpl");
        TPrintDialogTable table;
        table.ShowDruckenDialog = [this](TEtikette*, TPrintJobDescription* d, bool, bool, bool) {
            d->SetPrinter(&m_printer);
            d->SetFileName(m_file);
            d->SetNumLabels(1);
            d->SetNumCopies(1);
            return 1;
        };
        SetPrintDialogTable(table);
    }
    ~TFilePrintSetup() { SetPrintDialogTable({}); }
    TZwPrinter& Printer() { return m_printer; }

private:
    bench::TBenchServices m_services;
    QTemporaryDir m_dir;
    TZwPrinter m_printer;
    QString m_file;
};

TGraphText* AddText(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data, double y)
{
    TGraphText* text = doc.AddTextObject();
    text->SetName(name);
    text->StoreFontName(QStringLiteral("$ZebraFont0$"));
    text->StoreFontSize(3.0);
    text->StoreFontSizeX(3.0);
    text->SetXPos(2.0);
    text->SetYPos(y);
    text->SetWidth(60.0);
    text->SetHeight(4.0);
    text->SetDataFieldTyp(type);
    if (type == dftSerienummer)
        text->SetSerialNumberStart(data);
    else
        text->TDataField::SetData(data);
    if (type == dftFormel)
        text->ParseNode().SetFormula(data);
    return text;
}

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

// One entry per label: the fields' values and a count row of 1.
TStartwert MakeList(const QStringList& fields, int rows)
{
    TStartwert list;
    list.SetDialogMode(true);
    for (const QString& field : fields)
        list.AddZeile(field, 0, TStartwertZeile::kField, false, nullptr);
    list.AddZeile(QStringLiteral("Anzahl"), 0, TStartwertZeile::kLabels, true, nullptr);
    for (int r = 0; r < rows; ++r) {
        for (const QString& field : fields)
            list.AddValue(field, QStringLiteral("%1-%2").arg(field).arg(r, 6, 10, QLatin1Char('0')), r);
        list.AddValue(QStringLiteral("Anzahl"), QStringLiteral("1"), r);
    }
    return list;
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

using tvbench::ResetPeak;
using tvbench::StatusBytes;

struct TMergeResult {
    double seconds = 0.0;
    long long peakGrowth = 0;
};

// A label of 2 texts and a Code 128 barcode fed from a print list of rows: the time of
// its merge print and the peak memory it adds.
TMergeResult MergePrint(int rows)
{
    TFilePrintSetup setup;
    TEtikette doc;
    AddText(doc, QStringLiteral("Name"), dftDialogeingabe, QString(), 2.0);
    AddText(doc, QStringLiteral("Place"), dftDialogeingabe, QString(), 7.0);
    TGraphBarcode* barcode = doc.AddBarcodeObject();
    barcode->SetName(QStringLiteral("Code"));
    barcode->SetBarcodeType(6);  // Code 128
    barcode->SetDataFieldTyp(dftDialogeingabe);
    barcode->SetXPos(2.0);
    barcode->SetYPos(14.0);
    barcode->SetHeight(10.0);
    barcode->SetData(QStringLiteral("0"));
    TStartwert list = MakeList({QStringLiteral("Name"), QStringLiteral("Place"), QStringLiteral("Code")}, rows);
    ResetPeak();
    const long long before = StatusBytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    if (doc.Print(&list, false, QString(), 1, 1, 0) != rows)
        throw std::runtime_error("the merge print did not print every row");
    TMergeResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakGrowth = StatusBytes("VmHWM:") - before;
    return result;
}

void BM_MergePrint(benchmark::State& state)
{
    TMergeResult small, large;
    for (auto _ : state) {
        // The first run of the process meets the one-time costs (fonts, tables).
        MergePrint(100);
        small = MergePrint(1000);
        large = MergePrint(10000);
    }
    state.counters["s_10000_rows"] = large.seconds;
    state.counters["peak_KiB_1000"] = double(small.peakGrowth) / 1024.0;
    state.counters["peak_KiB_10000"] = double(large.peakGrowth) / 1024.0;
    state.counters["bytes_per_extra_row"] = double(large.peakGrowth - small.peakGrowth) / 9000.0;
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
    state.counters["s_10000_rows"] = r10.seconds;
    state.counters["s_20000_rows"] = r20.seconds;
    state.counters["s_40000_rows"] = r40.seconds;
    state.counters["us_per_row_10000"] = r10.seconds / 10000 * 1e6;
    state.counters["us_per_row_20000"] = r20.seconds / 20000 * 1e6;
    state.counters["us_per_row_40000"] = r40.seconds / 40000 * 1e6;
    // What a row adds to the peak: its print-list row and its print-history entry, which
    // here stays in memory beyond the bound too.
    state.counters["peak_KiB_10000"] = double(r10.peakGrowth) / 1024.0;
    state.counters["peak_KiB_20000"] = double(r20.peakGrowth) / 1024.0;
    state.counters["peak_KiB_40000"] = double(r40.peakGrowth) / 1024.0;
    state.counters["bytes_per_extra_row"] = double(r40.peakGrowth - r10.peakGrowth) / 30000.0;
}
BENCHMARK(BM_MergeWithoutTemporaryFolder)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
