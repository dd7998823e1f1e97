#pragma once
// What the program's parts use of the one program object that owns the shared
// services: settings, printer-font file table, network ports, the TCP socket module,
// trace writer, quiet flag, resolution code and messages. The main window implements it and registers itself at start;
// everything below the program shell asks Services() and copes with its absence
// (tools and tests without a main window).

#include <QString>

#include <memory>

class TFontinfo;
class TNetPorts;
class TTraceThread;
class TZwEinstellungen;
class TdmSocket;

class TProgramServices {
public:
    virtual ~TProgramServices() = default;

    // The settings object; alive as long as the services.
    virtual TZwEinstellungen* GetEinstellungen() const = 0;
    // Download file names of the printer fonts ("fontinfo.txt").
    virtual TFontinfo* GetFontinfo() const = 0;
    // The network port list; alive as long as the services.
    virtual TNetPorts* GetNetPorts() const = 0;
    // The one TCP socket module of the program; null before it is made and after it is
    // gone. Shared, so that a port thread holds it while it runs.
    virtual std::shared_ptr<TdmSocket> GetDmSocket() const = 0;
    // The trace writer; null before it is started and after it is stopped. Shared, so
    // that a line handed in while the writer stops never reaches a freed object.
    virtual std::shared_ptr<TTraceThread> GetTraceThreadShared() const = 0;
    // True while the program runs for automation or a start-up command line: texts
    // that would open a message box go to the trace instead.
    virtual bool GetQuiet() const = 0;
    // Resolution code 0..3 (150, 203, 300, 600 dpi) of the active label, or of the
    // default printer when asked for the printer; 2 without either.
    virtual int GetDpiCode(bool forPrinter) const = 0;
    // The dots per inch of GetDpiCode.
    int GetDpi(bool forPrinter) const;
    // Title of the program's message boxes.
    virtual QString GetCaption() const = 0;
    // Shows a message box with the program's caption, or writes the text to the trace
    // (level 1, kind "E", the given source) while the quiet flag is set.
    int ShowMessage(const QString& text, int icon, int buttons = 0,
                    const QString& quietSource = QStringLiteral("Automation"));
};

// The registered services; null when none are (tools, tests without a fixture).
TProgramServices* Services();
// Registers the services (null unregisters). The owner unregisters before it dies.
void SetServices(TProgramServices* services);

// The settings of the registered services; null without services.
TZwEinstellungen* ProgramSettings();
