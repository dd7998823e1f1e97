#pragma once
// The 8-bit code pages of printer data. The program keeps text as QString; whatever
// goes to a printer is converted explicitly through these tables: cp1252 for Latin
// text, cp1251 for the Cyrillic fonts, and the printer's own code pages 850 and 866.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>

enum class TCodePage { Cp1252, Cp1251, Cp850, Cp866 };

// The character of one byte; a byte the code page leaves undefined reads as "?".
QChar CodePageToChar(TCodePage codePage, std::uint8_t byte);
QString DecodeCodePage(const QByteArray& bytes, TCodePage codePage);

// Text to bytes of the code page; a character the code page lacks becomes "?" (a
// character outside the basic plane, two UTF-16 units, becomes one "?").
QByteArray EncodeCodePage(const QString& text, TCodePage codePage);

// A line of printer language is held as a QString whose characters U+0000..U+00FF are
// the bytes to send (the form FormatZplFieldData returns converted field data in).
// Any other character is a character of the program's text and is sent as cp1252
// ("?" when cp1252 lacks it). For real text this is exactly its cp1252 encoding, as
// cp1252 and Latin-1 differ only at 0x80..0x9F, where Latin-1 holds control codes.
QByteArray PrinterTextToBytes(const QString& text);
// Bytes to that QString form (each byte one character).
QString PrinterBytesToText(const QByteArray& bytes);
