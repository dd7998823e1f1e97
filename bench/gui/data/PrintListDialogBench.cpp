// The start values and print list dialog offscreen: opening a print list of 300 rows
// and 500 series, OK storing it back into the table, and pasting 5,000 lines of 20
// cells from the clipboard (rotated, so that every line becomes a series).

#include "data/Startwert.h"
#include "document/Etikette.h"
#include "gui/data/StartwerteDruckliste.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

// fieldRows rows of values plus the labels and copies rows, entries series.
TStartwert BigList(int fieldRows, int entries)
{
    TStartwert table;
    table.SetDialogMode(true);
    QStringList names;
    // The names are kept because AddValue below finds its row by the same string; r = 7 gives
    // "Field007".
    for (int r = 0; r < fieldRows; ++r) {
        names << QStringLiteral("Field%1").arg(r, 3, 10, QLatin1Char('0'));
        table.AddZeile(names.back(), r, 0, false, nullptr);
    }
    table.AddZeile(QStringLiteral("Count"), 0, 1, false, nullptr);
    table.AddZeile(QStringLiteral("Copies"), 0, 2, false, nullptr);
    // Series e takes one value in each row, Count and Copies included, so 298 field rows and 500
    // series make 300 * 500 = 150,000 AddValue calls. With entries = 0 the table has rows but no
    // values.
    for (int e = 0; e < entries; ++e) {
        for (int r = 0; r < fieldRows; ++r)
            table.AddValue(names[r], QStringLiteral("V%1-%2").arg(r).arg(e), e);
        table.AddValue(QStringLiteral("Count"), QStringLiteral("1"), e);
        table.AddValue(QStringLiteral("Copies"), QStringLiteral("2"), e);
    }
    return table;
}

void BM_OpenPrintList300x500(benchmark::State& state)
{
    TEtikette document;
    // 298 field rows plus Count and Copies make the 300 rows of the name.
    TStartwert table = BigList(298, 500);
    for (auto _ : state) {
        TfrmStartwerteDruckliste form(nullptr, &table, &document);
        form.show();
        // show() leaves events queued; handling them here puts them into the measured time, as is
        // the form's destruction at the end of each round.
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.isVisible());
    }
}
BENCHMARK(BM_OpenPrintList300x500)->Unit(benchmark::kMillisecond);

void BM_OkStoresPrintList300x500(benchmark::State& state)
{
    TEtikette document;
    const TStartwert source = BigList(298, 500);
    for (auto _ : state) {
        state.PauseTiming();
        // OK writes into the table, so each round starts from a fresh copy, made while the clock
        // is stopped.
        TStartwert table = source;
        auto form = std::make_unique<TfrmStartwerteDruckliste>(nullptr, &table, &document);
        state.ResumeTiming();
        form->cmdOkClick();
        benchmark::DoNotOptimize(table.GetDialogMode());
        state.PauseTiming();
        // The form is destroyed explicitly so that this falls in the pause, and before the table
        // it points to goes out of scope.
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OkStoresPrintList300x500)->Unit(benchmark::kMillisecond);

void BM_Paste5000LinesOf20Cells(benchmark::State& state)
{
    TEtikette document;
    QStringList lines;
    for (int line = 0; line < 5000; ++line) {
        QStringList cells;
        for (int c = 0; c < 20; ++c)
            cells << QStringLiteral("L%1C%2").arg(line).arg(c);
        lines << cells.join(QLatin1Char('\t'));
    }
    // The clipboard is filled once, before the loop: tabs part the cells, CR LF the lines, with
    // none after the last.
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
    for (auto _ : state) {
        state.PauseTiming();
        // Each round pastes into a new table without series, so nothing piles up from earlier
        // rounds.
        TStartwert table = BigList(20, 0);
        auto form = std::make_unique<TfrmStartwerteDruckliste>(nullptr, &table, &document);
        state.ResumeTiming();
        form->cmdGedrehtEinfuegenClick();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste5000LinesOf20Cells)->Unit(benchmark::kMillisecond);

}  // namespace
