#pragma once
// What the program's parts use of the one program object that owns the shared
// services: settings, printer-font file table, printer list, network ports, the TCP
// socket module, trace writer, quiet flag, resolution code and messages. The main
// window implements it and registers itself at start; everything below the program
// shell asks Services() and copes with its absence (tools and tests without a main
// window).

#include "core/SelectionCriteria.h"

#include <QString>

#include <memory>

class TFontinfo;
class TNetPorts;
class TTraceThread;
class TZwEinstellungen;
class TZwPrinters;
class TdmSocket;

class TProgramServices {
public:
    virtual ~TProgramServices() = default;

    // The settings object; alive as long as the services.
    virtual TZwEinstellungen* GetEinstellungen() const = 0;
    // Download file names of the printer fonts ("fontinfo.txt").
    virtual TFontinfo* GetFontinfo() const = 0;
    // The configured printers; may be null (tools, tests that set none).
    virtual TZwPrinters* GetPrinters() const { return nullptr; }
    // The network port list; alive as long as the services.
    virtual TNetPorts* GetNetPorts() const { return nullptr; }
    // The one TCP socket module of the program; null before it is made and after it is
    // gone. Shared, so that a port thread holds it while it runs.
    virtual std::shared_ptr<TdmSocket> GetDmSocket() const { return nullptr; }
    // The trace writer; null before it is started and after it is stopped. Shared, so
    // that a line handed in while the writer stops never reaches a freed object.
    virtual std::shared_ptr<TTraceThread> GetTraceThreadShared() const = 0;
    // True while the program runs for automation or a start-up command line: texts
    // that would open a message box go to the trace instead.
    virtual bool GetQuiet() const = 0;
    // The program was started as automation server. Unlike the quiet flag it holds for
    // the whole run: a label opened for automation ignores its stored window placement
    // and is shown maximised.
    virtual bool IsAutomation() const { return false; }
    // Resolution code 0..3 (150, 203, 300, 600 dpi) of the active label, or of the
    // default printer when asked for the printer; 2 without either.
    virtual int GetDpiCode(bool forPrinter) const = 0;
    // The dots per inch of GetDpiCode.
    int GetDpi(bool forPrinter) const;
    // The system locale's language is Russian (decided once at start): barcode field
    // data then goes to the printer in code page 866.
    virtual bool IsRussianLocale() const { return false; }
    // Title of the program's message boxes.
    virtual QString GetCaption() const = 0;
    // Sees every trace line handed in, on the caller's thread, also while no writer
    // runs (an unattended run copies its messages to standard error); nothing by default.
    virtual void OnTraceLine(int /*level*/, const QString& /*kind*/, const QString& /*source*/,
                             const QString& /*text*/)
    {
    }
    // A warning of a silent print run that prints anyway (a label that goes out without
    // its picture): nobody sees a job information, so the program tells it as it can.
    // By default the trace gets it (level 1, kind "W", source "Print").
    virtual void ReportRunWarning(const QString& text);
    // Shows a message box with the program's caption, or writes the text to the trace
    // (level 1, kind "E", the given source) while the quiet flag is set.
    int ShowMessage(const QString& text, int icon, int buttons = 0,
                    const QString& quietSource = QStringLiteral("Automation"));

    // The main window's face towards the label documents. Each has a neutral default,
    // so that a program object without the window (tests, tools) answers sensibly;
    // the main window replaces them with its actions, zoom box and properties bar.
    //
    // Cursors are plain ids: a standard shape is its Qt::CursorShape value, the design
    // tools' own cursors are ids from kFirstToolCursor on.
    static constexpr int kFirstToolCursor = 0x100;

    // The design tool: 0 pointer, 1 text, 2 serial number, 3 barcode, 4 image, 5 box,
    // 6 circle, 7 rounded box, 8 line.
    virtual int GetTool() const { return 0; }
    // The label image's cursor for the current tool (the arrow for the pointer).
    virtual int GetToolCursor() const;
    // Whether the main window is shown; a hidden automation server paints nothing.
    virtual bool IsMainWindowShown() const { return true; }
    // Show the active document's zoom in the zoom box: a step of the zoom table (0..10,
    // -1 none) or a free text; neither runs the box's own change handling.
    virtual void SetZoomIndex(int /*index*/) {}
    virtual void SetZoomText(const QString& /*text*/) {}
    // Check marks of the sync-mark and label-border actions.
    virtual void SetToolSyncChecked(bool /*checked*/) {}
    virtual void SetToolBorderChecked(bool /*checked*/) {}
    // Blanks the properties bar.
    virtual void ClearPropertyInfo() {}

    // The command line's "-selcrit" entries in command-line order; none by default.
    virtual int GetSelectionCriteriaCount() const { return 0; }
    // A copy of entry index (from 0); std::out_of_range outside 0 .. count - 1.
    virtual TSelectionCriteria GetSelectionCriteria(int index) const;
    // The busy cursor, shown from Begin to the matching End (calls nest); nothing by
    // default.
    virtual void BeginBusyCursor() {}
    virtual void EndBusyCursor() {}
    // Opens the help topic of a context number; nothing by default.
    virtual void ShowHelpContext(int /*context*/) {}

    // Shows up to four caption/value pairs on the properties bar.
    virtual void ShowPropertyInfo(const QString& /*caption1*/, const QString& /*caption2*/,
                                  const QString& /*caption3*/, const QString& /*caption4*/,
                                  const QString& /*value1*/, const QString& /*value2*/, const QString& /*value3*/,
                                  const QString& /*value4*/)
    {
    }
    // Switches between the pointer and the last design tool (the space key).
    virtual void ToggleLastTool() {}
    // The font bar: alignment, direction (1..4), font, size in mm, style index 0..3.
    virtual void SetTextAlignment(int /*alignment*/) {}
    virtual void SetTextOrientation(int /*orientation*/) {}
    virtual void SetFontName(const QString& /*name*/) {}
    virtual void SetFontSize(double /*mm*/) {}
    virtual void SetFontStyle(int /*styleIndex*/) {}
    // The data entry box: its text (read-only unless editable), the content kind of the
    // edited object and the characters a counter accepts (8: any).
    virtual void SetDataText(const QString& /*text*/, bool /*editable*/) {}
    virtual void SetDataFieldType(int /*kind*/) {}
    virtual void SetDataCharacterSet(int /*characterSet*/) {}
    // Moves the focus into the data entry box at the next chance.
    virtual void RequestDataEntryFocus() {}
    // Replaces the data entry box's text unless the box is read-only; the box's change
    // handling then passes it on to the edited object (quick input). Nothing by default.
    virtual void UpdateDataText(const QString& /*text*/) {}
    // The font bar's state, read when a new text is placed: the font name (the
    // settings' "StandardFontName", else "Arial"), the size in mm (the settings'
    // "StandardFontSize", else 5.0), the direction 1..4 and the alignment 0, 1 or 6.
    virtual QString GetFontName() const;
    virtual double GetFontSize() const;
    virtual int GetTextOrientation() const { return 1; }
    virtual int GetTextAlignment() const { return 0; }
    // Opens the label context menu at the mouse cursor.
    virtual void PopupLabelMenu() {}
    // The main window's file questions for a label window: the label file to open, or
    // the name to save under; empty when the user cancels (and until the main window
    // has its file dialogs).
    virtual QString AskLabelFileToOpen() { return QString(); }
    virtual QString AskLabelFileToSave() { return QString(); }
};

// Shows the busy cursor of the registered services while it lives.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TProgramServices* m_pServices;
};

// The registered services; null when none are (tools, tests without a fixture).
TProgramServices* Services();
// Registers the services (null unregisters). The owner unregisters before it dies.
void SetServices(TProgramServices* services);

// The settings of the registered services; null without services.
TZwEinstellungen* ProgramSettings();

// Whether a locale name ("ru_RU", "de_DE", ...) names the Russian language: its first
// two letters, upper-cased, are "RU".
bool IsRussianLocaleName(const QString& localeName);
// IsRussianLocale of the registered services; false without services.
bool ProgramIsRussianLocale();
