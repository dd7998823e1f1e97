#pragma once
// The small rules of an unattended command-line run: how it is recognised before
// anything else exists, which display it needs, what it reports and what it returns.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the raw arguments hold "-quit" in any case. Looked up in the raw arguments,
// because a parser error clears the parsed flag, and such a run must not wait either.
bool HasQuitSwitch(const QStringList& arguments);

// An unattended run or an automation start without any display (no DISPLAY,
// WAYLAND_DISPLAY or QT_QPA_PLATFORM in the environment) uses Qt's offscreen platform. Must be called
// before the application object exists; true when it chose offscreen.
bool SelectOffscreenPlatformIfHeadless(const QStringList& arguments);

// The process exit code of a number of labels printed: 0..255 (an exit status has
// eight bits; 256 labels must not read as "nothing printed").
int ClampExitCode(int labelsPrinted);

// The text on one line: every line break becomes a blank.
QString OneLine(const QString& text);

// Whether a trace line is a message that would have been a message box: level 1, kind
// "E", from the quiet-message sources "Automation" or "Print".
bool IsQuietMessageLine(int level, const QString& kind, const QString& source);

// The result file: "%d Etikette(n) im Batchmodus gedruckt", "%d Kopie(n) pro Etikette
// gedruckt" and, when the start-up reported one, its first message on a third line;
// LF line ends, UTF-8.
QByteArray FormatResultFile(int labelsPrinted, int copies, const QString& firstMessage);
