// The text dialog on a text of the 1,000-object benchmark label: opening and closing
// it, one keystroke in the data memo (the text block re-measured) with 10 and 100
// lines, and a font change with a three-line text.

#include "bench/document/BenchLabel.h"

#include "gui/objects/ContentSourcePages.h"
#include "gui/objects/TextDialog.h"
#include "gui/widgets/FontComboBox.h"
#include "model/GraphText.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

struct TTextBench {
    bench::TBenchServices services;
    bench::TBenchLabel label{1000};

    TGraphText* Text()
    {
        for (int i = 0; i < label.doc.GetObjectCount(); ++i)
            if (auto* text = dynamic_cast<TGraphText*>(label.doc.GetObject(i)))
                return text;
        throw std::runtime_error("no text in the benchmark label");
    }
};

TTextBench& Bench()
{
    static TTextBench bench;
    return bench;
}

QString Lines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Line %1 of the text, Artikel %2").arg(i + 1).arg(1000 + i * 7);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Construct (font list, copy of the object, three pages), show, one event round, close.
static void BM_TextDialogOpenAndClose(benchmark::State& state)
{
    TGraphText* text = Bench().Text();
    for (auto _ : state) {
        TfrmText form(nullptr, text, -1);
        form.show();
        QApplication::processEvents();
        form.reject();
    }
}
BENCHMARK(BM_TextDialogOpenAndClose)->Unit(benchmark::kMillisecond);

// One character typed at the end of the memo and taken back, alternately: each is a
// change of the text and a measuring of every line.
static void BM_TextDialogKeystroke(benchmark::State& state)
{
    TfrmText form(nullptr, Bench().Text(), 1);
    form.show();
    QApplication::processEvents();
    auto* memo = qobject_cast<QPlainTextEdit*>(form.Content()->edtDaten);
    memo->setPlainText(Lines(int(state.range(0))));
    memo->moveCursor(QTextCursor::End);
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            memo->textCursor().deletePreviousChar();
        else
            memo->insertPlainText(QStringLiteral("x"));
        typed = !typed;
    }
    form.reject();
}
BENCHMARK(BM_TextDialogKeystroke)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Another font chosen in the list: screen font and scalable printer font in turn.
static void BM_TextDialogFontChange(benchmark::State& state)
{
    TfrmText form(nullptr, Bench().Text(), -1);
    form.show();
    QApplication::processEvents();
    form.Content()->SetDataText(Lines(3));
    const int fonts[2] = {form.cboSchriftart->findText(QStringLiteral("$ZebraFont0$")),
                          form.cboSchriftart->findText(QStringLiteral("DejaVu Sans"))};
    if (fonts[0] < 0 || fonts[1] < 0) {
        state.SkipWithError("font not in the list");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        form.cboSchriftart->setCurrentIndex(fonts[next]);
        next = 1 - next;
    }
    form.reject();
}
BENCHMARK(BM_TextDialogFontChange)->Unit(benchmark::kMillisecond);
