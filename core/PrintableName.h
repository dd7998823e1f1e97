#pragma once
// Names and texts as line-oriented output shows them. A file name may hold any byte but
// "/" and NUL: a line break would split a message, an escape sequence would be obeyed by
// the terminal that shows standard error or the log. Such characters are shown escaped.

#include <QString>

// The name with every control character shown escaped: C0 (U+0000..U+001F), DEL, C1
// (U+0080..U+009F) and the Unicode line and paragraph separators. Line feed, carriage
// return and tab read "\n", "\r" and "\t"; the others "\x" and two hex digits (ESC is
// "\x1b", NEL "\x85"), the separators "\u2028" and "\u2029". Everything else, the
// backslash included, stays as it is: a name without control characters is shown
// unchanged.
QString PrintableName(const QString& name);

// A message as one line of standard error or of the result file: each line break (CR LF,
// CR or LF) becomes a blank, every other control character is shown escaped as
// PrintableName shows it.
QString OneLine(const QString& text);

// A text as the log writes it: line breaks and tabs stay (multi-line messages and the
// barcode diagnostics are written as several lines, as they always were), every other
// control character is shown escaped as PrintableName shows it, so no escape sequence
// reaches a terminal that shows the log. Names inside the text are escaped by whoever
// builds the text (PrintableName), so they cannot start a line of their own.
QString WithoutTerminalControls(const QString& text);
