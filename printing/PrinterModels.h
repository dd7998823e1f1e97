#pragma once
// The printer model list "printerinfo.txt" and where the program's data files lie.
// A model line: model name "|" resolution in dpi "|" print width in mm, optionally
// "|" and the model's former names, each enclosed in "$".

#include <QString>
#include <QStringList>

// The path of a data file shipped with the program: beside the program file first,
// then in "trivanta" below each folder of $XDG_DATA_DIRS; empty when none exists.
QString FindProgramDataFile(const QString& fileName);

// The lines of a text file (LF or CR LF, UTF-8, else read as cp1252); false when it is
// missing, not a regular file or larger than 1 MiB, and the list is empty then.
bool ReadTextFileLines(const QString& path, QStringList& lines);

// The lines of "printerinfo.txt" (FindProgramDataFile); false when it cannot be read.
bool ReadPrinterInfoLines(QStringList& lines);

// Splits a model line: model name, resolution text ("300 dpi", the word translated),
// width text ("104 mm") and the rest of the line after a third "|". All four start
// empty; without a second "|" only the model is filled.
void SplitPrinterInfoLine(const QString& line, QString& model, QString& resolution, QString& width, QString& rest);
// The same without the rest.
void ParsePrinterInfoLine(const QString& line, QString& model, QString& resolution, QString& width);

// One model line read into its parts: the numbers are the leading digits of the
// resolution and width fields (as atol reads them, 0 without any); the former names
// are the texts enclosed in pairs of "$" ("$A$$B$" gives A and B).
struct TPrinterModel {
    QString model;
    int dpi = 0;
    int width = 0;
    QStringList formerNames;
};
// False for a line that is not a model line (no second "|", or an empty model).
bool ParsePrinterModelLine(const QString& line, TPrinterModel& model);

// The leading whole number of a text as atol reads it: blanks, a sign, digits; 0
// without digits, clamped to the int range.
int LeadingNumber(const QString& text);
