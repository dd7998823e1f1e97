#pragma once
// Small helpers the label objects need when they write printer code or handle
// counters: the field data command with its prefix switching and code page
// conversion, names of downloaded pictures, and counter values in their character sets.

#include <QByteArray>
#include <QChar>
#include <QString>

// Field data of a text: "^FD" and the text converted for the printer. conversion 1
// converts the text (as cp1252) to code page 850, 2 converts it (as cp1251) to code
// page 866, any other value sends it as cp1252. When the converted text holds "^" or
// "~", the format and control prefixes are switched to free characters around the
// field. The result is printer text (see PrinterTextToBytes): its characters are bytes.
QString FormatZplFieldData(const QString& text, int conversion);

// Byte tables: cp1252 to code page 850 and cp1251 to code page 866.
QByteArray AnsiToCodePage850(const QByteArray& text);
QByteArray AnsiToCodePage866(const QByteArray& text);

// What a printer font prints of a field text sent with the conversion (as
// FormatZplFieldData takes it): every character as the printer's code page gives it
// back, so "?" for a character the text's code page lacks and the code pages'
// stand-ins (a plain quote for a typographic one, a blank) where 850 or 866 lack it.
QString PrintedFieldText(const QString& text, int conversion);
// The characters of text that print otherwise, each once in order of first
// appearance; empty when the field prints as written.
QString UnprintableFieldCharacters(const QString& text, int conversion);

// Next name of a picture rendered for download: "GRA%05d" and "TXT%05d"; each counter
// starts at 1 with the program and begins again at 1 after 99999.
QString NewGraphicName();
QString NewTextGraphicName();
// Prints the picture downloaded under that name: "^XGR:name.GRF,1,1^FS".
QString ZplRecallGraphic(const QString& name);

// Counter character sets: 0 decimal, 1 a-z, 2 A-Z, 3 0-9a-z, 4 0-9A-Z, 5 0-9a-f,
// 6 0-9A-F, 7 octal; any other set counts as decimal in lower case.
// Keeps a typed character, changes its case or clears it to 0; true when one is left.
bool FilterCounterChar(QChar& character, int set);
// Reads a counter text in the set's base; false (value 0) for an invalid text or a
// magnitude of 10^18 or more. The empty text is 0.
bool ParseCounterValue(const QString& text, int set, long double& value);
// Writes the whole part of a counter value in the set's base and case.
QString FormatCounterValue(long double value, int set);
