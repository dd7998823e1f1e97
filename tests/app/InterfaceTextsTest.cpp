// Texts of a Russian interface that read as its own: no English words in brackets or
// as captions, the program's units in Russian, and one word for one thing in every
// dialog that shows it (darkness, the print directions, the count per serial number).
// The German interface names the print modes alike in every dialog. Each language's texts
// and help pages name the serial number and the label with one word.

#include "MainWindowTestFixture.h"

#include "app/EinstellungenDialog.h"
#include "app/VorgabewerteDialog.h"
#include "common/ModalRunner.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "document/ServiceLabel.h"
#include "gui/document/MDIChild.h"
#include "gui/objects/ObjectDialogForms.h"
#include "gui/printing/DruckerEigenschaften.h"
#include "gui/printing/PrintDialogForms.h"
#include "gui/printing/PrintProgress.h"
#include "model/GraphAtom.h"
#include "model/GraphLabel.h"
#include "printing/ZwPrinter.h"
#include "platform/Translator.h"
#include "printing/ZwPrinters.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace {

// The texts of a form's controls, read while the form is open: control name -> text
// (a list's items joined by ";").
using TShown = std::map<QString, QString>;

// Check boxes and radio buttons are read through QAbstractButton. A control of another kind gives
// an empty string, which differs from a control that is not found: Read leaves that one out of its
// map.
QString TextOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    // All items go into one string, so a single comparison covers their wording, order and number.
    // Tests pick one item with section(), which relies on no item containing a semicolon.
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items.join(QLatin1Char(';'));
    }
    return {};
}

// Opens the form with open and reads the named controls of the first dialog it shows.
TShown Read(const std::function<void()>& open, const QStringList& names)
{
    // Declared before the runner, whose callback holds references to both variables, so they
    // outlive it.
    TShown shown;
    bool first = true;
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
        // Later dialogs are passed over, as a control of the same name there would overwrite a
        // text already read.
        if (!first)
            return;
        first = false;
        // A name that is not found gets no entry. The tests read with at(), which then throws, so
        // a renamed control fails the test instead of comparing as empty text.
        for (const QString& name : names)
            if (QWidget* control = tvtest::Control(dialog, name))
                shown[name] = TextOf(control);
    });
    // Has to run while the runner is in scope. The texts are copied into the map during the
    // callback, so they stay valid after the dialog is gone.
    open();
    return shown;
}

// Supplies a main window in a chosen language with one printer and one open box label, so that the
// dialogs the tests read have something to work on.
class InterfaceTexts : public tvtest::MainWindowFixture {
protected:
    // Call once at the start of a test, before any Read, because it installs the object and print
    // dialogs. The tests pass 1 for German and 2 for Russian, and check window for null
    // themselves.
    TMainForm& Open(int language)
    {
        TMainForm& main = Form(language);
        main.FormCreate();
        InstallObjectDialogs();
        InstallPrintDialogs(&main);
        printer = new TZwPrinter();
        printer->SetName(QStringLiteral("Texte"));
        printer->SetPort(QStringLiteral("LPT1"));
        // With no printer in the list, FilePrintExecute only shows a message, and there would be
        // no print dialog to read.
        main.GetPrinters()->Add(printer);
        window = OpenBox();
        return main;
    }

    // Null until Open has run. Kept so that a test can open the properties dialog of this very
    // printer; the fixture does not delete it.
    TZwPrinter* printer = nullptr;
    TMDIChild* window = nullptr;
};

TEST_F(InterfaceTexts, ARussianInterfaceSpeaksRussianWithOneWordPerThing)
{
    TMainForm& main = Open(2);
    ASSERT_NE(window, nullptr);
    // Belongs to the open window, so it may be used only until the windows are closed at the end
    // of the test.
    TEtikette& label = window->GetEtikette();

    // Controls that the page dialog and the print dialog both have under the same names; each is
    // read twice and compared further down.
    const QStringList printControls{"lblSchwaerzung", "rbFussVoraus", "rbRechtsVoraus", "rbKopfVoraus",
                                    "rbLinksVoraus", "cboDruckmodus", "cboDruckgeschwindigkeit"};
    const TShown settings = Read([] { ShowEinstellungenDialog(); }, {"chkCyrillic"});
    const TShown defaults =
        Read([] { ShowVorgabewerteDialog(); }, {"lblSchwaerzung", "cboDruckmodus", "lblNutzen"});
    const TShown page = Read([&] { main.FilePageSetupExecute(); },
                             printControls + QStringList{"lblEtiTopPosition", "lblVorgAnzProSerienr", "lblNutzen",
                                                         "lblLeeretiketten"});
    const TShown print = Read([&] { main.FilePrintExecute(); },
                              printControls + QStringList{"lblAnzahlKopien", "lblAnzahlLeeretiketten"});
    // Never shown: the size label is read as the constructor leaves it, hence the expected zero.
    TfrmPrintProgress progress(&main, false);
    // The box label's text "T1": its font size on the properties bar.
    QString captions[4], values[4];
    ASSERT_TRUE(tvtest::MainWindowFixture::Object(*window, QStringLiteral("T1"))
                    ->GetInfoTexts(captions[0], captions[1], captions[2], captions[3], values[0], values[1], values[2],
                                   values[3], false));

    // The caption of a darkness label, without the value some dialogs add to it.
    const auto caption = [](QString text) {
        // Takes out a number in brackets, then keeps what stands before the first colon and puts
        // the colon back. "Затемнение (10):" and "Затемнение: 10" both become "Затемнение:". The
        // text is taken by value because remove() changes it in place.
        return text.remove(QRegularExpression(QStringLiteral(" \\(\\d+\\)"))).section(QLatin1Char(':'), 0, 0) +
               QLatin1Char(':');
    };
    // The expected text is either a literal or what another dialog shows. Rows of the second kind
    // prove only that two dialogs agree, not which word they use. In the lists section(';', 0, 0)
    // is the first item and section(';', 1, 1) the second; the leading spaces of the speed belong
    // to the item's text.
    const struct {
        const char* why;
        QString shown;
        QString expected;
    } rows[] = {
        {"the settings' printer font kit, as the printer properties call it", settings.at("chkCyrillic"),
         QStringLiteral("Кириллица:")},
        {"the page dialog's offset, without its English name", page.at("lblEtiTopPosition"),
         QStringLiteral("Смещение этикетки по Y:")},
        {"the page dialog's print modes, without English in brackets", page.at("cboDruckmodus"),
         QStringLiteral("Отрыв;Отделение;Перемотка;Резак;Аппликатор")},
        {"the defaults' print modes as the page dialog's", defaults.at("cboDruckmodus"), page.at("cboDruckmodus")},
        {"darkness in the defaults", caption(defaults.at("lblSchwaerzung")), QStringLiteral("Затемнение:")},
        {"darkness in the page dialog", caption(page.at("lblSchwaerzung")), QStringLiteral("Затемнение:")},
        {"darkness in the print dialog", caption(print.at("lblSchwaerzung")), QStringLiteral("Затемнение:")},
        {"the print direction foot first, in both dialogs", print.at("rbFussVoraus"), page.at("rbFussVoraus")},
        {"the print direction right edge first", print.at("rbRechtsVoraus"), page.at("rbRechtsVoraus")},
        {"the print direction head first", print.at("rbKopfVoraus"), page.at("rbKopfVoraus")},
        {"the print direction left edge first", print.at("rbLinksVoraus"), page.at("rbLinksVoraus")},
        {"the count per serial number in the print direction", print.at("lblAnzahlKopien"),
         page.at("lblVorgAnzProSerienr")},
        {"labels side by side, in the page dialog as in the defaults", page.at("lblNutzen"),
         defaults.at("lblNutzen")},
        {"blank labels after the job, in the print dialog as in the page dialog", print.at("lblAnzahlLeeretiketten"),
         page.at("lblLeeretiketten")},
        {"the print mode a printer reports, named as in the lists", GetPrintModeText(2),
         page.at("cboDruckmodus").section(QLatin1Char(';'), 0, 0)},
        {"speeds in millimetres per second", print.at("cboDruckgeschwindigkeit").section(QLatin1Char(';'), 1, 1),
         QStringLiteral("  76 мм/с")},
        {"the print job's size in the progress window", progress.lblTotalSize->text(), QStringLiteral("0 КБ")},
        {"a size on the properties bar", values[2].section(QLatin1Char(' '), -1), QStringLiteral("мм")},
        {"a position in the hint box", label.FormatPositionText(1.5, 2.25),
         GetTranslatedText("IDT_POSITION") + QStringLiteral(":  1.50/  2.25 мм")},
    };
    // Compared as UTF-8 std::string so that a failure prints readable Cyrillic. EXPECT lets the
    // remaining rows run after a mismatch.
    for (const auto& row : rows)
        EXPECT_EQ(row.shown.toStdString(), row.expected.toStdString()) << row.why;
    main.CloseAllLabelWindows();
}

TEST_F(InterfaceTexts, AGermanInterfaceNamesThePrintModesAlikeInEveryDialog)
{
    TMainForm& main = Open(1);
    ASSERT_NE(window, nullptr);
    // The items as TextOf joins them. Each dialog is held against this literal rather than against
    // another dialog, so a change made alike in all three is noticed too.
    const QString modes =
        QStringLiteral("Tear off (Abreissen);Peel off (Spenden);Rewind (Rückspulen);Cutter (Schneidwerk);Applicator");
    // Opened for the printer that Open created, since this dialog needs one to show.
    const TShown properties = Read([&] { ShowPrinterPropertiesDialog(printer); }, {"cboDruckmodus"});
    const TShown print = Read([&] { main.FilePrintExecute(); }, {"cboDruckmodus"});
    const TShown defaults = Read([] { ShowVorgabewerteDialog(); }, {"cboDruckmodus"});
    EXPECT_EQ(properties.at("cboDruckmodus"), modes);
    EXPECT_EQ(print.at("cboDruckmodus"), modes);
    EXPECT_EQ(defaults.at("cboDruckmodus"), modes);
    main.CloseAllLabelWindows();
}

// One word per thing in each language's own texts and help pages: the field that counts
// is a serial number ("серийный номер", "Seriennummer"; no counter, no sequence number),
// and the German interface speaks of "die Etikette".
TEST(InterfaceWords, EachLanguageNamesAThingWithOneWordInTextsAndHelp)
{
    TTranslator::Instance();  // makes the table's resource known
    QFile file(QStringLiteral(":/trivanta/translations.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    // A file that does not parse gives an empty object, and the loop over it would pass without
    // reading a text.
    ASSERT_GT(table.size(), 900);
    // Each row is searched for in the texts and help pages of its own language only. The language
    // serves both as the key within a table entry and as the name of the help folder. The last row
    // finds "im Etikett" but not "die Etikette", because the word boundary has to follow directly
    // after "Etikett" or "Etiketts".
    const struct {
        const char* language;
        const char* word;  // what must not appear
        const char* why;
    } rows[] = {
        {"ru", "счётчик|счетчик", "a serial number is «серийный номер», not a counter"},
        {"ru", "порядков\\w*\\s+номер", "a serial number is «серийный номер», not a sequence number"},
        {"de", "Zähler|Laufnummer", "a serial number is „Seriennummer“"},
        {"de", "Serienummer", "\"Seriennummer\" has two n"},
        {"en", "\\bcounters?\\b|serial\\s+numbers?", "a serial number is a \"sequence number\", as the text dialog names it"},
        {"de", "\\b(das|dem|des|ein|einem|eines|jedes|ins|im|je)\\s+Etiketts?\\b", "the label is „die Etikette“"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // With the Unicode option \w and \b also treat Cyrillic letters and umlauts as letters;
        // without it "порядков\w*" would not reach over the ending of "порядковый". Ignoring case
        // finds words at the start of a sentence.
        const QRegularExpression word(QString::fromUtf8(row.word), QRegularExpression::CaseInsensitiveOption |
                                                                       QRegularExpression::UseUnicodePropertiesOption);
        const QLatin1String language(row.language);
        for (auto it = table.begin(); it != table.end(); ++it) {
            // An entry without a text in this language gives an empty string, which no pattern
            // matches, so missing translations go unnoticed here.
            const QString text = it.value().toObject().value(language).toString();
            EXPECT_FALSE(text.contains(word)) << qPrintable(it.key()) << ": " << qPrintable(text);
        }
        // Reads the pages from the data folder next to the fixtures, not from the help folder
        // beside the program.
        const QDir help(tvtest::FixtureDir() + QStringLiteral("/../data/help/") + language);
        const QStringList pages = help.entryList({QStringLiteral("*.html")});
        // Keeps a wrong path from passing as a folder without forbidden words.
        ASSERT_FALSE(pages.isEmpty()) << help.path().toStdString();
        for (const QString& page : pages) {
            const QString text = QString::fromUtf8(tvtest::ReadFileBytes(help.filePath(page)));
            // match() instead of contains(), so that the message can quote the words found; it
            // reports the first hit of each page. Since \s+ also spans line breaks, a term wrapped
            // over two lines of HTML is found.
            const QRegularExpressionMatch found = word.match(text);
            EXPECT_FALSE(found.hasMatch()) << qPrintable(page) << ": " << qPrintable(found.captured());
        }
    }
}

}  // namespace
