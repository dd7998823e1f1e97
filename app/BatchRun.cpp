/*
 * Decides from the command line and the environment how a start without a user behaves, and turns
 * its outcome into a print count, an exit code and a result text. The platform questions rest on
 * HasDisplay, which reads the environment anew at each call. SelectOffscreenPlatformIfHeadless
 * writes that environment, so HasDisplay answers true once it has chosen offscreen.
 */
#include "app/BatchRun.h"

#include "app/CmdLineParser.h"
#include "core/PrintableName.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "printing/PrintJob.h"

#include <algorithm>
#include <cstdlib>

bool HasQuitSwitch(const QStringList& arguments)
{
    const QStringList tokens = CommandLineTokens(arguments);
    return std::any_of(tokens.begin(), tokens.end(), [](const QString& token) {
        return token.compare(QLatin1String("-quit"), Qt::CaseInsensitive) == 0;
    });
}

namespace {

// An unset variable and an empty one both come back empty, so callers treat them alike.
QByteArray Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QByteArray(value) : QByteArray();
}

// The platform's name without its options ("xcb:foo" gives "xcb").
QByteArray PlatformName() { return Environment("QT_QPA_PLATFORM").split(':').value(0).trimmed().toLower(); }

}  // namespace

bool HasDisplay()
{
    const bool x11 = !Environment("DISPLAY").isEmpty();
    const bool wayland = !Environment("WAYLAND_DISPLAY").isEmpty();
    const QByteArray platform = PlatformName();
    // With no platform named, either kind of display will do.
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform == "xcb")
        return x11;
    // The prefix also covers names such as "wayland-egl".
    if (platform.startsWith("wayland"))
        return wayland;
    return true;
}

QString HeadlessStartError(const QStringList& arguments)
{
    const QByteArray platform = PlatformName();
    const bool invisible = platform == "offscreen" || platform == "minimal";
    if (HasDisplay() && !invisible)
        return QString();
    // Parsed only when no message box could be seen. A faulty line is reported before the missing
    // display, as it would fail with a display too.
    const TCmdLineParser parser(arguments);
    if (!parser.GetErrorText().isEmpty())
        return OneLine(parser.GetErrorText()) +
               QStringLiteral(" (-load [-readonly] <file>, -mode, -object, -selcrit, -print, -resultfile, -quit, "
                              "-fulltransp)");
    // Reached with offscreen or minimal and a faultless line: the caller chose that platform, so
    // the start may go on.
    if (HasDisplay())
        return QString();
    return GetTranslatedText("IDT_NEEDSDISPLAY");
}

bool SelectOffscreenPlatformIfHeadless(const QStringList& arguments)
{
    // An automation start stays hidden as well.
    if (!HasQuitSwitch(arguments) && !IsAutomationStart(arguments))
        return false;
    // A platform named without its display (xcb without DISPLAY) would abort the run.
    if (HasDisplay())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

int ClampPrintCount(int count, const QString& what)
{
    // A count of 0 becomes 1 and leaves a warning in the trace; a count already in range passes
    // without one.
    const int clamped = int(std::clamp<long long>(count, 1, kMaxPrintQuantity));
    if (clamped != count)
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("MainForm"),
                   QStringLiteral("%1=%2 auf %3 begrenzt").arg(what).arg(count).arg(clamped));
    return clamped;
}

// 300 labels return 255, and a negative number returns 0.
int ClampExitCode(int labelsPrinted) { return std::clamp(labelsPrinted, 0, 255); }

bool IsQuietMessageLine(int level, const QString& kind, const QString& source)
{
    return level == 1 && kind == QLatin1String("E") &&
           (source == QLatin1String("Automation") || source == QLatin1String("Print"));
}

bool IsQuietWarningLine(int level, const QString& kind, const QString& source)
{
    return level == 1 && kind == QLatin1String("W") && source == QLatin1String("LoadLabel");
}

// The counts are written as passed, without the exit code's limit: 300 labels read as 300 here.
QByteArray FormatResultFile(int labelsPrinted, int copies, const QString& firstMessage)
{
    QString text = QString::asprintf("%d Etikette(n) im Batchmodus gedruckt\n%d Kopie(n) pro Etikette gedruckt\n",
                                     labelsPrinted, copies);
    if (!firstMessage.isEmpty())
        text += OneLine(firstMessage) + QLatin1Char('\n');
    return text.toUtf8();
}
