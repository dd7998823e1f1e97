#pragma once
// The one main window: owner of the shared services (settings, translator, trace
// writer, ...). Every other part reaches them through the global pointer MainForm.
// The services live here without any widget, so that the label model, printing and
// the tests use them headless; the window's widgets are built on top of this owner.

#include "platform/MessageBox.h"

#include <QString>

#include <memory>
#include <mutex>

class TZwEinstellungen;
class TFontinfo;
class TTraceThread;
class TTranslator;

class TMainForm {
public:
    TMainForm();
    virtual ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The creation event: starts the trace writer at level 1.
    void FormCreate();

    TZwEinstellungen* GetEinstellungen() const { return m_pEinstellungen; }
    // Download file names of the printer fonts ("fontinfo.txt").
    TFontinfo* GetFontinfo() const { return m_pFontinfo; }
    TTranslator& GetTranslator() const;
    TTraceThread* GetTraceThread() const;
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const;

    bool GetQuiet() const { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    QString GetCaption() const { return m_caption; }

    // Resolution code 0..3 for new objects (2 = 300 dpi without a printer).
    int GetDpiCode(bool forPrinter) const;
    int GetDpi(bool forPrinter) const;

    // Shows a message box with the main window's caption, or writes the text to the
    // trace (level 1, kind "E", the given source) while the quiet flag is set.
    int ShowMessage(const QString& text, int icon, int buttons = 0, const QString& quietSource = QStringLiteral("Automation"));

private:
    void StopTrace();

    TZwEinstellungen* m_pEinstellungen = nullptr;
    TFontinfo* m_pFontinfo = nullptr;
    std::shared_ptr<TTraceThread> m_pTraceThread;
    mutable std::mutex m_traceMutex;
    bool m_bQuiet = false;
    QString m_caption = QStringLiteral("Trivanta");
};

// Valid from the start of the main window's construction until the program ends.
extern TMainForm* MainForm;

// A message through the main window (a trace line while it runs quiet), or a plain
// message box where there is no main window (tools, tests).
void ShowProgramMessage(const QString& text, TMsgIcon icon);
