// Walks every form of the program in each interface language, opened offscreen
// through its entry function at its designed size on DejaVu Sans at 96 dpi: no text is
// cut or hidden, and a German or Russian interface shows no English.

#include "MainWindowTestFixture.h"
#include "WindowWalk.h"

#include "app/AboutDialog.h"
#include "app/DruckmodulPasswortDialog.h"
#include "app/EinstellungenDialog.h"
#include "app/ProgramMessageBox.h"
#include "app/TestDialog.h"
#include "app/VorgabewerteDialog.h"
#include "app/ZoomfaktorDialog.h"
#include "common/ModalRunner.h"
#include "core/TranslatedText.h"
#include "document/ServiceLabel.h"
#include "gui/data/DatabaseDialogForms.h"
#include "gui/data/Datenbankabfrage.h"
#include "gui/data/OdbcErrorDialog.h"
#include "gui/document/MDIChild.h"
#include "gui/objects/BarcodeDialog.h"
#include "gui/objects/BildDialog.h"
#include "gui/objects/Bildauswahl.h"
#include "gui/objects/KreisDialog.h"
#include "gui/objects/LinieDialog.h"
#include "gui/objects/ObjectDialogForms.h"
#include "gui/objects/RechteckDialog.h"
#include "gui/objects/TextDialog.h"
#include "gui/objects/TextgruppeDialog.h"
#include "gui/printing/DruckerEigenschaften.h"
#include "gui/printing/DruckerEinrichten.h"
#include "gui/printing/DruckerNeu.h"
#include "gui/printing/Druckinfo.h"
#include "gui/printing/NetSchnittstelle.h"
#include "gui/printing/NetSchnittstelleIp.h"
#include "gui/printing/ParSchnittstelle.h"
#include "gui/printing/PrintDialogForms.h"
#include "gui/printing/PrintProgress.h"
#include "gui/printing/SerSchnittstelle.h"
#include "platform/QtTranslations.h"
#include "platform/odbc/OdbcError.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NetPort.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QScreen>

#include <functional>

namespace {

using tvtest::TWindowWalk;

// What a form's entry needs: the main window, a label with every kind of object and
// a printer.
struct TWalkContext {
    // Everything here belongs to others and must outlive the context. The test fills the struct by
    // position, and text and counter have the same type, so swapping them would still compile.
    TMainForm& form;
    TEtikette& label;
    TZwPrinter* printer;
    TGraphText* text;
    TGraphText* counter;
};

// The name goes into the failure lines, and the ownership rule in the test looks for "job
// information" by this name, so renaming that row changes which owner is expected. The function
// opens the form the way the program does.
struct TFormRow {
    const char* name;
    std::function<void(TWalkContext&)> open;
};

// The table is built once and shared by the runs of all languages, so a row must keep nothing of a
// run: whatever changes comes in through the context, and texts are translated inside the
// functions when a form opens. The rows for barcode, image, box, circle and line add an object to
// the label, so the label grows from row to row.
const std::vector<TFormRow>& Forms()
{
    static const std::vector<TFormRow> forms = {
        {"about", [](TWalkContext&) { ShowAboutDialog(); }},
        {"test form", [](TWalkContext&) { ShowTestDialog(); }},
        {"zoom factor", [](TWalkContext&) { ShowZoomfaktorDialog(); }},
        {"settings", [](TWalkContext&) { ShowEinstellungenDialog(); }},
        {"defaults", [](TWalkContext&) { ShowVorgabewerteDialog(); }},
        {"password define",
         [](TWalkContext&) {
             QString password;
             ShowDruckmodulPasswortDialog(TUnlockPwdMode::Define, password);
         }},
        {"password ask",
         [](TWalkContext&) {
             QString password;
             ShowDruckmodulPasswortDialog(TUnlockPwdMode::Ask, password);
         }},
        {"page properties", [](TWalkContext& c) { c.form.FilePageSetupExecute(); }},
        {"text", [](TWalkContext& c) { RunTextDialog(c.text, 0); }},
        {"barcode", [](TWalkContext& c) { RunBarcodeDialog(c.label.AddBarcodeObject()); }},
        {"image", [](TWalkContext& c) { RunBildDialog(c.label.AddImageObject()); }},
        {"image chooser",
         [](TWalkContext&) {
             QString path;
             ShowBildauswahl(path);
         }},
        {"box", [](TWalkContext& c) { RunRechteckDialog(c.label.AddBoxObject()); }},
        {"circle", [](TWalkContext& c) { RunKreisDialog(c.label.AddCircleObject()); }},
        {"line", [](TWalkContext& c) { RunLinieDialog(c.label.AddLineObject()); }},
        {"text group",
         [](TWalkContext& c) {
             // The dialog gets a pointer to this local vector, so the call must not return before
             // the dialog is done with it. Its two members are the input field and the counter
             // prepared by the test.
             std::vector<TGraphAtom*> selection{c.text, c.counter};
             RunTextgruppeDialog(&selection);
         }},
        {"print", [](TWalkContext& c) { c.form.FilePrintExecute(); }},
        {"printer list", [](TWalkContext&) { ShowDruckerEinrichtenDialog(); }},
        {"new printer", [](TWalkContext&) { ShowDruckerNeuDialog(); }},
        {"printer properties", [](TWalkContext& c) { ShowPrinterPropertiesDialog(c.printer); }},
        {"serial port",
         [](TWalkContext&) {
             // Baud rate, parity, data bits and stop bits in the usual notation, so the form opens
             // with a complete setting.
             QString parameter = QStringLiteral("9600,n,8,1");
             ShowSerSchnittstelleDialog(QStringLiteral("Walk"), parameter);
         }},
        {"parallel port",
         [](TWalkContext&) {
             QString parameter;
             ShowParSchnittstelleDialog(QStringLiteral("Walk"), parameter);
         }},
        {"network port",
         [](TWalkContext&) {
             // The port lives on the stack and is handed over by pointer; it exists only while the
             // form is open. Nothing here connects to the address, it just fills the fields.
             TNetPort port(QStringLiteral("NET001"), QStringLiteral("Lager"), QStringLiteral("192.168.7.20:9100"));
             ShowNetSchnittstelleDialog(&port);
         }},
        {"network port address",
         [](TWalkContext&) {
             TNetPort port(QStringLiteral("NET001"), QStringLiteral("Lager"), QStringLiteral("192.168.7.20:9100"));
             ShowNetSchnittstelleIpDialog(&port);
         }},
        {"job information",
         [](TWalkContext& c) {
             // The job holds one message, so the form has a line to show. Its text is built here
             // and not when the table is made, because the table outlives the run and the text
             // must be in the language of this one.
             TPrintJob job(&c.label, TPrintJobDescription());
             job.AddMessage(TPrintJobMessage(TPrintJobMessage::pmInfo, FormatTranslatedText("IDT_PRINTANZAHLEX", {"3"})));
             RunDruckinfoDialog(&job, &c.form);
         }},
        {"database setup", [](TWalkContext& c) { c.form.EtiketteDatenbanksetupExecute(); }},
        {"database query",
         [](TWalkContext&) {
             QStringList values;
             RunDatenbankabfrageDialog({QStringLiteral("Kunde"), QStringLiteral("Artikel")}, values);
         }},
        {"ODBC error",
         [](TWalkContext&) {
             // The error is put together by hand, so the form can be shown without a driver or a
             // database.
             RunOdbcErrorDialog(EOdbcError(QStringLiteral("SQLConnect"),
                                           {{QStringLiteral("08001"), 7, QStringLiteral("no server")}}));
         }},
        {"start values", [](TWalkContext& c) { c.form.EtiketteStartwerteExecute(); }},
        {"print list", [](TWalkContext& c) { c.form.EtiketteDrucklisteExecute(); }},
        {"report preview", [](TWalkContext& c) { c.form.EtiketteAuftragsrapportExecute(); }},
    };
    return forms;
}

// Runs the main window fixture once for each interface language; the parameter is the language's
// number from 1 to 3.
class WindowWalk : public tvtest::MainWindowFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // The runner is static, and the one set by the test refers to its local variables. Left in
        // place, it would be called by a later test after these are gone. Done here, it is cleared
        // even if an ASSERT ends the test early.
        TMainForm::SetFileDialogRunner(nullptr);
        // Qt's translations hold for the whole application, so a German or Russian run would
        // otherwise reach into the tests after it.
        InstallQtTranslations(TTranslator::English);
    }
};

// One walk object serves the main window, the rows of the table and Qt's own forms, and its
// findings are judged at the very end. A single run thus lists what is wrong in all of them and
// does not stop at the first.
TEST_P(WindowWalk, EveryFormShowsItsWholeTextsInTheLanguage)
{
    // The measure means something only on the font and resolution it is made for.
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 96);

    const int language = GetParam();
    TMainForm& form = Form(language);
    form.FormCreate();
    InstallDatabaseDialogs();
    InstallObjectDialogs();
    InstallPrintDialogs(&form);
    // Handed to the form's printer list; the test keeps the pointer for the properties form and
    // does not delete it. Its name is the one the rows for the serial and parallel port pass on.
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Walk"));
    printer->SetPort(QStringLiteral("LPT1"));
    form.GetPrinters()->Add(printer);
    TMDIChild* window = OpenBox();
    // Must end the test here, as the label reference below is taken through this pointer.
    ASSERT_NE(window, nullptr);
    TEtikette& label = window->GetEtikette();
    // Two fields of different kinds, one for input and one for a serial number. The text form uses
    // the first, the text group form both.
    TGraphText* text = tvtest::AddTextField(label, QStringLiteral("In"), dftDialogeingabe, QStringLiteral("x"));
    TGraphText* counter = tvtest::AddTextField(label, QStringLiteral("Nr"), dftSerienummer, QStringLiteral("0001"));
    TWalkContext context{form, label, printer, text, counter};

    // The parameter counts from 1 and the enumeration from 0, so parameter 2, named Russian in the
    // test's name, becomes value 1. The walk must get the same language as the form above, or
    // correct texts would be looked up in the wrong set.
    TWindowWalk walk(TTranslator::Language(language - 1));
    // Shown before the walk, because sizes are final only after the window has been laid out on
    // screen.
    form.show();
    QCoreApplication::processEvents();
    walk.Check(form, QStringLiteral("main window"));
    walk.CheckActionTexts(form, QStringLiteral("main window"));

    for (const TFormRow& row : Forms()) {
        const QString name = QString::fromLatin1(row.name);
        // One entry can open several dialogs in a row. The first is reported under the row's name,
        // a later one with its object name added, as in "print/" and that name. The count also
        // proves that the entry opened something.
        int shown = 0;
        // Lives for one row only, since its function refers to the row's counter and name.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            ++shown;
            const QString shownName = shown == 1 ? name : name + QLatin1Char('/') + dialog.objectName();
            // Opened from the main window, each form belongs to it, also one built
            // without an owner: no window manager stacks it behind the main window. The
            // job information belongs to the print progress window of its job.
            const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
            const bool ownedRight = name == QLatin1String("job information")
                                        ? owner && owner->objectName() == QLatin1String("TfrmPrintProgress")
                                        : owner == &form;
            EXPECT_TRUE(ownedRight) << qPrintable(shownName) << " is owned by "
                                    << (owner ? qPrintable(owner->objectName()) : "nothing");
            walk.Check(dialog, shownName);
        });
        row.open(context);
        // A form that does not open has no texts to fail on and would pass unnoticed. EXPECT lets
        // the remaining rows run on.
        EXPECT_GE(shown, 1) << row.name << " did not open";
    }

    // Qt's own forms as the program opens them: the label-file dialogs, a question box
    // and the print progress.
    for (const bool save : {false, true}) {
        // Set anew on each pass, because the function refers to the loop variable, which ends with
        // the pass. The dialog is shown only to be laid out and measured; no file is chosen.
        TMainForm::SetFileDialogRunner([&](QFileDialog& dialog) {
            dialog.show();
            walk.Check(dialog, save ? QStringLiteral("save file dialog") : QStringLiteral("open file dialog"));
            return QString();
        });
        // Sets off the command that belongs to the pass; the dialog it builds arrives in the
        // runner above.
        save ? form.FileSaveAsExecute() : form.FileOpenExecute();
    }
    const auto question = MakeProgramMessageBox(FormatTranslatedText("IDT_SAVEQUERY", {"Label2"}),
                                                QStringLiteral("Trivanta"), TMsgIcon::Question, mbYesNoCancel, &form);
    // show() returns at once, where running the box modally would wait here for an answer.
    question->show();
    walk.Check(*question, QStringLiteral("save question"));
    question->hide();
    // A local object with the main window as parent: it is destroyed at the end of the test,
    // before the fixture lets go of the main window, so it is not deleted twice.
    TfrmPrintProgress progress(&form, false);
    progress.show();
    walk.Check(progress, QStringLiteral("print progress"));

    EXPECT_TRUE(walk.Failures().isEmpty()) << qPrintable(walk.Failures().join(QLatin1Char('\n')));
    form.CloseAllLabelWindows();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowWalk, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The numbers match those the fixture takes. Whatever is neither 1
                             // nor 2 is called English, so a fourth value needs a name of its own
                             // here, as test names must differ.
                             return std::string(info.param == 1 ? "German" : info.param == 2 ? "Russian" : "English");
                         });

}  // namespace
