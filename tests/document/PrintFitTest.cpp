// What a label cannot print as it shows is said before the job goes out: the job
// information warns, naming the object, and the printer code never holds what a
// printer cannot take (a negative field origin, a print width past its head). Each
// row goes to the printer simulator over TCP and to a printer whose port writes into
// a file.

#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"

#include "SimPrinter.h"
#include "common/TestUtil.h"
#include "core/CodePages.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "model/GraphRechteck.h"
#include "printing/PortNames.h"
#include "printing/ZwPrinter.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace tvtest;

namespace {

// Prints small labels that a printer cannot render as drawn and compares both the warnings listed
// and the printer code sent. A row builds its label through a callback; PrintRow prints it on one
// of two paths and hands back the bytes, the job information and the printer's name. The test then
// filters the messages with ObjectWarnings, compares them whole and in order, and searches the
// code for patterns that must and texts that must not occur. Port overrides are shared between
// runs, so PrintRow clears them before and after printing.
enum class TPath { Simulator, FilePort };

// A label of 60 x 30 mm without margin, one across, made by the row.
struct TRow {
    const char* why;
    // Runs after PrintRow has set the default size and margin, so a row may replace them, as the
    // wide label does with its own width and left margin.
    std::function<void(TEtikette&)> build;
    // The warnings the job information lists, for the printer's name.
    std::function<QStringList(const QString&)> warnings;
    // Patterns the printer code must hold, and texts it must not.
    QStringList inZpl;
    // These are compared as literal text, so "^FO-" needs no escaping, while the entries of inZpl
    // are regular expressions and must escape the caret.
    QStringList notInZpl;
};

// The "W: " prefix is the one ObjectWarnings selects by, so an expected text built here can be
// compared with a listed message as a whole string.
QString Warning(const char* key, const QStringList& arguments)
{
    return QStringLiteral("W: ") + FormatTranslatedText(QString::fromLatin1(key), arguments);
}

// The warnings of the job information, without those of the run itself.
QStringList ObjectWarnings(const QStringList& messages)
{
    QStringList warnings;
    for (const QString& message : messages)
        if (message.startsWith(QLatin1String("W: ")) &&
            message != QStringLiteral("W: ") + GetTranslatedText("IDT_CANNOTSD"))
            warnings << message;
    return warnings;
}

// Prints the label of the row once through the stand-in dialogs on the path's printer
// (203 dpi, 104 mm); the job information lists warnings. The bytes that arrived.
QByteArray PrintRow(const TRow& row, TPath path, QStringList& shown, QString& printerName)
{
    TPrintRunFixture f;
    f.doc.SetLabelWidth(60);
    f.doc.SetLabelHeight(30);
    f.doc.SetLabelLeft(0);
    f.doc.SetMultiLabels(1);
    f.doc.SetXOffset(0);
    row.build(f.doc);
    f.services.GetEinstellungen()->SetDruckInfoLevel(2);
    ClearPortDeviceOverrides();
    printersim::TSimPrinter sim;
    const QString file = TestFile("print-fit.zpl");
    // The file name is the same for each row. A file left by an earlier row would otherwise be
    // read as this row's output if the print wrote nothing.
    QFile::remove(file);
    // Only the port differs between the two branches; resolution and the remaining settings are
    // equal, so both paths are held to the same expectations.
    if (path == TPath::Simulator) {
        QString address;
        EXPECT_TRUE(sim.StartTcpOnFreeLoopback(address));
        f.dialogPrinter = f.AddPrinter(QStringLiteral("Sim"), 203, true, QStringLiteral("NET001"));
        f.dialogPrinter->SetPortParameter(address + QStringLiteral(",,,TRUE"));
    } else {
        EXPECT_TRUE(SetPortDeviceOverride(QStringLiteral("LPT2"), QStringLiteral("file:") + file));
        f.dialogPrinter = f.AddPrinter(QStringLiteral("File"), 203, true, QStringLiteral("LPT2"));
    }
    printerName = f.dialogPrinter->GetName();
    // Starts at a value other than the expected 0, so a run that never sets the status fails the
    // check below.
    std::uint8_t status = 9;
    EXPECT_EQ(f.PrintThroughDialog(nullptr, &status), 1);
    EXPECT_EQ(status, 0);
    ClearPortDeviceOverrides();
    // A run that showed no job information gives an empty list, which then fails the comparison of
    // warnings instead of reading past the end.
    shown = f.infoMessages.empty() ? QStringList() : f.infoMessages.front();
    if (path == TPath::FilePort)
        return ReadFileBytes(file);
    // The bytes travel over TCP while the test goes on, so the snapshot must wait until the
    // simulator has counted a label, for at most 10 seconds.
    EXPECT_TRUE(sim.WaitFor([](const printersim::TState& s) { return s.labelsPrinted >= 1; }, 10000));
    const QByteArray raw = sim.Snapshot().raw;
    sim.Stop();
    return raw;
}

}  // namespace

TEST(PrintFit, WhatCannotPrintAsShownIsWarnedAndKeptFromThePrinter)
{
    const TRow rows[] = {
        {"Cyrillic in a printer font: question marks, and the way out",
         [](TEtikette& doc) {
             // The text has six letters, none of which the printer font can show, hence the six
             // question marks the pattern asks for.
             AddTextField(doc, QStringLiteral("Gruss"), dftFesterWert, QStringLiteral("Привет"),
                          QStringLiteral("$ZebraFontA$"))
                 ->FitToData();
         },
         [](const QString&) {
             return QStringList{
                 Warning("IDT_PRINTERFONTCHARS", {QStringLiteral("Gruss"), QStringLiteral("Font A"),
                                                  QStringLiteral("Привет")}) +
                 QLatin1Char(' ') + GetTranslatedText("IDT_PRINTERFONTCHARS_SCREENFONT")};
         },
         {QStringLiteral("\\^CFA,\\d+,\\d+\\^FR\\^FO\\d+,\\d+\\^FWN\\^FD\\?{6}\\^FS")},
         {}},
        {"a box left of the label: moved onto the edge, never a negative origin",
         [](TEtikette& doc) {
             TGraphRechteck* box = doc.AddBoxObject();
             box->SetName(QStringLiteral("Box"));
             // With a width of 10 the box reaches from -5 to 5, half of it outside the label. Its
             // origin must become 0 in the code.
             box->SetXPos(-5);
             // At 203 dpi, 2 mm are 2 * 203 / 25.4 = 15.98 dots, cut to the 15 in the expected
             // "^FO0,15".
             box->SetYPos(2);
             box->SetWidth(10);
             box->SetHeight(5);
         },
         [](const QString&) { return QStringList{Warning("IDT_FIELDORIGINMOVED", {QStringLiteral("Box")})}; },
         {QStringLiteral("\\^FO0,15\\^FR\\^FWN\\^GB")},
         {QStringLiteral("^FO-")}},
        {"a sync mark below the label, printed head first: its origin is counted from the "
         "label's end and moved onto the edge",
         [](TEtikette& doc) {
             doc.SetOrientation(3);
             doc.SetSyncMarkPrintable(true);
             doc.SetSyncMarkXPos(5);
             // The label is 30 mm high, so the mark lies 10 mm below it. Counted from the label's
             // end that is 30 - 40 = -10, a negative origin, which has to become 0.
             doc.SetSyncMarkYPos(40);
         },
         [](const QString&) {
             return QStringList{Warning("IDT_FIELDORIGINMOVED", {QStringLiteral("Synchronmarke")})};
         },
         {QStringLiteral("\\^POI"), QStringLiteral("\\^FO\\d+,0\\^GB31,0,31\\^FS")},
         {QStringLiteral("^FO-")}},
        {"a label wider than the printer: the print width stays the printer's",
         [](TEtikette& doc) {
             doc.SetLabelWidth(120);
             // Margin and width add up, 10 + 120 = 130, which is the "130.00" in the warning. The
             // printer takes 104 mm, or 104 * 203 / 25.4 = 831 dots, the only print width allowed
             // in the code.
             doc.SetLabelLeft(10);
             AddTextField(doc, QStringLiteral("Rechts"), dftFesterWert, QStringLiteral("Ende"))->FitToData();
             // At 100 mm plus the margin of 10 the text starts beyond the printer's 104 mm. The
             // second text stays where it was created and must not be named in a warning.
             doc.FindObjectByName(QStringLiteral("Rechts"))->SetXPos(100);
             AddTextField(doc, QStringLiteral("Links"), dftFesterWert, QStringLiteral("Anfang"))->FitToData();
         },
         [](const QString& printer) {
             // The lists are compared in order: the warning about the label as a whole comes
             // before the one about the object.
             return QStringList{Warning("IDT_LABELWIDERTHANPRINTER",
                                        {QStringLiteral("130.00"), printer, QStringLiteral("104")}),
                                Warning("IDT_OBJECTBEYONDPRINTER", {QStringLiteral("Rechts"), printer,
                                                                    QStringLiteral("104")})};
         },
         {QStringLiteral("\\^LL\\d+\\^PW831\\^")},
         {QStringLiteral("^PW1040")}},
        {"a counter with an empty mask: nothing to print, and said so",
         [](TEtikette& doc) {
             TGraphText* counter =
                 AddTextField(doc, QStringLiteral("Nummer"), dftSerienummer, QStringLiteral("1"));
             // The qualified call reaches the TDataField version of SetMask even if the text class
             // has one of its own.
             counter->TDataField::SetMask(QString());
         },
         [](const QString&) {
             // The counter is the only object on this label, so the code may hold no field data at
             // all. The "^CI13" pattern proves that a format was sent, since empty output would
             // also lack "^FD".
             return QStringList{Warning("IDT_COUNTERMASKEMPTYPRINT", {QStringLiteral("Nummer")})};
         },
         {QStringLiteral("\\^CI13")},
         {QStringLiteral("^SN"), QStringLiteral("^FD")}},
    };
    for (const TRow& row : rows) {
        // Both paths run for each row, so a difference between the network port and the file port
        // shows up under the same row name.
        for (const TPath path : {TPath::Simulator, TPath::FilePort}) {
            SCOPED_TRACE(testing::Message() << row.why << (path == TPath::Simulator ? ", simulator" : ", file port"));
            QStringList shown;
            QString printer;
            const QByteArray zpl = PrintRow(row, path, shown, printer);
            EXPECT_EQ(ObjectWarnings(shown), row.warnings(printer)) << shown.join(QLatin1Char('\n')).toStdString();
            // The raw bytes are turned into text first, because patterns and forbidden texts are
            // QStrings.
            const QString text = PrinterBytesToText(zpl);
            for (const QString& pattern : row.inZpl)
                EXPECT_TRUE(text.contains(QRegularExpression(pattern)))
                    << pattern.toStdString() << "\n" << text.left(600).toStdString();
            for (const QString& absent : row.notInZpl)
                EXPECT_FALSE(text.contains(absent)) << absent.toStdString() << "\n" << text.left(600).toStdString();
        }
    }
}
