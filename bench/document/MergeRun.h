#pragma once
// What the print-run benchmarks share with the merge's own peak-memory program
// (bench_merge_peak): the printer and print dialog of a run into an output file, the
// texts and print lists they print, and one merge print with its time and the peak
// memory it adds.

#include "BenchLabel.h"

#include "model/DataField.h"
#include "printing/ZwPrinter.h"

#include <QStringList>
#include <QTemporaryDir>

class TEtikette;
class TGraphText;
class TStartwert;

namespace bench {

// A printer and the print dialog that confirms every run with an output file.
class TFilePrintSetup {
public:
    TFilePrintSetup();
    ~TFilePrintSetup();
    TFilePrintSetup(const TFilePrintSetup&) = delete;
    TFilePrintSetup& operator=(const TFilePrintSetup&) = delete;
    TZwPrinter& Printer() { return m_printer; }

private:
    TBenchServices m_services;
    QTemporaryDir m_dir;
    TZwPrinter m_printer;
    QString m_file;
};

// A text in printer font 0 at (2, y) mm: a counter takes data as its start value, a
// formula as its formula.
TGraphText* AddText(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data, double y);

// One entry per label: the fields' values and a count row of 1.
TStartwert MakeList(const QStringList& fields, int rows);

struct TMergeResult {
    double seconds = 0.0;
    // How far the run raised the process's resident high-water mark above what it
    // held before.
    long long peakGrowth = 0;
};

// A label of 2 texts and a Code 128 barcode fed from a print list of rows: the time of
// its merge print and the peak memory it adds. Memory the process freed before is
// given back to the system first, so that the merge cannot reuse it unseen; what
// stays resident in pieces smaller than a page can still be. A process of its own
// (bench_merge_peak) measures the peak without that.
TMergeResult MergePrint(int rows);

}  // namespace bench
