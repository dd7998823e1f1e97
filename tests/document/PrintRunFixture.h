#pragma once
// A print run's surroundings for the tests: program services with settings ("DialogVorDruck"
// off), a printer list of the test's own, the print dialogs as stand-ins and the label
// "every-kind.tv" (every object kind, a counter, a formula, an input field and a stored
// print list) with a real picture.
//
// The test print dialog takes the printer, output file and counts the test set and
// records the flags it was shown with; the job-information stand-in records the
// messages of each job and answers as the test set.

#include "common/TestServices.h"
#include "document/Etikette.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TGraphText;
class TZwPrinter;

namespace tvtest {

struct TPrintDialogCall {
    bool listPresent = false;
    bool listWithoutDatabaseFields = false;
    bool listWithBlankLabels = false;
};

struct TPrintRunFixture {
    TPrintRunFixture();
    ~TPrintRunFixture();
    TPrintRunFixture(const TPrintRunFixture&) = delete;
    TPrintRunFixture& operator=(const TPrintRunFixture&) = delete;

    // A printer of the list (port "LPT1" unless told); the list owns it.
    TZwPrinter* AddPrinter(const QString& name, int dpi, bool isDefault, const QString& port = QStringLiteral("LPT1"));
    // Loads "every-kind.tv" into doc and points its picture at a small generated image.
    void LoadEveryKind();
    // Runs go through the test print dialog to the default printer "Office" (300 dpi)
    // into the named file below the test home.
    void ToFile(const char* fileName);
    // ... with the every-kind label.
    void EveryKindToFile(const char* fileName);
    // A text that reads the column of the table.
    TGraphText* AddDatabaseText(const QString& name, const QString& table, const QString& column);

    // A run that is not silent, confirmed by the test print dialog.
    int PrintThroughDialog(TStartwert* list = nullptr, std::uint8_t* status = nullptr);
    // Runs fn with the trace captured at level 1 and returns the log text. The services
    // that capture it take this fixture's printers and its quiet and automation flags.
    QString Traced(const std::function<void()>& fn);
    // The bytes the run wrote to the output file.
    QByteArray Output() const;

    TTestServices services;
    TZwPrinters printers;
    TEtikette doc;

    // What the test print dialog does: the printer (none: keep the description's),
    // the output file (empty: print to the port), the counts and the answer. Before it
    // answers it calls duringDialog when set (the run is active then).
    TZwPrinter* dialogPrinter = nullptr;
    QString outputFile;
    int dialogLabels = 1;
    int dialogCopies = 1;
    int dialogBlankLabels = -1;  // -1: keep
    int dialogAnswer = 1;
    std::function<void()> duringDialog;
    std::vector<TPrintDialogCall> dialogCalls;

    // The job-information stand-in: its answer and the messages of every job it saw.
    int infoAnswer = 1;
    std::vector<QStringList> infoMessages;
};

// A file below the test home.
QString TestFile(const char* name);

// "E: text" per message of the job ("I", "W" or "E" by kind).
QStringList JobMessages(const TPrintJob& job);

// The lines of the output, split at line feeds (the last empty piece dropped).
QList<QByteArray> OutputLines(const QByteArray& output);

// Installs progress displays that report cancel once the predicate holds (asked
// whenever the run or the send loop looks for a cancel), while it lives.
class TCancelWhen {
public:
    explicit TCancelWhen(std::function<bool()> predicate);
    ~TCancelWhen();
    TCancelWhen(const TCancelWhen&) = delete;
    TCancelWhen& operator=(const TCancelWhen&) = delete;
};

// Installs, while it lives, progress displays that record the printout bar: every
// maximum set and each range (SetPrintedRange).
class TPrintoutRecorder {
public:
    struct TRange {
        int before = 0;
        int count = 0;
    };
    TPrintoutRecorder();
    ~TPrintoutRecorder();
    TPrintoutRecorder(const TPrintoutRecorder&) = delete;
    TPrintoutRecorder& operator=(const TPrintoutRecorder&) = delete;

    std::vector<int> maxima;
    std::vector<TRange> ranges;
};

}  // namespace tvtest
