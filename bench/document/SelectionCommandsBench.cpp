// The selection commands, creating with a design tool and quick input on large labels:
// paste, cut, delete and align of a thousand objects, renaming on two thousand, one box
// drawn with its dialog accepted, one step of quick input. Each command is measured as
// a hidden automation server runs it (no painting), and paste and the tool also with
// the repaint of a shown window, which is the same for every command.
#include "BenchLabel.h"

#include "document/ObjectClipboard.h"
#include "model/DataField.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

namespace {

class TToolServices : public bench::TBenchServices {
public:
    int GetTool() const override { return tool; }
    int tool = 0;
};

// Selects every user object (Ctrl+A) and copies them.
void SelectAllAndCopy(TEtikette& doc)
{
    doc.KeyPress(1, 0, 0, 0, 0, kAreaLabel);
    doc.Copy();
}

void BM_PasteThousandIntoThousand(benchmark::State& state)
{
    TToolServices services;
    services.shown = state.range(0) != 0;
    bench::TBenchLabel label(1000);
    TEtikette& doc = label.doc;
    doc.RedrawAll();
    SelectAllAndCopy(doc);
    for (auto _ : state) {
        // Every pasted name clashes with the original's: a thousand renames.
        doc.Paste();
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(doc.GetObjectCount());
    state.counters["pasted"] = double(GetObjectClipboard().size());
    ClearObjectClipboard();
}
BENCHMARK(BM_PasteThousandIntoThousand)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CreateBoxWithTool(benchmark::State& state)
{
    TToolServices services;
    services.shown = state.range(0) != 0;
    services.tool = 5;
    bench::TBenchLabel label(1000);
    TEtikette& doc = label.doc;
    doc.RedrawAll();
    TObjectDialogTable dialogs;
    dialogs.ShowRechteckDialog = [](TGraphRechteck* box) {
        box->SaveUndoState();
        return int(mrOk);
    };
    SetObjectDialogTable(dialogs);
    for (auto _ : state) {
        doc.MouseDown(mbLeft, 400, 300, 0, 0, kAreaLabel);
        doc.MouseMove(450, 340, 0, 0, kAreaLabel);
        doc.MouseUp(mbLeft, 450, 340, 0, 0, kAreaLabel);
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
    SetObjectDialogTable({});
    state.counters["objects"] = double(doc.GetObjectCount());
}
BENCHMARK(BM_CreateBoxWithTool)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FixDuplicateNamesWithoutClashes(benchmark::State& state)
{
    bench::TBenchServices services;
    bench::TBenchLabel label(int(state.range(0)));
    for (auto _ : state)
        label.doc.FixDuplicateNames(nullptr, true);
    state.counters["objects"] = double(label.doc.GetObjectCount());
}
BENCHMARK(BM_FixDuplicateNamesWithoutClashes)->Arg(2000)->Unit(benchmark::kMillisecond);

// Cut or delete of every object, and back (not measured).
void BM_RemoveThousandSelected(benchmark::State& state)
{
    bench::TBenchServices services;
    services.shown = false;
    bench::TBenchLabel label(1000);
    TEtikette& doc = label.doc;
    const bool cut = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.KeyPress(1, 0, 0, 0, 0, kAreaLabel);
        state.ResumeTiming();
        if (cut)
            doc.Cut();
        else
            doc.DeleteSelection();
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
    ClearObjectClipboard();
}
BENCHMARK(BM_RemoveThousandSelected)->ArgName("cut")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AlignThousandSelected(benchmark::State& state)
{
    bench::TBenchServices services;
    services.shown = false;
    bench::TBenchLabel label(1000);
    TEtikette& doc = label.doc;
    doc.KeyPress(1, 0, 0, 0, 0, kAreaLabel);
    int mode = 0;
    for (auto _ : state) {
        doc.Align(mode);
        mode = (mode + 1) % 10;
    }
}
BENCHMARK(BM_AlignThousandSelected)->Unit(benchmark::kMillisecond);

void BM_QuickInputStep(benchmark::State& state)
{
    bench::TBenchServices services;
    services.shown = false;
    bench::TBenchLabel label(0);
    TEtikette& doc = label.doc;
    for (int i = 0; i < 1000; ++i) {
        TGraphText* text = doc.AddTextObject();
        text->SetDataFieldTyp(dftDialogeingabe);
        text->SetSequence(i % 7);
    }
    doc.ToggleQuickInput();
    bool backwards = false;
    for (auto _ : state) {
        doc.QuickInputNext(9, backwards);
        backwards = !backwards;
    }
    state.counters["inputs"] = double(doc.GetObjectCount());
}
BENCHMARK(BM_QuickInputStep)->Unit(benchmark::kMicrosecond);

}  // namespace
