// Cost of one call of the formula function library, as the formula evaluator makes it.

#include <benchmark/benchmark.h>

#include "quorbex/Quorbex.h"

namespace {

void CalculateAdd(benchmark::State& state)
{
    // Both strings live outside the loop so that their buffers can be reused; the braced argument
    // list is built anew in each iteration and counts in the time.
    std::string result, error;
    for (auto _ : state) {
        Calc_Calculate("ADD", {"1234.5", "0.25"}, result, error);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CalculateAdd);

void CalculateLPad(benchmark::State& state)
{
    std::string result, error;
    for (auto _ : state) {
        Calc_Calculate("LPAD", {"4711", "0", "10"}, result, error);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CalculateLPad);

void CalculateChecksumI25(benchmark::State& state)
{
    std::string result, error;
    for (auto _ : state) {
        Calc_Calculate("CHECKSUM_I25", {"400638133393"}, result, error);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CalculateChecksumI25);

void CalculateHalvikSerialnumber(benchmark::State& state)
{
    std::string result, error;
    for (auto _ : state) {
        Calc_Calculate("HALVIK_SERIALNUMBER", {"123456", "0000000001"}, result, error);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CalculateHalvikSerialnumber);

// Text to number and back; the argument picks the text.
void String2LdLd2StringRoundTrip(benchmark::State& state)
{
    // The benchmark argument indexes this array unchecked, so the DenseRange below must change
    // with the number of texts.
    static const char* const texts[] = {"1234.5", "0.3333333333333333", "9999999999999999", "1.2345678901234567890123"};
    const std::string text = texts[state.range(0)];
    // Without the label the report would tell the runs apart only by their index.
    state.SetLabel(text);
    long double value = 0;
    std::string error, back;
    for (auto _ : state) {
        // The number read here is the input of the way back, so one iteration times both
        // conversions.
        Calc_String2Ld(text, value, error);
        Calc_Ld2String(value, back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(String2LdLd2StringRoundTrip)->DenseRange(0, 3);

void Ld2StringOfAQuotient(benchmark::State& state)
{
    // The L suffixes make this a long double division; plain literals would round the quotient to
    // double first.
    const long double value = 2.0L / 3.0L;
    std::string text;
    for (auto _ : state) {
        Calc_Ld2String(value, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Ld2StringOfAQuotient);

}  // namespace

// Supplies main, which runs what the BENCHMARK lines above have registered.
BENCHMARK_MAIN();
