// The label page dialog on the benchmark labels: opened and closed (construct, the
// object names into the three count-source lists, show, one event round, Cancel) on
// labels of 1,000 and 10,000 objects (targets 50 ms and 150 ms); and the page set-up
// confirmed with a standard printer of another resolution on 1,000 objects (undo
// snapshot, every value written, the label adapted to the printer).
#include "bench/document/BenchLabel.h"

#include "gui/objects/ObjectDialogForms.h"
#include "gui/objects/SeiteneigenschaftenDialog.h"
#include "gui/widgets/DialogSupport.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// A shown program (the dialog opens) with a printer list of 300 and 203 dpi.
class TPageDialogServices : public bench::TBenchServices {
public:
    TPageDialogServices()
    {
        // The settings point the registry at a folder of their own before the list loads.
        UseSettings();
        m_printers = std::make_unique<TZwPrinters>();
        m_printers->Clear();
        for (const auto& [name, dpi] : {std::pair{"Drucker 300", 300}, std::pair{"Drucker 203", 203}}) {
            auto* printer = new TZwPrinter();
            printer->SetName(QString::fromLatin1(name));
            printer->SetDpi(dpi);
            m_printers->Add(printer);
        }
        InstallObjectDialogs();
    }
    ~TPageDialogServices() override { SetObjectDialogTable({}); }
    bool GetQuiet() const override { return false; }
    TZwPrinters* GetPrinters() const override { return m_printers.get(); }

private:
    std::unique_ptr<TZwPrinters> m_printers;
};

// Shows the dialog as a modal loop would (one event round), lets end finish it.
class TBenchRunner {
public:
    explicit TBenchRunner(std::function<void(TfrmSeiteneigenschaften&)> end)
    {
        m_previous = SetModalDialogRunner([end = std::move(end)](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            end(static_cast<TfrmSeiteneigenschaften&>(dialog));
            return dialog.result();
        });
    }
    ~TBenchRunner() { SetModalDialogRunner(std::move(m_previous)); }

private:
    TModalDialogRunner m_previous;
};

void BM_PageDialogOpenClose(benchmark::State& state)
{
    TPageDialogServices services;
    bench::TBenchLabel label(int(state.range(0)));
    TBenchRunner runner([](TfrmSeiteneigenschaften& form) { form.cmdAbbrechenClick(); });
    for (auto _ : state)
        ShowSeiteneigenschaftenDialog(&label.doc, -1);
    state.counters["objects"] = double(label.doc.GetObjectCount());
}
BENCHMARK(BM_PageDialogOpenClose)->ArgName("objects")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each confirmation switches the standard printer between 300 and 203 dpi, so every one
// adapts the barcodes and texts of the label.
void BM_PageSetupOkWithOtherResolution(benchmark::State& state)
{
    TPageDialogServices services;
    bench::TBenchLabel label(1000);
    TBenchRunner runner([](TfrmSeiteneigenschaften& form) {
        form.cboDrucker->setCurrentIndex(form.cboDrucker->currentIndex() == 2 ? 1 : 2);
        form.cmdOkClick();
    });
    for (auto _ : state)
        label.doc.EditPageSetup();
    state.counters["objects"] = double(label.doc.GetObjectCount());
    state.counters["dpi"] = double(label.doc.GetDefaultDpi());
}
BENCHMARK(BM_PageSetupOkWithOtherResolution)->Unit(benchmark::kMillisecond);

}  // namespace
