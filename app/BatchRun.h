#pragma once
// The small rules of an unattended command-line run: how it is recognised before
// anything else exists, which display it needs, what it reports and what it returns.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the arguments hold "-quit" in any case, as the parser splits them (a
// "-fulltransp" line too). Looked up before parsing, because a parser error clears the
// parsed flag, and such a run must not wait either.
bool HasQuitSwitch(const QStringList& arguments);

// An unattended run or an automation start without any display (no DISPLAY,
// WAYLAND_DISPLAY or QT_QPA_PLATFORM in the environment) uses Qt's offscreen platform. Must be called
// before the application object exists; true when it chose offscreen.
bool SelectOffscreenPlatformIfHeadless(const QStringList& arguments);

// Whether a window could be seen: DISPLAY or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM
// names a platform that needs neither (offscreen and minimal count: the caller asked
// for them). xcb without DISPLAY and wayland without WAYLAND_DISPLAY have none.
bool HasDisplay();

// For a start that would open windows (no "-quit", no automation switch): the one line
// for standard error when it cannot run here, else empty. A parser error is reported
// whenever no window could show its message box (no display, or the offscreen or
// minimal platform); any other start needs a display.
QString HeadlessStartError(const QStringList& arguments);
// The exit code of a start refused by HeadlessStartError.
constexpr int kHeadlessExitCode = 2;

// A number of labels or copies from the command line within what one "^PQ" takes
// (1 .. kMaxPrintQuantity); what names it in the warning the trace gets when it was
// changed.
int ClampPrintCount(int count, const QString& what);

// The process exit code of a number of labels printed: 0..255 (an exit status has
// eight bits; 256 labels must not read as "nothing printed").
int ClampExitCode(int labelsPrinted);

// Whether a trace line is a message that would have been a message box: level 1, kind
// "E", from the quiet-message sources "Automation" or "Print".
bool IsQuietMessageLine(int level, const QString& kind, const QString& source);
// Whether a trace line is a warning an unattended run also writes to standard error,
// though it is not the run's message: level 1, kind "W", source "LoadLabel" (values of
// the label file that were loaded at the nearest limit).
bool IsQuietWarningLine(int level, const QString& kind, const QString& source);

// The result file: "%d Etikette(n) im Batchmodus gedruckt", "%d Kopie(n) pro Etikette
// gedruckt" and, when the start-up reported one, its first message on a third line;
// LF line ends, UTF-8.
QByteArray FormatResultFile(int labelsPrinted, int copies, const QString& firstMessage);
