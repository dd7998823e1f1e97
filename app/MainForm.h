#pragma once
// The one main window: owner of the shared services (settings, translator, trace
// writer, ...). It registers itself as the program's services; the parts below the
// program shell reach them through Services(), the shell through MainForm. The
// services live here without any widget; the window's widgets are built on top.

#include "core/Services.h"
#include "core/TraceWriterOwner.h"
#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class TZwEinstellungen;
class TFontinfo;
class TNetPorts;
class TdmSocket;
class TTraceThread;
class TTranslator;
class TZwPrinters;

class TMainForm : public TProgramServices {
public:
    TMainForm();
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The creation event: starts the trace writer at level 1, writes the lines the
    // construction kept for it and reads the port override map from the settings.
    void FormCreate();

    // The user-interface language 1 German, 2 Russian, 3 English from the registry.
    int ReadLanguageSetting();

    // The socket module is made by the program entry right after the main window and
    // destroyed after the event loop, before the main window.
    void CreateDmSocket();
    void DestroyDmSocket();

    TZwEinstellungen* GetEinstellungen() const override { return m_pEinstellungen; }
    TFontinfo* GetFontinfo() const override { return m_pFontinfo; }
    // Loaded from the registry when the main window is built, saved when it is destroyed.
    TZwPrinters* GetPrinters() const override { return m_pPrinters; }
    TNetPorts* GetNetPorts() const override { return m_pNetPorts; }
    std::shared_ptr<TdmSocket> GetDmSocket() const override;
    TTranslator& GetTranslator() const;
    TTraceThread* GetTraceThread() const;
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override;

    bool GetQuiet() const override { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    // Started as automation server; set by the program entry from the command line.
    bool IsAutomation() const override { return m_bAutomation; }
    void SetAutomation(bool automation) { m_bAutomation = automation; }
    QString GetCaption() const override { return m_caption; }
    bool IsRussianLocale() const override { return m_bRussianLocale; }

    // Resolution code 0..3: the active label window's, or the default printer's when
    // asked for the printer or while no label window is open; 2 (300 dpi) without a
    // default printer.
    int GetDpiCode(bool forPrinter) const override;

    // The wait cursor over the whole application.
    void BeginBusyCursor() override;
    void EndBusyCursor() override;

private:
    // The resolution code of the active label window's label; -1 while there is none.
    int GetActiveLabelDpiCode() const;

    TNetPorts* m_pNetPorts = nullptr;
    TZwEinstellungen* m_pEinstellungen = nullptr;
    TFontinfo* m_pFontinfo = nullptr;
    TZwPrinters* m_pPrinters = nullptr;
    TTraceWriterOwner m_trace;
    // Warnings met while constructing, before the trace writer runs.
    QStringList m_PendingTraceLines;
    std::shared_ptr<TdmSocket> m_pDmSocket;
    mutable std::mutex m_dmSocketLock;
    bool m_bQuiet = false;
    bool m_bAutomation = false;
    QString m_caption = QStringLiteral("Trivanta");
    bool m_bRussianLocale = false;  // the system locale's language, at start
};

// Valid from the start of the main window's construction until the program ends.
extern TMainForm* MainForm;
