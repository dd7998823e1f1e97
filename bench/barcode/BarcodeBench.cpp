// What a print run does per barcode and label: the value is set, checked against the
// symbology's characters and lengths, the symbol measured and its printer field
// written. One iteration handles 10,000 distinct values. And the module-width search
// the design view runs on every drag step.
#include "barcode/BarcodeBase.h"
#include "barcode/GraphBarcode.h"
#include "document/Etikette.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include <benchmark/benchmark.h>

#include <bitset>
#include <cstdint>
#include <vector>

namespace {

constexpr int kValues = 10000;

// Letters mixed with digit runs, as article and lot numbers are.
std::vector<QString> MixedValues()
{
    std::vector<QString> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i)
        values.push_back(QStringLiteral("ART%1-LOT%2x").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0')).arg(i % 97));
    return values;
}

// Twelve digits.
std::vector<QString> Ean13Values()
{
    std::vector<QString> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i)
        values.push_back(QStringLiteral("4006%1").arg(i * 104729LL % 100000000LL, 8, 10, QLatin1Char('0')));
    return values;
}

// 20 to 40 characters of letters, digits, blanks and punctuation, each value another:
// the square symbologies' caches never help.
std::vector<QString> MixedTexts()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -./:,+";
    std::vector<QString> values;
    values.reserve(kValues);
    std::uint32_t state = 12345;
    for (int i = 0; i < kValues; ++i) {
        QString value = QString::number(i) + QLatin1Char(' ');
        const int length = 20 + i % 21;
        while (value.size() < length) {
            state = state * 1664525u + 1013904223u;
            value += QLatin1Char(kChars[(state >> 16) % (sizeof kChars - 1)]);
        }
        values.push_back(value);
    }
    return values;
}

void ValidateSizePrint(benchmark::State& state, TBarcodeType code, const std::vector<QString>& values)
{
    TEtikette doc;
    TGraphBarcode barcode(&doc);
    barcode.SetBarcodeType(code);
    barcode.SetWidth(40);
    barcode.SetHeight(20);
    TBarcodeBase* info = barcode.GetBarcodeInfo();
    // The accepted characters as a set, made once as the print run's check would.
    const QString validChars = info->GetValidChars();
    std::bitset<65536> valid;
    for (const QChar c : validChars)
        valid.set(c.unicode());
    TZwPrinter printer;
    printer.SetDpi(300);
    TPrintJobDescription description;
    // One job for the whole run, a label format per 10,000 values: the job keeps every
    // line, as a print run of that many labels does.
    TPrintJob job(&doc, description);
    long long accepted = 0;
    for (auto _ : state) {
        job.BeginItem();
        for (const QString& value : values) {
            barcode.TDataField::SetData(value);
            bool ok = true;
            if (!validChars.isEmpty())
                for (const QChar c : value)
                    ok = ok && valid.test(c.unicode());
            int min = 0, max = 0;
            const int n = int(value.size());
            const bool inFirst = !info->GetDataLength(min, max) || (n >= min && (max < 0 || n <= max));
            const bool inSecond = info->GetDataLength2(min, max) && n >= min && (max < 0 || n <= max);
            ok = ok && (inFirst || inSecond);
            double length = 0, height = 0;
            info->CalcSymbolSize(0, 0.0, QString(), length, height);
            barcode.WriteZpl(&job, &printer, 1);
            accepted += ok;
            benchmark::DoNotOptimize(length);
        }
    }
    benchmark::DoNotOptimize(job.GetItemCount());
    benchmark::DoNotOptimize(accepted);
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_Code128Automatic(benchmark::State& state) { ValidateSizePrint(state, 6, MixedValues()); }
void BM_Ean13(benchmark::State& state) { ValidateSizePrint(state, 12, Ean13Values()); }
void BM_DataMatrix(benchmark::State& state) { ValidateSizePrint(state, 10, MixedTexts()); }
void BM_Aztec(benchmark::State& state) { ValidateSizePrint(state, 2, MixedTexts()); }

BENCHMARK(BM_Code128Automatic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ean13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aztec)->Unit(benchmark::kMillisecond);

// One search of a drag step: the nearest symbol to a length that changes every step.
void FitSearch(benchmark::State& state, TBarcodeType code, const QString& data, double from, double to)
{
    TEtikette doc;
    TGraphBarcode barcode(&doc);
    barcode.SetBarcodeType(code);
    barcode.TDataField::SetData(data);
    double length = from;
    for (auto _ : state) {
        int moduleWidth = 0;
        double ratio = 0.0;
        barcode.FitModuleWidthAndRatio(0.0, length, moduleWidth, ratio, 3, 2.0, true, QString());
        benchmark::DoNotOptimize(moduleWidth);
        length = length < to ? length + 0.25 : from;
    }
}

// 50 module widths x 11 ratios.
void BM_FitCode39(benchmark::State& state) { FitSearch(state, 4, QStringLiteral("ART-4711"), 10, 200); }
// 200 module widths, one ratio, one estimate for the unchanged text.
void BM_FitDataMatrix(benchmark::State& state)
{
    FitSearch(state, 10, QStringLiteral("Lot 2024-0815 / Art. 4711"), 5, 100);
}

BENCHMARK(BM_FitCode39)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitDataMatrix)->Unit(benchmark::kMicrosecond);

}  // namespace
