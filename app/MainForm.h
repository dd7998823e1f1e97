#pragma once
// The one main window: owner of the shared services (settings, translator, trace
// writer, ...). It registers itself as the program's services; the parts below the
// program shell reach them through Services(), the shell through MainForm. The
// services live here without any widget; the window's widgets are built on top.

#include "core/Services.h"
#include "core/TraceWriterOwner.h"
#include "platform/MessageBox.h"

#include <QString>

#include <memory>
#include <mutex>

class TZwEinstellungen;
class TFontinfo;
class TNetPorts;
class TdmSocket;
class TTraceThread;
class TTranslator;

class TMainForm : public TProgramServices {
public:
    TMainForm();
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The creation event: starts the trace writer at level 1 and reads the port
    // override map from the settings.
    void FormCreate();

    // The socket module is made by the program entry right after the main window and
    // destroyed after the event loop, before the main window.
    void CreateDmSocket();
    void DestroyDmSocket();

    TZwEinstellungen* GetEinstellungen() const override { return m_pEinstellungen; }
    TFontinfo* GetFontinfo() const override { return m_pFontinfo; }
    TNetPorts* GetNetPorts() const override { return m_pNetPorts; }
    std::shared_ptr<TdmSocket> GetDmSocket() const override;
    TTranslator& GetTranslator() const;
    TTraceThread* GetTraceThread() const;
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override;

    bool GetQuiet() const override { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    QString GetCaption() const override { return m_caption; }

    // Resolution code 0..3 for new objects (2 = 300 dpi without a printer).
    int GetDpiCode(bool forPrinter) const override;

private:
    TNetPorts* m_pNetPorts = nullptr;
    TZwEinstellungen* m_pEinstellungen = nullptr;
    TFontinfo* m_pFontinfo = nullptr;
    TTraceWriterOwner m_trace;
    std::shared_ptr<TdmSocket> m_pDmSocket;
    mutable std::mutex m_dmSocketLock;
    bool m_bQuiet = false;
    QString m_caption = QStringLiteral("Trivanta");
};

// Valid from the start of the main window's construction until the program ends.
extern TMainForm* MainForm;
