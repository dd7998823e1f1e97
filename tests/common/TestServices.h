#pragma once
// The program services for tests that have no main window: settings, printer-font
// file table, printer list (set by the test), trace writer (started by FormCreate, as
// the main window's creation event does), quiet flag and resolution code. Registered
// while it lives.

#include "core/Services.h"
#include "core/TraceWriterOwner.h"

#include <memory>
#include <vector>

class TFontinfo;
class TZwEinstellungen;
class TZwPrinters;

namespace tvtest {

class TTestServices : public TProgramServices {
public:
    TTestServices();
    ~TTestServices() override;
    TTestServices(const TTestServices&) = delete;
    TTestServices& operator=(const TTestServices&) = delete;

    // Starts the trace writer at level 1.
    void FormCreate() { m_trace.Start(); }
    TTraceThread* GetTraceThread() const { return m_trace.Get(); }

    TZwEinstellungen* GetEinstellungen() const override { return m_pEinstellungen.get(); }
    TFontinfo* GetFontinfo() const override { return m_pFontinfo.get(); }
    // None unless the test sets one (not owned).
    TZwPrinters* GetPrinters() const override { return m_pPrinters; }
    void SetPrinters(TZwPrinters* printers) { m_pPrinters = printers; }
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override { return m_trace.GetShared(); }
    bool GetQuiet() const override { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    int GetDpiCode(bool /*forPrinter*/) const override { return m_dpiCode; }
    void SetDpiCode(int code) { m_dpiCode = code; }
    QString GetCaption() const override { return QStringLiteral("Trivanta"); }

    // The "-selcrit" entries the services report.
    void SetSelectionCriteria(std::vector<TSelectionCriteria> criteria) { m_aSelectionCriteria = std::move(criteria); }
    int GetSelectionCriteriaCount() const override { return int(m_aSelectionCriteria.size()); }
    TSelectionCriteria GetSelectionCriteria(int index) const override;
    // Busy-cursor calls: the current depth and how often it was shown.
    void BeginBusyCursor() override
    {
        ++m_iBusyDepth;
        ++m_iBusyShown;
    }
    void EndBusyCursor() override { --m_iBusyDepth; }
    int GetBusyDepth() const { return m_iBusyDepth; }
    int GetBusyShown() const { return m_iBusyShown; }
    // The help contexts asked for, in order.
    void ShowHelpContext(int context) override { m_aHelpContexts.push_back(context); }
    const std::vector<int>& GetHelpContexts() const { return m_aHelpContexts; }

private:
    std::unique_ptr<TZwEinstellungen> m_pEinstellungen;
    std::unique_ptr<TFontinfo> m_pFontinfo;
    TTraceWriterOwner m_trace;
    TZwPrinters* m_pPrinters = nullptr;
    bool m_bQuiet = false;
    int m_dpiCode = 2;
    std::vector<TSelectionCriteria> m_aSelectionCriteria;
    int m_iBusyDepth = 0;
    int m_iBusyShown = 0;
    std::vector<int> m_aHelpContexts;
};

}  // namespace tvtest
