#pragma once
// The program services for tests that have no main window: settings, printer-font
// file table, printer list (set by the test), trace writer (started by FormCreate, as
// the main window's creation event does), quiet flag and resolution code. Registered
// while it lives.
//
// The main window's seams answer what the test set (tool, tool cursor, whether the
// window is shown) and record every call that tells the window something, one text
// per call in the order made ("SetZoomIndex 5", "SetZoomText 125%", ...).

#include "core/Services.h"
#include "core/TraceWriterOwner.h"

#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFontinfo;
class TNetPorts;
class TZwEinstellungen;
class TZwPrinters;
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
    // None unless the test sets one (not owned).
    TZwPrinters* GetPrinters() const override { return m_pPrinters; }
    void SetPrinters(TZwPrinters* printers) { m_pPrinters = printers; }
    // Made (loading from the registry) when first asked for; saved when the services go.
    TNetPorts* GetNetPorts() const override;
    std::shared_ptr<TdmSocket> GetDmSocket() const override { return m_pDmSocket; }
    std::shared_ptr<TTraceThread> GetTraceThreadShared() const override { return m_trace.GetShared(); }
    bool GetQuiet() const override { return m_bQuiet; }
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    bool IsAutomation() const override { return m_bAutomation; }
    void SetAutomation(bool automation) { m_bAutomation = automation; }
    int GetDpiCode(bool /*forPrinter*/) const override { return m_dpiCode; }
    void SetDpiCode(int code) { m_dpiCode = code; }
    QString GetCaption() const override { return QStringLiteral("Trivanta"); }
    bool IsRussianLocale() const override { return m_bRussianLocale; }
    void SetRussianLocale(bool russian) { m_bRussianLocale = russian; }

    int GetTool() const override { return m_tool; }
    void SetTool(int tool) { m_tool = tool; }
    int GetToolCursor() const override { return m_toolCursor; }
    void SetToolCursor(int cursor) { m_toolCursor = cursor; }
    bool IsMainWindowShown() const override { return m_bShown; }
    void SetMainWindowShown(bool shown) { m_bShown = shown; }
    void SetZoomIndex(int index) override { Record(QStringLiteral("SetZoomIndex %1").arg(index)); }
    void SetZoomText(const QString& text) override { Record(QStringLiteral("SetZoomText ") + text); }
    void SetToolSyncChecked(bool on) override { Record(QStringLiteral("SetToolSyncChecked %1").arg(on ? 1 : 0)); }
    void SetToolBorderChecked(bool on) override { Record(QStringLiteral("SetToolBorderChecked %1").arg(on ? 1 : 0)); }
    void ClearPropertyInfo() override { Record(QStringLiteral("ClearPropertyInfo")); }
    // "ShowPropertyInfo caption1|caption2|caption3|caption4 = value1|value2|value3|value4"
    void ShowPropertyInfo(const QString& c1, const QString& c2, const QString& c3, const QString& c4,
                          const QString& v1, const QString& v2, const QString& v3, const QString& v4) override;
    void ToggleLastTool() override;
    void SetTextAlignment(int alignment) override { Record(QStringLiteral("SetTextAlignment %1").arg(alignment)); }
    void SetTextOrientation(int orientation) override
    {
        Record(QStringLiteral("SetTextOrientation %1").arg(orientation));
    }
    void SetFontName(const QString& name) override { Record(QStringLiteral("SetFontName ") + name); }
    void SetFontSize(double mm) override { Record(QStringLiteral("SetFontSize %1").arg(mm)); }
    void SetFontStyle(int style) override { Record(QStringLiteral("SetFontStyle %1").arg(style)); }
    // "SetDataText <text> editable" or "... read-only"
    void SetDataText(const QString& text, bool editable) override
    {
        Record(QStringLiteral("SetDataText ") + text +
               (editable ? QStringLiteral(" editable") : QStringLiteral(" read-only")));
    }
    void SetDataFieldType(int kind) override { Record(QStringLiteral("SetDataFieldType %1").arg(kind)); }
    void SetDataCharacterSet(int set) override { Record(QStringLiteral("SetDataCharacterSet %1").arg(set)); }
    void RequestDataEntryFocus() override { Record(QStringLiteral("RequestDataEntryFocus")); }
    // "UpdateDataText <text>"
    void UpdateDataText(const QString& text) override { Record(QStringLiteral("UpdateDataText ") + text); }
    // The font bar answers what the test set; until then the program's defaults (the
    // settings' standard font and size, direction 1, alignment 0).
    QString GetFontName() const override
    {
        return m_fontName.isNull() ? TProgramServices::GetFontName() : m_fontName;
    }
    double GetFontSize() const override { return m_fontSize ? *m_fontSize : TProgramServices::GetFontSize(); }
    int GetTextOrientation() const override { return m_textOrientation; }
    int GetTextAlignment() const override { return m_textAlignment; }
    void SetFontBar(const QString& name, double size, int orientation, int alignment)
    {
        m_fontName = name;
        m_fontSize = size;
        m_textOrientation = orientation;
        m_textAlignment = alignment;
    }
    void PopupLabelMenu() override { Record(QStringLiteral("PopupLabelMenu")); }
    // The file questions answer what the test set (empty: cancelled) and are recorded
    // ("AskLabelFileToOpen", "AskLabelFileToSave").
    QString AskLabelFileToOpen() override
    {
        Record(QStringLiteral("AskLabelFileToOpen"));
        return m_openAnswer;
    }
    QString AskLabelFileToSave() override
    {
        Record(QStringLiteral("AskLabelFileToSave"));
        return m_saveAnswer;
    }
    void SetFileAnswers(const QString& open, const QString& save)
    {
        m_openAnswer = open;
        m_saveAnswer = save;
    }
    // The tool the space key switches to (the last design tool); 0 until set.
    void SetLastTool(int tool) { m_lastTool = tool; }

    // The recorded calls, oldest first.
    const QStringList& Calls() const { return m_calls; }
    // The recorded calls that begin with the prefix.
    QStringList Calls(const QString& prefix) const;
    void ClearCalls() { m_calls.clear(); }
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
    void Record(const QString& call) { m_calls << call; }

    std::unique_ptr<TZwEinstellungen> m_pEinstellungen;
    std::unique_ptr<TFontinfo> m_pFontinfo;
    mutable std::unique_ptr<TNetPorts> m_pNetPorts;
    std::shared_ptr<TdmSocket> m_pDmSocket;
    TTraceWriterOwner m_trace;
    TZwPrinters* m_pPrinters = nullptr;
    bool m_bQuiet = false;
    bool m_bAutomation = false;
    QString m_openAnswer;
    QString m_saveAnswer;
    int m_dpiCode = 2;
    QString m_fontName;
    std::optional<double> m_fontSize;
    int m_textOrientation = 1;
    int m_textAlignment = 0;
    int m_tool = 0;
    int m_lastTool = 0;
    int m_toolCursor = Qt::ArrowCursor;
    bool m_bShown = true;
    QStringList m_calls;
    std::vector<TSelectionCriteria> m_aSelectionCriteria;
    int m_iBusyDepth = 0;
    int m_iBusyShown = 0;
    std::vector<int> m_aHelpContexts;
    bool m_bRussianLocale = false;
};

// Runs fn with a trace writer of its own at the given level and returns the text it
// wrote to the log (the log file is removed before and after). Services registered
// before are registered again afterwards.
QString CaptureTrace(int level, const std::function<void()>& fn);

}  // namespace tvtest
