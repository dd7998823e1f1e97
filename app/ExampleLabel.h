#pragma once
// The labels the project ships and measures, made through the document and saved with
// the program's own save, so that they are what the program itself writes.
//
// The example (data/examples/example.tv): a printer-font text, a Code 128 barcode, a
// box, an image (example.png beside it, drawn here, named without a folder so that it
// is found in the image folder) and a counter text; no standard printer; 203 dpi;
// 100 mm wide. The benchmark label: two printer-font texts and a Code 128 counter.

#include <QString>

// Writes folder/example.png and folder/example.tv; false when either was not written.
bool MakeExampleLabel(const QString& folder);
// Writes the benchmark label under path.
bool MakeBenchmarkLabel(const QString& path);
