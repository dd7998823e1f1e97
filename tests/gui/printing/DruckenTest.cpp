// The print dialog, built through its constructor or run through RunDruckenDialog with
// the test's modal runner, on the printers and label of a print-run fixture.

#include "gui/printing/Drucken.h"

#include "core/ZwEinstellungen.h"
#include "gui/widgets/ClickablePicture.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"

#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "document/PrintRunFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using tvtest::TPrintRunFixture;

// The label page every test starts from: Tear off with a cutter count, darkness 20.
void SetLabelPage(TEtikette& doc)
{
    // Each setting that OverrideAll also stores gets another value here, such as darkness 20
    // against 27 and cutter count 5 against 9, so a checked number tells whether it came from the
    // label or from the printer.
    doc.SetPrintType(1);
    doc.SetLabelMaterial(2);
    doc.SetPrintMode(0);
    doc.SetCutterPause(false);
    doc.SetCutterCount(5);
    doc.SetDarkness(20);
    doc.SetPrintSpeed(2);
    doc.SetSlewSpeed(3);
    doc.SetBackfeedSpeed(1);
    doc.SetOrientation(3);
    doc.SetHorizMirror(true);
    doc.SetNumCopies(2);
    doc.SetEmptyLabels(1);
}

// A printer overriding everything with values apart from the label's.
void OverrideAll(TZwPrinter* p, bool method, bool material, bool mode, bool darkness, bool speeds)
{
    // The flags choose which groups count, but the values below are stored whatever the flags say.
    // With darkness false the printer still holds 27, so a dialog that ignored the flag would show
    // 27 instead of the label's 20.
    p->SetOverridePrintType(method);
    p->SetOverrideLabelMaterial(material);
    p->SetOverridePrintMode(mode);
    p->SetOverrideDarkness(darkness);
    p->SetOverrideSpeeds(speeds);
    p->SetPrintType(0);
    p->SetLabelMaterial(3);
    p->SetPrintMode(3);
    p->SetCutterPause(true);
    p->SetCutterCount(9);
    p->SetDarkness(27);
    p->SetPrintSpeed(7);
    p->SetSlewSpeed(8);
    p->SetBackfeedSpeed(9);
}

// Holds the document, services and printers of one test. The list starts empty; a test adds the
// printers it needs before it builds the dialog, because the constructor fills the controls from
// them.
class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The captions are compared in German, for example "Schwärzung: (20)", so the language has
        // to be set before a dialog is built.
        TTranslator::Instance().SetLanguage(TTranslator::German);
        SetLabelPage(f.doc);
    }
    void TearDown() override
    {
        // The runner set by a test can capture that test's locals by reference, so it must be gone
        // before another test opens a dialog.
        TfrmDrucken::SetSaveDialogRunner({});
        f.services.GetEinstellungen()->SetDruckModul(false);
    }

    // Declared before the description, which can point to one of its printers, so that it is
    // destroyed after it.
    TPrintRunFixture f;
    TPrintJobDescription description;
};

// One row of the opening table: the arrangement, the constructor's three list flags and the
// expected state of the controls. Rows fill the members by position, so a new member needs a value
// at the same place in each row. The copies have no enabled column; the loop takes the opposite of
// listCopies.
struct TOpenCase {
    const char* why;
    std::function<void(TPrintRunFixture&, TPrintJobDescription&)> setup;
    bool listLabels = false, listCopies = false, listBlank = false;
    const char* printer;  // selected entry; "" for an empty list
    int warnings;         // printer-missing boxes
    int labels;
    bool labelsEnabled;
    int copies;
    int blank;
    bool blankEnabled;
    int darkness;
    bool darknessEnabled;
    int mode;
    bool modeEnabled;
    // In the rows, pause can be changed in Cutter mode alone, while the count is open in both Tear
    // off and Cutter. A printer that overrides the mode locks the two.
    bool pause, pauseEnabled;
    int count;
    bool countEnabled;
    bool methodEnabled;
    bool directionEnabled;
};

// Each row builds its own fixture, so its printers and standard name cannot reach the next row.
// Copies 2, blank labels 1, darkness 20 and count 5 in a row are the values of SetLabelPage.
TEST_F(PrintDialog, OpeningShowsLabelPrinterAndListValues)
{
    const TOpenCase cases[] = {
        {"Tear off: count enabled, pause disabled; the last default printer is selected",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             x.AddPrinter("A", 203, true);
             x.AddPrinter("B", 203, true);
         },
         false, false, false, "B", 0, 1, true, 2, 1, true, 20, true, 0, true, false, false, 5, true, true, true},
        {"Peel off: pause unchecked and count 0, both disabled",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             x.AddPrinter("A", 203, false);
             // The label still holds count 5 and, from the next line, pause on. The dialog has to
             // show 0 and off, because the rule for the mode goes before the label's values.
             x.doc.SetPrintMode(1);
             x.doc.SetCutterPause(true);
         },
         false, false, false, "A", 0, 1, true, 2, 1, true, 20, true, 1, true, false, false, 0, false, true, true},
        {"Cutter: pause and count enabled with the label's values",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             x.AddPrinter("A", 203, false);
             x.doc.SetPrintMode(3);
             x.doc.SetCutterPause(true);
         },
         false, false, false, "A", 0, 1, true, 2, 1, true, 20, true, 3, true, true, true, 5, true, true, true},
        {"a printer overriding darkness shows its darkness, locked",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             OverrideAll(x.AddPrinter("A", 203, true), false, false, false, true, false);
         },
         false, false, false, "A", 0, 1, true, 2, 1, true, 27, false, 0, true, false, false, 5, true, true, true},
        {"a printer overriding the mode shows its Cutter, pause and count, all locked",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             // The mode flag brings pause and count along: mode 3, pause on and count 9 come from
             // the printer together, while darkness stays at the label's 20.
             OverrideAll(x.AddPrinter("A", 203, true), false, false, true, false, false);
         },
         false, false, false, "A", 0, 1, true, 2, 1, true, 20, true, 3, false, true, false, 9, false, true, true},
        {"the label's standard printer is selected, not the default",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             x.AddPrinter("A", 203, true);
             x.AddPrinter("Std", 203, false);
             x.doc.SetStandardPrinterName("Std");
         },
         false, false, false, "Std", 0, 1, true, 2, 1, true, 20, true, 0, true, false, false, 5, true, true, true},
        {"a standard printer that is gone: one warning, the default printer selected",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             x.AddPrinter("A", 203, false);
             x.AddPrinter("B", 203, true);
             x.doc.SetStandardPrinterName("X");
         },
         false, false, false, "B", 1, 1, true, 2, 1, true, 20, true, 0, true, false, false, 5, true, true, true},
        {"names compare exactly: \"a\" is not \"A\"; no default marked selects the first",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             x.AddPrinter("A", 203, false);
             x.AddPrinter("C", 203, false);
             x.doc.SetStandardPrinterName("a");
         },
         false, false, false, "A", 1, 1, true, 2, 1, true, 20, true, 0, true, false, false, 5, true, true, true},
        {"a list giving labels and copies shows the description's counts, locked",
         [](TPrintRunFixture& x, TPrintJobDescription& d) {
             x.AddPrinter("A", 203, true);
             d.SetNumLabels(40);
             d.SetNumCopies(3);
         },
         true, true, false, "A", 0, 40, false, 3, 1, true, 20, true, 0, true, false, false, 5, true, true, true},
        {"a list with a blank-labels row shows the description's blank labels, locked",
         [](TPrintRunFixture& x, TPrintJobDescription& d) {
             x.AddPrinter("A", 203, true);
             d.SetNumLabels(7);
             // This list gives no copies, yet the field is expected to show 1 instead of the
             // label's 2, and it stays editable because listCopies is false.
             d.SetNumCopies(1);
             d.SetEmptyLabels(4);
         },
         true, false, true, "A", 0, 7, false, 1, 4, false, 20, true, 0, true, false, false, 5, true, true, true},
        {"print-module lock: direction, mirror, method and mode lists locked; the rule still sets pause and count",
         [](TPrintRunFixture& x, TPrintJobDescription&) {
             x.AddPrinter("A", 203, true);
             x.doc.SetPrintMode(3);
             // The lock has to be on before the dialog is built. Mode 3 still opens pause and
             // count, although the mode list itself is locked.
             x.services.GetEinstellungen()->SetDruckModul(true);
         },
         false, false, false, "A", 0, 1, true, 2, 1, true, 20, true, 3, false, false, true, 5, true, false, false},
        {"no printers: an empty list, the label's values",
         [](TPrintRunFixture&, TPrintJobDescription&) {}, false, false, false, "", 0, 1, true, 2, 1, true, 20, true, 0,
         true, false, false, 5, true, true, true},
    };
    for (const TOpenCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture x;
        SetLabelPage(x.doc);
        TPrintJobDescription d;
        c.setup(x, d);
        // The capture has to exist before the dialog, because the missing-printer warning comes
        // from the constructor.
        tvtest::TMessageCapture messages;
        TfrmDrucken form(&x.doc, &d, c.listLabels, c.listCopies, c.listBlank);
        x.services.GetEinstellungen()->SetDruckModul(false);
        EXPECT_EQ(messages.texts.size(), c.warnings);
        if (c.warnings > 0) {
            EXPECT_TRUE(messages.texts.first().contains(">" + x.doc.GetStandardPrinterName() + "<"));
            EXPECT_EQ(messages.captions.first(), form.windowTitle());
            EXPECT_EQ(messages.icons.front(), TMsgIcon::Warning);
        }
        EXPECT_EQ(form.cboDrucker->currentText(), QString::fromUtf8(c.printer));
        EXPECT_EQ(form.pgOption->currentIndex(), 0);
        EXPECT_EQ(form.edAnzahlEtiketten->value(), c.labels);
        EXPECT_EQ(form.edAnzahlEtiketten->isEnabled(), c.labelsEnabled);
        EXPECT_EQ(form.edAnzahlKopien->value(), c.copies);
        EXPECT_EQ(form.edAnzahlKopien->isEnabled(), !c.listCopies);
        EXPECT_EQ(form.edAnzahlLeeretiketten->value(), c.blank);
        EXPECT_EQ(form.edAnzahlLeeretiketten->isEnabled(), c.blankEnabled);
        EXPECT_EQ(form.tbSchwaerzung->value(), c.darkness);
        EXPECT_EQ(form.tbSchwaerzung->isEnabled(), c.darknessEnabled);
        EXPECT_EQ(form.cboDruckmodus->currentIndex(), c.mode);
        EXPECT_EQ(form.cboDruckmodus->isEnabled(), c.modeEnabled);
        EXPECT_EQ(form.chkPause->isChecked(), c.pause);
        EXPECT_EQ(form.chkPause->isEnabled(), c.pauseEnabled);
        EXPECT_EQ(form.edtAnzahl->value(), c.count);
        EXPECT_EQ(form.edtAnzahl->isEnabled(), c.countEnabled);
        EXPECT_EQ(form.cboDruckverfahren->isEnabled(), c.methodEnabled);
        EXPECT_EQ(form.rbKopfVoraus->isEnabled(), c.directionEnabled);
        EXPECT_EQ(form.chkGespiegelt->isEnabled(), c.directionEnabled);
        EXPECT_TRUE(form.rbKopfVoraus->isChecked());
        EXPECT_TRUE(form.chkGespiegelt->isChecked());
        // A null pixmap has cache key 0, so this checks that a preview picture is set in each
        // state.
        EXPECT_EQ(form.imgPreview->pixmap().cacheKey() != 0, true);
    }
}

TEST_F(PrintDialog, CountsReachTheIntRangeAndSpeedsMarkTheirDefaults)
{
    TfrmDrucken form(&f.doc, &description, false, false, false);
    // 2147483647 is the largest 32-bit int, so the three label counts are limited by the type
    // alone; the cutter count has its own limit from TPrintJob.
    EXPECT_EQ(form.edAnzahlEtiketten->maximum(), 2147483647);
    EXPECT_EQ(form.edAnzahlKopien->maximum(), 2147483647);
    EXPECT_EQ(form.edAnzahlLeeretiketten->minimum(), 0);
    EXPECT_EQ(form.edAnzahlLeeretiketten->maximum(), 2147483647);
    EXPECT_EQ(form.edtAnzahl->maximum(), TPrintJob::kMaxCutterCount);
    // The (*) marks the default entry of a list: index 0 for the print speed and index 4 for the
    // slew speed. The texts are compared with their leading blanks.
    EXPECT_EQ(form.cboDruckgeschwindigkeit->itemText(0), "  51 mm/s (*)");
    EXPECT_EQ(form.cboVorschubgeschwindigkeit->itemText(4), "152 mm/s (*)");
    EXPECT_EQ(form.cboRueckzuggeschwindigkeit->itemText(9), "305 mm/s");
}

// Plain is entry 0 and Strict entry 1. Going to Strict must show its values locked, and going back
// must bring the label's values and open the controls again: the count runs from 5 to 9 and back
// to 5.
TEST_F(PrintDialog, SwitchingPrintersSwitchesEveryOverriddenGroupBothWays)
{
    f.AddPrinter("Plain", 203, true);
    OverrideAll(f.AddPrinter("Strict", 203, false), true, true, true, true, true);
    // Label and Strict both hold mode 3 with pause on, so here the count, 5 against 9, and the
    // enabled states tell the two apart.
    f.doc.SetPrintMode(3);
    f.doc.SetCutterPause(true);
    tvtest::TMessageCapture messages;
    TfrmDrucken form(&f.doc, &description, false, false, false);
    form.cboDrucker->setCurrentIndex(1);
    EXPECT_FALSE(form.cboDruckmodus->isEnabled());
    EXPECT_FALSE(form.chkPause->isEnabled());
    EXPECT_FALSE(form.cboDruckgeschwindigkeit->isEnabled());
    EXPECT_EQ(form.cboDruckgeschwindigkeit->currentIndex(), 7);
    EXPECT_EQ(form.edtAnzahl->value(), 9);

    form.cboDrucker->setCurrentIndex(0);
    // The mode group comes back with the label's values, like the other groups.
    EXPECT_TRUE(form.cboDruckmodus->isEnabled());
    EXPECT_TRUE(form.chkPause->isEnabled());
    EXPECT_TRUE(form.chkPause->isChecked());
    EXPECT_TRUE(form.edtAnzahl->isEnabled());
    EXPECT_EQ(form.edtAnzahl->value(), 5);
    EXPECT_TRUE(form.cboDruckverfahren->isEnabled());
    EXPECT_TRUE(form.tbSchwaerzung->isEnabled());
    EXPECT_EQ(form.tbSchwaerzung->value(), 20);
    EXPECT_EQ(form.cboDruckgeschwindigkeit->currentIndex(), 2);
    EXPECT_TRUE(messages.texts.isEmpty()) << "no warning on a printer change";

    // Under the print-module lock the mode list stays locked; pause and count follow
    // the mode.
    f.services.GetEinstellungen()->SetDruckModul(true);
    TfrmDrucken locked(&f.doc, &description, false, false, false);
    // Going to Strict and back runs the switching itself under the lock: Strict closes pause and
    // count, and Plain has to open them again.
    locked.cboDrucker->setCurrentIndex(1);
    locked.cboDrucker->setCurrentIndex(0);
    EXPECT_FALSE(locked.cboDruckmodus->isEnabled());
    EXPECT_TRUE(locked.chkPause->isEnabled());
    EXPECT_TRUE(locked.edtAnzahl->isEnabled());
}

// Dark is entry 0 with darkness 27, locked; Plain is the default, so the dialog starts on the
// label's 20 with the slider free.
TEST_F(PrintDialog, DarknessPicturesStepWithinRangeAndOnlyWhileEnabled)
{
    OverrideAll(f.AddPrinter("Dark", 203, false), false, false, false, true, false);
    f.AddPrinter("Plain", 203, true);
    TfrmDrucken form(&f.doc, &description, false, false, false);
    EXPECT_EQ(form.lblSchwaerzung->text(), "Schwärzung: (20)");
    QTest::mouseClick(form.imgHell, Qt::LeftButton);
    EXPECT_EQ(form.tbSchwaerzung->value(), 19);
    EXPECT_EQ(form.lblSchwaerzung->text(), "Schwärzung: (19)");
    // A double click as a mouse delivers it: press, release, double click, release.
    QTest::mousePress(form.imgDunkel, Qt::LeftButton);
    QTest::mouseRelease(form.imgDunkel, Qt::LeftButton);
    // From 19, the first press and release give 20 and the double click gives 21; the release
    // after it must add nothing.
    QTest::mouseDClick(form.imgDunkel, Qt::LeftButton);
    QTest::mouseRelease(form.imgDunkel, Qt::LeftButton);
    EXPECT_EQ(form.tbSchwaerzung->value(), 21) << "the first click and the double click step once each";

    // Each edge starts at a limit of the slider, 10 or 30, and clicks the picture that would step
    // past it, so 10 must not become 9 nor 30 become 31.
    const struct {
        int start, expected;
        TClickablePicture* picture;
        const char* why;
    } edges[] = {{10, 10, form.imgHell, "lighter at the minimum"}, {30, 30, form.imgDunkel, "darker at the maximum"}};
    for (const auto& e : edges) {
        SCOPED_TRACE(e.why);
        form.tbSchwaerzung->setValue(e.start);
        QTest::mouseClick(e.picture, Qt::LeftButton);
        EXPECT_EQ(form.tbSchwaerzung->value(), e.expected);
    }

    form.cboDrucker->setCurrentIndex(0);  // overrides darkness: 27, locked
    ASSERT_EQ(form.tbSchwaerzung->value(), 27);
    QTest::mouseClick(form.imgHell, Qt::LeftButton);
    QTest::mouseClick(form.imgDunkel, Qt::LeftButton);
    EXPECT_EQ(form.tbSchwaerzung->value(), 27);
    EXPECT_EQ(form.lblSchwaerzung->text(), "Schwärzung: (27)");
}

// Each case overrides at most one group and edits the counts, direction and mirror. The
// description must get what the dialog showed, while the label page takes the edited direction,
// mirror and blank labels but keeps its own values in the overridden group.
TEST_F(PrintDialog, OkWritesOverriddenValuesOnlyIntoTheDescription)
{
    const struct {
        const char* why;
        bool method, material, mode, darkness, speeds;
    } cases[] = {
        {"nothing overridden", false, false, false, false, false},
        {"method", true, false, false, false, false},
        {"material", false, true, false, false, false},
        {"mode with pause and count", false, false, true, false, false},
        {"darkness", false, false, false, true, false},
        {"speeds", false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintRunFixture x;
        SetLabelPage(x.doc);
        TZwPrinter* printer = x.AddPrinter("P", 203, true);
        OverrideAll(printer, c.method, c.material, c.mode, c.darkness, c.speeds);
        TPrintJobDescription d;
        // Taken before the dialog runs, so that the undo step found later must come from OK and
        // not from SetLabelPage.
        const bool couldUndo = x.doc.CanUndo();
        // The runner must exist before RunDruckenDialog, which returns after the dialog has
        // closed; this function edits the fields and ends the dialog with cmdOk.
        tvtest::TScopedModalRunner runner([](QDialog& dialog) {
            auto& form = static_cast<TfrmDrucken&>(dialog);
            form.edAnzahlEtiketten->setValue(12);
            form.edAnzahlKopien->setValue(3);
            form.edAnzahlLeeretiketten->setValue(4);
            // click() has no effect on a disabled button, so these lines also need the direction
            // and mirror controls to be open. They take orientation 3 to 4 and the mirror from on
            // to off.
            form.rbLinksVoraus->click();
            form.chkGespiegelt->click();
            tvtest::ClickButton(dialog, "cmdOk");
        });
        ASSERT_EQ(RunDruckenDialog(&x.doc, &d, false, false, false, nullptr), mrOk);
        EXPECT_EQ(d.GetPrinter(), printer);
        EXPECT_TRUE(d.GetFileName().isEmpty());
        EXPECT_EQ(d.GetNumLabels(), 12);
        EXPECT_EQ(d.GetNumCopies(), 3);
        EXPECT_EQ(d.GetEmptyLabels(), 4);
        EXPECT_EQ(d.GetOrientation(), 4);
        EXPECT_FALSE(d.GetHorizMirror());
        // The description gets what was shown: the printer's values where it overrides.
        EXPECT_EQ(d.GetPrintType(), c.method ? 0 : 1);
        EXPECT_EQ(d.GetLabelMaterial(), c.material ? 3 : 2);
        EXPECT_EQ(d.GetPrintMode(), c.mode ? 3 : 0);
        EXPECT_EQ(d.GetCutterPause(), c.mode);
        EXPECT_EQ(d.GetCutterCount(), c.mode ? 9 : 5);
        EXPECT_EQ(d.GetDarkness(), c.darkness ? 27 : 20);
        EXPECT_EQ(d.GetPrintSpeed(), c.speeds ? 7 : 2);
        EXPECT_EQ(d.GetBackfeedSpeed(), c.speeds ? 9 : 1);
        // The label page keeps its own values where the printer overrides.
        EXPECT_EQ(x.doc.GetPrintType(), 1);
        EXPECT_EQ(x.doc.GetLabelMaterial(), 2);
        EXPECT_EQ(x.doc.GetPrintMode(), 0);
        EXPECT_EQ(x.doc.GetCutterCount(), 5);
        EXPECT_EQ(x.doc.GetDarkness(), 20);
        EXPECT_EQ(x.doc.GetSlewSpeed(), 3);
        EXPECT_EQ(x.doc.GetOrientation(), 4);
        EXPECT_FALSE(x.doc.GetHorizMirror());
        EXPECT_EQ(x.doc.GetEmptyLabels(), 4);
        ASSERT_TRUE(x.doc.CanUndo());
        EXPECT_FALSE(couldUndo);
        // The edited page values went in as a single step, so one Undo brings back orientation 3,
        // mirror on and one blank label, and nothing is left to undo.
        x.doc.Undo();
        EXPECT_EQ(x.doc.GetOrientation(), 3) << "one undo step restores the page";
        EXPECT_TRUE(x.doc.GetHorizMirror());
        EXPECT_EQ(x.doc.GetEmptyLabels(), 1);
        EXPECT_FALSE(x.doc.CanUndo());
    }
}

TEST_F(PrintDialog, EditedValuesReachTheLabelPage)
{
    f.AddPrinter("P", 203, true);
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        auto& form = static_cast<TfrmDrucken&>(dialog);
        form.pgOption->setCurrentIndex(1);
        // Cutter comes first because the page starts in Tear off, where the pause box is off and
        // locked.
        form.cboDruckmodus->setCurrentIndex(3);
        form.chkPause->setChecked(true);
        form.edtAnzahl->setValue(77);
        form.tbSchwaerzung->setValue(12);
        form.cboVorschubgeschwindigkeit->setCurrentIndex(9);
        tvtest::ClickButton(dialog, "cmdOk");
    });
    ASSERT_EQ(RunDruckenDialog(&f.doc, &description, false, false, false, nullptr), mrOk);
    EXPECT_EQ(f.doc.GetPrintMode(), 3);
    EXPECT_TRUE(f.doc.GetCutterPause());
    EXPECT_EQ(f.doc.GetCutterCount(), 77);
    EXPECT_EQ(f.doc.GetDarkness(), 12);
    EXPECT_EQ(f.doc.GetSlewSpeed(), 9);
    EXPECT_EQ(description.GetCutterCount(), 77);
}

// Leaves the dialog once by button and once by Escape. Both must give mrCancel with the page, the
// undo list and the description as they were, although a direction and a label count were edited.
TEST_F(PrintDialog, CancelChangesNothingAndAddsNoUndoStep)
{
    TZwPrinter* printer = f.AddPrinter("P", 203, true);
    description.SetPrinter(nullptr);
    for (bool escape : {false, true}) {
        tvtest::TScopedModalRunner runner([escape](QDialog& dialog) {
            static_cast<TfrmDrucken&>(dialog).rbFussVoraus->click();
            static_cast<TfrmDrucken&>(dialog).edAnzahlEtiketten->setValue(9);
            if (escape)
                tvtest::PressEscape(dialog);
            else
                tvtest::ClickButton(dialog, "cmdAbbrechen");
        });
        EXPECT_EQ(RunDruckenDialog(&f.doc, &description, false, false, false, nullptr), mrCancel);
    }
    EXPECT_EQ(f.doc.GetOrientation(), 3);
    EXPECT_FALSE(f.doc.CanUndo());
    EXPECT_EQ(description.GetPrinter(), nullptr);
    EXPECT_NE(description.GetNumLabels(), 9);
    (void)printer;
}

// Presses OK on a dialog that is not run modally and reads its result, since two of the three
// answers must leave it unaccepted.
TEST_F(PrintDialog, OutputFileChoices)
{
    f.AddPrinter("P", 203, true);
    const QString fifo = tvtest::TestFile("print-dialog.fifo");
    // A FIFO left by an earlier run would make mkfifo fail, as it does not replace an existing
    // path.
    QFile::remove(fifo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString plain = tvtest::TestFile("print-dialog-out.txt");

    // The accepted case stays last: the three cases share the label, and after an OK its
    // orientation is 1 and an undo step exists, which the refused cases must not find.
    const struct {
        const char* why;
        QString answer;  // the save dialog's answer; empty: cancelled
        bool accepted;
        int errors;
    } cases[] = {
        {"save dialog cancelled: the dialog stays open", QString(), false, 0},
        {"a FIFO would block the window thread: refused", fifo, false, 1},
        {"a regular path goes into the description", plain, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TPrintJobDescription d;
        int asked = 0;
        // The function stands in for the file dialog. It refers to the local counter and the
        // current case, so it is valid for this pass; the next pass sets a new one.
        TfrmDrucken::SetSaveDialogRunner([&](QWidget*) {
            ++asked;
            return c.answer;
        });
        tvtest::TMessageCapture messages;
        TfrmDrucken form(&f.doc, &d, false, false, false);
        form.chkInFile->setChecked(true);
        form.rbFussVoraus->click();
        form.cmdOk->click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(messages.texts.size(), c.errors);
        if (c.errors) {
            EXPECT_TRUE(messages.texts.first().contains(fifo));
        }
        EXPECT_EQ(d.GetFileName(), c.accepted ? plain : QString());
        EXPECT_EQ(f.doc.GetOrientation(), c.accepted ? 1 : 3) << "the label changes only on OK";
        EXPECT_EQ(f.doc.CanUndo(), c.accepted);
    }
    QFile::remove(fifo);
}

// The help context is taken from the open page: 131218 for the first and 131219 for the second.
TEST_F(PrintDialog, HelpFollowsThePage)
{
    TfrmDrucken form(&f.doc, &description, false, false, false);
    form.cmdHelp->click();
    form.pgOption->setCurrentIndex(1);
    form.cmdHelp->click();
    EXPECT_EQ(f.services.GetHelpContexts(), (std::vector<int>{131218, 131219}));
}

// With labels from a list the label count is locked, so the focus goes to the darkness slider
// instead.
TEST_F(PrintDialog, FocusGoesToTheLabelsSpinOrTheTrackBar)
{
    for (bool listLabels : {false, true}) {
        TfrmDrucken form(&f.doc, &description, listLabels, false, false);
        QWidget* focused = nullptr;
        // focusWidget() names the child last given the focus within the dialog, which does not
        // need the window to be active.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) { focused = dialog.focusWidget(); });
        RunModalDialog(form);
        EXPECT_EQ(focused, listLabels ? static_cast<QWidget*>(form.tbSchwaerzung)
                                      : static_cast<QWidget*>(form.edAnzahlEtiketten));
    }
}

// A quiet program gets mrCancel without a dialog, the same result as a pressed Cancel button.
TEST_F(PrintDialog, QuietProgramOpensNothing)
{
    f.services.SetQuiet(true);
    tvtest::TScopedModalRunner runner;
    EXPECT_EQ(RunDruckenDialog(&f.doc, &description, false, false, false, nullptr), mrCancel);
    EXPECT_TRUE(runner.Dialogs().isEmpty());
    f.services.SetQuiet(false);
}

}  // namespace
