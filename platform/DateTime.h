#pragma once
// Date-time values as the label file, the print history and the automation interface
// exchange them: days since 30 December 1899, the fraction the time of day.

#include <QDateTime>

using TDateTime = double;

// Throw EConvertError when the numbers do not form a valid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// The current local date and time.
TDateTime Now();
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);

// Turns a date-time pattern of the class library's kind (as the translation table
// keeps "IDT_DATETIMEFORMAT") into a QDateTime pattern: "d".."dddd" day, "m".."mmmm"
// month unless it follows an hour ("h", "hh"; literals between are skipped), then
// minutes; "n", "nn" minutes; "yy", "yyyy" year; "h", "hh" hour (24-hour unless
// "am/pm" or "a/p" is given); "s", "ss" seconds; "z", "zzz" milliseconds; text in
// single or double quotes and every other character are kept as literal text.
// "dd.mm.yyyy hh:nn:ss" becomes "dd.MM.yyyy HH:mm:ss".
QString DateTimePatternToQt(const QString& pattern);
