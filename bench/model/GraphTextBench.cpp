// Refitting a text object after its text changed: the label window does it on every
// key press while a text is typed in, so it must stay well below a frame.
#include "document/Etikette.h"
#include "model/GraphText.h"


#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Two texts in turn, so that every iteration measures a changed text.
void RefitAfterTyping(benchmark::State& state, const QString& font)
{
    TEtikette doc;
    TGraphText text(&doc);
    text.StoreFontName(font);
    text.StoreFontSize(4.0);
    text.StoreFontSizeX(4.0);
    const int lines = int(state.range(0));
    QString a, b;
    for (int i = 0; i < lines; ++i) {
        if (i) {
            a += QLatin1Char('\n');
            b += QLatin1Char('\n');
        }
        a += QStringLiteral("Artikel 4711-%1 Charge").arg(i);
        b += QStringLiteral("Artikel 4711-%1 Charge X").arg(i);
    }
    text.SetData(a);  // the font's glyph ratios are measured once, before timing
    bool flip = false;
    for (auto _ : state) {
        text.SetData(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(text.GetWidth());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RefitScreenFont(benchmark::State& state) { RefitAfterTyping(state, QStringLiteral("Arial")); }
void BM_RefitScalablePrinterFont(benchmark::State& state) { RefitAfterTyping(state, QStringLiteral("$ZebraFont0$")); }
void BM_RefitBitmapPrinterFont(benchmark::State& state) { RefitAfterTyping(state, QStringLiteral("$ZebraFontD$")); }

BENCHMARK(BM_RefitScreenFont)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefitScalablePrinterFont)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefitBitmapPrinterFont)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
