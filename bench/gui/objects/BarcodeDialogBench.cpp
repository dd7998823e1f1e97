// The barcode dialog on a barcode of the 1,000-object benchmark label: opening and
// closing it; one keystroke in the data edit until the size display is updated (Data
// Matrix with 500 and 3,000 digits, Aztec with 3,000 characters of text); and for Aztec
// data that alternates binary and text bytes, one computation of the size against a
// burst of 20 keystrokes delivered at once, which the dialog measures once.

#include "bench/document/BenchLabel.h"

#include "barcode/GraphBarcode.h"
#include "gui/objects/BarcodeDialog.h"
#include "gui/objects/SwitchCodeEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr TBarcodeType kAztec = 2;
constexpr TBarcodeType kDataMatrix = 10;

struct TBarcodeBench {
    bench::TBenchServices services;
    bench::TBenchLabel label{1000};

    TGraphBarcode* Barcode()
    {
        for (int i = 0; i < label.doc.GetObjectCount(); ++i)
            if (auto* barcode = dynamic_cast<TGraphBarcode*>(label.doc.GetObject(i)))
                return barcode;
        throw std::runtime_error("no barcode in the benchmark label");
    }
};

TBarcodeBench& Bench()
{
    static TBarcodeBench bench;
    return bench;
}

// count characters repeating the pattern.
QString Repeat(const QString& pattern, int count)
{
    QString text;
    while (text.size() < count)
        text += pattern;
    return text.left(count);
}

// The dialog shown on the benchmark barcode with the symbology and fixed data, its size
// display current.
struct TOpenDialog {
    TOpenDialog(TBarcodeType type, const QString& data) : form(nullptr, Bench().Barcode())
    {
        form.show();
        form.cboTyp->setCurrentIndex(int(type) - 1);
        form.Content()->rbFesterWert->setChecked(true);
        form.edtDaten->setText(data);
        form.edtDaten->end(false);
        QApplication::processEvents();
    }
    ~TOpenDialog() { form.reject(); }
    TfrmBarcode form;
};

// A character typed at the end and taken back, alternately.
void Keystroke(TSwitchCodeEdit* edit, bool& typed, const QString& character)
{
    if (typed)
        edit->backspace();
    else
        edit->insert(character);
    typed = !typed;
}

void TypeAndShow(benchmark::State& state, TBarcodeType type, const QString& data)
{
    TOpenDialog open(type, data);
    bool typed = false;
    for (auto _ : state) {
        Keystroke(open.form.edtDaten, typed, QStringLiteral("1"));
        QApplication::processEvents();
        if (open.form.IsSymbolSizePending()) {
            state.SkipWithError("the size display was not updated");
            break;
        }
    }
}

// Text bytes with binary ones between them: the Aztec search's slowest case.
QString AlternatingBinaryAndText(int count) { return Repeat(QStringLiteral("a") + QChar(0xE4), count); }

}  // namespace

// Construct (symbology page, content pages, copy of the content), show, one event
// round, close.
static void BM_BarcodeDialogOpenAndClose(benchmark::State& state)
{
    TGraphBarcode* barcode = Bench().Barcode();
    for (auto _ : state) {
        TfrmBarcode form(nullptr, barcode);
        form.show();
        QApplication::processEvents();
        form.reject();
    }
}
BENCHMARK(BM_BarcodeDialogOpenAndClose)->Unit(benchmark::kMillisecond);

static void BM_BarcodeDialogKeystrokeDataMatrix(benchmark::State& state)
{
    TypeAndShow(state, kDataMatrix, Repeat(QStringLiteral("0123456789"), int(state.range(0))));
}
BENCHMARK(BM_BarcodeDialogKeystrokeDataMatrix)->Arg(500)->Arg(3000)->Unit(benchmark::kMillisecond);

static void BM_BarcodeDialogKeystrokeAztecText(benchmark::State& state)
{
    TypeAndShow(state, kAztec, Repeat(QStringLiteral("ARTIKEL NUMMER 0815 "), int(state.range(0))));
}
BENCHMARK(BM_BarcodeDialogKeystrokeAztecText)->Arg(3000)->Unit(benchmark::kMillisecond);

// One computation of the size: a keystroke and the update run at once.
static void BM_BarcodeDialogAztecAlternatingComputation(benchmark::State& state)
{
    TOpenDialog open(kAztec, AlternatingBinaryAndText(int(state.range(0))));
    bool typed = false;
    for (auto _ : state) {
        Keystroke(open.form.edtDaten, typed, QStringLiteral("a"));
        open.form.UpdateSymbolSize();
    }
}
BENCHMARK(BM_BarcodeDialogAztecAlternatingComputation)->Arg(1500)->Unit(benchmark::kMillisecond);

// 20 keystrokes delivered before the event loop is idle (typed, then taken back in the
// next iteration): one computation each time, not 20.
static void BM_BarcodeDialogAztecAlternatingBurstOf20(benchmark::State& state)
{
    TOpenDialog open(kAztec, AlternatingBinaryAndText(int(state.range(0))));
    bool typed = false;
    for (auto _ : state) {
        for (int key = 0; key < 20; ++key) {
            if (typed)
                open.form.edtDaten->backspace();
            else
                open.form.edtDaten->insert(key % 2 ? QStringLiteral("a") : QString(QChar(0xE4)));
        }
        typed = !typed;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BarcodeDialogAztecAlternatingBurstOf20)->Arg(1500)->Unit(benchmark::kMillisecond);
