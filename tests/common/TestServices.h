#pragma once
// The program services for tests that have no main window: settings, printer-font
// file table, trace writer (started by FormCreate, as the main window's creation
// event does), quiet flag and resolution code. Registered while it lives.

#include "core/Services.h"
#include "core/TraceWriterOwner.h"

#include <memory>

class TFontinfo;
class TNetPorts;
class TZwEinstellungen;
class TdmSocket;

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
    // Made (loading from the registry) when first asked for; saved when the services go.
    TNetPorts* GetNetPorts() const override;
    std::shared_ptr<TdmSocket> GetDmSocket() const override { return m_pDmSocket; }
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override { return m_trace.GetShared(); }
    bool GetQuiet() const override { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    int GetDpiCode(bool /*forPrinter*/) const override { return m_dpiCode; }
    void SetDpiCode(int code) { m_dpiCode = code; }
    QString GetCaption() const override { return QStringLiteral("Trivanta"); }

private:
    std::unique_ptr<TZwEinstellungen> m_pEinstellungen;
    std::unique_ptr<TFontinfo> m_pFontinfo;
    mutable std::unique_ptr<TNetPorts> m_pNetPorts;
    std::shared_ptr<TdmSocket> m_pDmSocket;
    TTraceWriterOwner m_trace;
    bool m_bQuiet = false;
    int m_dpiCode = 2;
};

}  // namespace tvtest
