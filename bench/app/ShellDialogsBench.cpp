// The program shell's dialogs from construction to their first paint (the font list
// filled from a font database that is loaded already), the unlock-password verifier, the
// random boxes of the test form and the splash window.

#include "../document/BenchLabel.h"

#include "app/AboutDialog.h"
#include "app/EinstellungenDialog.h"
#include "app/Splash.h"
#include "app/UnlockPassword.h"
#include "app/VorgabewerteDialog.h"
#include "app/ZoomfaktorDialog.h"
#include "document/Etikette.h"
#include "model/ZebraFonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

bench::TBenchServices& BenchServices()
{
    static bench::TBenchServices services;
    services.UseSettings();
    return services;
}

// Builds the form, shows it, lets it paint once, closes it.
template <class Form, class... Args>
void OpenOnce(Args&... args)
{
    Form form(args...);
    form.show();
    QApplication::processEvents();
    form.close();
}

}  // namespace

static void BM_EinstellungenDialogOpen(benchmark::State& state)
{
    TZwEinstellungen& settings = *BenchServices().GetEinstellungen();
    ScreenFonts()->Fonts();  // the font database is loaded once per run
    OpenOnce<TfrmEinstellungen>(settings);
    for (auto _ : state)
        OpenOnce<TfrmEinstellungen>(settings);
}
BENCHMARK(BM_EinstellungenDialogOpen)->Unit(benchmark::kMillisecond);

static void BM_VorgabewerteDialogOpen(benchmark::State& state)
{
    TZwEinstellungen& settings = *BenchServices().GetEinstellungen();
    OpenOnce<TfrmVorgabewerte>(settings);
    for (auto _ : state)
        OpenOnce<TfrmVorgabewerte>(settings);
}
BENCHMARK(BM_VorgabewerteDialogOpen)->Unit(benchmark::kMillisecond);

// The two small dialogs, built without a label window.
template <class Form>
static void BM_SmallDialogOpen(benchmark::State& state)
{
    BenchServices();
    OpenOnce<Form>();
    for (auto _ : state)
        OpenOnce<Form>();
}
BENCHMARK_TEMPLATE(BM_SmallDialogOpen, TfrmAbout)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SmallDialogOpen, TfrmZoomfaktor)->Unit(benchmark::kMillisecond);

// Slow on purpose: the cost of guessing.
static void BM_UnlockVerifierMake(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeUnlockPwdVerifier(QStringLiteral("Kennwort 4711")));
}
BENCHMARK(BM_UnlockVerifierMake)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_UnlockVerifierCheck(benchmark::State& state)
{
    const QString verifier = MakeUnlockPwdVerifier(QStringLiteral("Kennwort 4711"));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckUnlockPwd(QStringLiteral("Kennwort 4712"), verifier));
}
BENCHMARK(BM_UnlockVerifierCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

// A snapshot before every tenth box copies the whole list: the time grows with the
// square of the count.
static void BM_AddRandomBoxes(benchmark::State& state)
{
    BenchServices();
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<TEtikette>();
        state.ResumeTiming();
        document->AddRandomBoxes(int(state.range(0)));
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRandomBoxes)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// What the splash adds to the start: made, shown over the main window and painted.
static void BM_SplashShow(benchmark::State& state)
{
    QWidget mainWindow;
    mainWindow.resize(952, 715);
    ShowSplash(&mainWindow);  // the picture's resources registered once
    DestroySplash();
    for (auto _ : state) {
        ShowSplash(&mainWindow);
        DestroySplash();
    }
}
BENCHMARK(BM_SplashShow)->Unit(benchmark::kMillisecond);
