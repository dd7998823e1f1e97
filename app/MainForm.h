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

class TZwEinstellungen;
class TFontinfo;
class TTraceThread;
class TTranslator;

class TMainForm : public TProgramServices {
public:
    TMainForm();
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The creation event: starts the trace writer at level 1.
    void FormCreate();

    TZwEinstellungen* GetEinstellungen() const override { return m_pEinstellungen; }
    TFontinfo* GetFontinfo() const override { return m_pFontinfo; }
    TTranslator& GetTranslator() const;
    TTraceThread* GetTraceThread() const;
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override;

    bool GetQuiet() const override { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    QString GetCaption() const override { return m_caption; }
    bool IsRussianLocale() const override { return m_bRussianLocale; }

    // Resolution code 0..3 for new objects (2 = 300 dpi without a printer).
    int GetDpiCode(bool forPrinter) const override;

private:
    TZwEinstellungen* m_pEinstellungen = nullptr;
    TFontinfo* m_pFontinfo = nullptr;
    TTraceWriterOwner m_trace;
    bool m_bQuiet = false;
    QString m_caption = QStringLiteral("Trivanta");
    bool m_bRussianLocale = false;  // the system locale's language, at start
};

// Valid from the start of the main window's construction until the program ends.
extern TMainForm* MainForm;
