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

// A moment as the program shows it to the user (report headers, print history): the
// short date and the long time form of the LC_TIME locale the program runs under, the
// year always with four digits (a two-digit year of the locale's form is widened).
QString LocaleDateText(const QDateTime& value);
QString LocaleTimeText(const QDateTime& value);
// The date, a blank and the time.
QString LocaleDateTimeText(const QDateTime& value);
