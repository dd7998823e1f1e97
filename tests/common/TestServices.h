#pragma once
// The program services for tests that have no main window: settings, printer-font
// file table, trace writer (started by FormCreate, as the main window's creation
// event does), quiet flag and resolution code. Registered while it lives.

#include "core/Services.h"
#include "core/TraceWriterOwner.h"

#include <functional>
#include <memory>

class TFontinfo;
class TZwEinstellungen;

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
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override { return m_trace.GetShared(); }
    bool GetQuiet() const override { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    int GetDpiCode(bool /*forPrinter*/) const override { return m_dpiCode; }
    void SetDpiCode(int code) { m_dpiCode = code; }
    QString GetCaption() const override { return QStringLiteral("Trivanta"); }

private:
    std::unique_ptr<TZwEinstellungen> m_pEinstellungen;
    std::unique_ptr<TFontinfo> m_pFontinfo;
    TTraceWriterOwner m_trace;
    bool m_bQuiet = false;
    int m_dpiCode = 2;
};

// Runs fn with a trace writer of its own at the given level and returns the text it
// wrote to the log (the log file is removed before and after). Services registered
// before are registered again afterwards.
QString CaptureTrace(int level, const std::function<void()>& fn);

}  // namespace tvtest
