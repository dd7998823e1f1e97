#pragma once
// The labels the project ships and measures, made through the document and saved with
// the program's own save, so that they are what the program itself writes.
//
// The example (data/examples/example.tv): a printer-font text, a Code 128 barcode, a
// box, an image (example.png beside it, drawn here, named without a folder so that it
// is found in the image folder) and a counter text; no standard printer; 203 dpi;
// 100 mm wide. The benchmark labels: two printer-font texts and a Code 128 counter
// (one format with the quantity, the printer counts); the same with the counter in
// Code 128 A, which the printer cannot count (one format per label); and a database
// label whose two texts and Code 128 read three text columns of one table.

#include <QString>

// Writes folder/example.png and folder/example.tv; false when either was not written.
bool MakeExampleLabel(const QString& folder);
// Writes the benchmark label under path; singleFormats: the counter in Code 128 A.
bool MakeBenchmarkLabel(const QString& path, bool singleFormats = false);
// Writes the database benchmark label under path: data source dsn, the columns
// "artikel", "charge" and "nummer" of table.
bool MakeMergeBenchmarkLabel(const QString& path, const QString& dsn, const QString& table);
