// The options dialog: opening fills every field, the grid style, the colour through its
// runner, the folder choosers, the default captions, the standard font with its size in
// millimetres and points, OK asking the label windows to redraw, the help pages.

#include "app/EinstellungenDialog.h"

#include "app/MainForm.h"
#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "core/ZwEinstellungen.h"
#include "gui/document/MDIChild.h"
#include "gui/widgets/ColorButton.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/widgets/SpinFields.h"
#include "model/TextMeasure.h"
#include "model/ZebraFonts.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// A screen with two fonts only, neither of them "Arial".
class TwoScreenFonts : public TScreenFonts {
public:
    // The list is fixed, so what the font box holds does not depend on the fonts of the machine
    // that runs the tests.
    QStringList Fonts() const override { return {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")}; }
    QString Substitute(const QString&) const override { return QString(); }
};

// Sends the focus event straight to the widget, so the tests do not need the window system to
// activate a window. sendEvent returns only after the handlers have run, which is why the event
// can live on the stack and results can be checked on the next line.
void Focus(QWidget* widget, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

// Types text into a spin field as a user does: enter, replace, no leaving yet.
void Type(TFloatSpinField* field, const char* text)
{
    // The field is still entered when this returns. A test that wants the effect of leaving it
    // must send Focus(field, false) itself.
    Focus(field, true);
    // Without the selection the keys would be inserted into the old number instead of replacing
    // it.
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
}

// The height of the magnification of a bitmap font nearest to mm, at 300 dpi.
double NearestBitmapHeight(TZebraFontType font, double mm)
{
    // Works in two steps: first the magnification whose height is nearest to mm, then the real
    // height of that magnification. The argument 2 selects 300 dpi in both calls and must be the
    // same in both.
    const int magnification = CalcZebraFontMagnification(font, 2, mm, zdHeight, zrNearest);
    // Only the height is used; the other three are there because the metrics call fills them too.
    // Starting at 0 lets a caller notice a height that was never set.
    double height = 0, width = 0, gap = 0, baseline = 0;
    GetZebraFontMetrics(font, 2, magnification, magnification, height, width, gap, baseline);
    return height;
}

// Gives each test an empty registry store, the two known screen fonts and fresh services, and
// takes the global hooks out again afterwards. Tests change the settings through Settings(), run
// the dialog and read the same object back.
class EinstellungenDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears both places a value could survive from an earlier test, the cache in memory and
        // the file on disk. This has to come before the services are made, so that their settings
        // start from the defaults.
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        // Installs a plain pointer to a member of the fixture, so TearDown has to take it back
        // before the fixture is destroyed.
        SetScreenFonts(&m_screen);
        m_services = std::make_unique<tvtest::TTestServices>();
    }
    void TearDown() override
    {
        // The services go first, while the screen fonts they were created with are still
        // installed.
        m_services.reset();
        SetScreenFonts(nullptr);
        // A runner set by a test may hold references to that test's local variables, so it must
        // not outlive the test, even one that ended early on a failed ASSERT.
        SetColorDialogRunner(nullptr);
    }

    // The reference is valid only between SetUp and TearDown, as the services own the settings.
    TZwEinstellungen& Settings() { return *m_services->GetEinstellungen(); }

    TwoScreenFonts m_screen;
    std::unique_ptr<tvtest::TTestServices> m_services;
};

}  // namespace

// Builds the form directly, without running it as a modal dialog, since only the filling is
// checked. The X and Y values differ from each other, so that swapped fields would be noticed.
TEST_F(EinstellungenDialogTest, OpeningFillsEveryFieldFromTheSettings)
{
    TZwEinstellungen& s = Settings();
    s.SetEtikettenpfad(QStringLiteral("/labels"));
    s.SetGrafikpfad(QStringLiteral("/pictures"));
    s.SetGraphVoransicht(false);
    s.SetRasterX(2.5);
    s.SetRasterY(0.5);
    s.SetRasterEin(true);
    s.SetRasterSichtbar(true);
    s.SetRasterDarstellung(1);
    s.SetDuplikatX(-3.0);
    s.SetDuplikatY(4.25);
    s.SetStandardFontName(QStringLiteral("DejaVu Serif"));
    s.SetStandardFontSize(7.5);
    s.SetSchriftUniversInstalliert(true);
    s.SetDruckInfoLevel(3);
    s.SetDialogVorDruck(false);
    s.SetDruckModul(true);
    // Only the second caption is changed. Its field must then show "Lack" while the label beside
    // it keeps the default "Laminat", and the first field still shows its own default.
    s.SetEtiInfo2Beschreib(QStringLiteral("Lack"));
    TfrmEinstellungen form(s);
    EXPECT_EQ(form.PageControl->currentIndex(), 0);
    EXPECT_EQ(form.PageControl->count(), 5);
    EXPECT_EQ(form.edtPfadEtiketten->text(), QStringLiteral("/labels"));
    EXPECT_EQ(form.edtPfadGrafiken->text(), QStringLiteral("/pictures"));
    EXPECT_FALSE(form.chkGraphAnsicht->isChecked());
    EXPECT_DOUBLE_EQ(form.edtRasterX->value(), 2.5);
    EXPECT_DOUBLE_EQ(form.edtRasterY->value(), 0.5);
    EXPECT_TRUE(form.chkRasterEin->isChecked());
    EXPECT_TRUE(form.chkRasterSichtbar->isChecked());
    EXPECT_TRUE(form.rbKreuz->isChecked());
    EXPECT_DOUBLE_EQ(form.edtDuplikatX->value(), -3.0);
    EXPECT_DOUBLE_EQ(form.edtDuplikatY->value(), 4.25);
    EXPECT_EQ(form.cboSchriftart->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(form.edtSchriftgroesse->value(), 7.5);
    EXPECT_FALSE(form.chkTriumvirate->isChecked());
    EXPECT_TRUE(form.chkUnivers->isChecked());
    EXPECT_TRUE(form.rbMdgFehler->isChecked());
    EXPECT_FALSE(form.chkAbfragedialog->isChecked());
    EXPECT_TRUE(form.chkDruckmodul->isChecked());
    EXPECT_EQ(form.edtInfoFeld[0]->text(), QStringLiteral("Folie"));
    EXPECT_EQ(form.edtInfoFeld[1]->text(), QStringLiteral("Lack"));
    EXPECT_EQ(form.lblInfoFeldStandard[1]->text(), QStringLiteral("Laminat"));
    EXPECT_EQ(form.lblInfoFeldStandard[4]->text(), QStringLiteral("Bemerkung"));
    // The Univers kit is installed: its placeholders are in the list.
    EXPECT_GE(form.cboSchriftart->findText(ZebraFontTypeToName(zfUnivers)), 0);
}

// Each case stores a style and a level, checks the radio buttons in the open dialog, confirms with
// OK and compares what is stored afterwards. For the last case, style 7 and level 0, OK leaves
// style 2 and level 1 behind.
TEST_F(EinstellungenDialogTest, GridStyleAndJobInformationLevelRoundTrip)
{
    struct Case {
        int style;
        const char* checked;  // null: none
        int storedStyle;
        int level;
        const char* levelChecked;
        int storedLevel;
    };
    const Case cases[] = {
        {0, "rbPunkt", 0, 1, "rbMdgInfo", 1},
        {1, "rbKreuz", 1, 2, "rbMdgWarnung", 2},
        {2, "rbGitter", 2, 3, "rbMdgFehler", 3},
        {7, nullptr, 2, 0, "rbMdgInfo", 1},  // unknown values: no style, level information
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Settings().SetRasterDarstellung(std::uint8_t(c.style));
        Settings().SetDruckInfoLevel(c.level);
        // Made anew in each pass, because its lambda refers to the current case. It must exist
        // before ShowEinstellungenDialog is called, as that call returns only when the dialog is
        // closed.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            for (const char* name : {"rbPunkt", "rbKreuz", "rbGitter"})
                EXPECT_EQ(Control<QRadioButton>(dialog, name)->isChecked(), c.checked && QByteArray(name) == c.checked)
                    << name;
            EXPECT_TRUE(Control<QRadioButton>(dialog, c.levelChecked)->isChecked());
            ClickButton(dialog, "cmdOk");
        });
        ASSERT_EQ(ShowEinstellungenDialog(), mrOk);
        EXPECT_EQ(Settings().GetRasterDarstellung(), c.storedStyle);
        EXPECT_EQ(Settings().GetDruckInfoLevel(), c.storedLevel);
    }
}

// The colour dialog sees the stored colour; its choice shows in the sample and OK stores
// it with red in the low byte.
TEST_F(EinstellungenDialogTest, ColourDialogChoiceShowsInTheSampleAndOkStoresIt)
{
    Settings().SetRasterFarbe(0x00FF0000);  // blue
    QColor seen;
    // Stands in for the real colour dialog. The colour is passed in and out by reference: it is
    // noted first, then replaced, and true reports that the user accepted.
    SetColorDialogRunner([&seen](QColor& color, QWidget*) {
        seen = color;
        color = QColor(0x12, 0x34, 0x56);
        return true;
    });
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        auto* button = Control<TColorButton>(dialog, "bnColor");
        QTest::mouseClick(button, Qt::LeftButton);
        // The button's icon is the colour sample. The pixel is taken from the middle of the image
        // itself, so neither a border nor a scaled pixmap disturbs the comparison.
        const QImage sample = button->icon().pixmap(button->iconSize()).toImage();
        ASSERT_FALSE(sample.isNull());
        EXPECT_EQ(sample.pixelColor(sample.width() / 2, sample.height() / 2), QColor(0x12, 0x34, 0x56));
        ClickButton(dialog, "cmdOk");
    });
    ASSERT_EQ(ShowEinstellungenDialog(), mrOk);
    EXPECT_EQ(seen, QColor(0, 0, 0xFF));
    // Red 0x12 is in the lowest byte, green 0x34 in the next and blue 0x56 above it, which gives
    // 0x00563412.
    EXPECT_EQ(Settings().GetRasterFarbe(), TColor(0x00563412));
}

TEST_F(EinstellungenDialogTest, FolderButtonsChooseFromTheFieldsFolder)
{
    // Three different folders, so that a start folder, a choice and an unchanged path cannot be
    // mistaken for one another.
    QTemporaryDir labels, pictures, chosen;
    Settings().SetEtikettenpfad(labels.path());
    Settings().SetGrafikpfad(pictures.path());
    QStringList titles, starts;
    bool cancelNext = false;
    // Called for the options dialog and again for each folder dialog. A click on a folder button
    // opens the second dialog inside the click, so this lambda is entered again before ClickButton
    // returns.
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
        if (auto* folders = qobject_cast<QFileDialog*>(&dialog)) {
            titles << folders->windowTitle();
            starts << folders->directory().absolutePath();
            EXPECT_EQ(folders->fileMode(), QFileDialog::Directory);
            if (cancelNext)
                return;  // left open: cancelled
            folders->setDirectory(chosen.path());  // the user went into the folder
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so QFileDialog's own version still runs.
            static_cast<QDialog*>(folders)->accept();  // QFileDialog checks the choice
            return;
        }
        ClickButton(dialog, "cmdSelectPfadEtiketten");
        // Set between the two clicks: the first folder dialog has already been accepted, so only
        // the one for the pictures is left open.
        cancelNext = true;
        ClickButton(dialog, "cmdSelectPfadGrafiken");
        ClickButton(dialog, "cmdOk");
    });
    ASSERT_EQ(ShowEinstellungenDialog(), mrOk);
    EXPECT_EQ(titles, QStringList({QStringLiteral("Wählen Sie den Standardpfad für die Ablage der Etiketten."),
                                   QStringLiteral("Wählen Sie den Standardpfad für die Ablage der Grafiken.")}));
    EXPECT_EQ(starts, QStringList({labels.path(), pictures.path()}));
    EXPECT_EQ(Settings().GetEtikettenpfad(), chosen.path());
    EXPECT_EQ(Settings().GetGrafikpfad(), pictures.path());  // cancelled: unchanged
}

TEST_F(EinstellungenDialogTest, StandardButtonsCopyTheirDefaultCaptions)
{
    TfrmEinstellungen form(Settings());
    // Overwrites the default captions first; otherwise a button that does nothing would go
    // unnoticed.
    for (QLineEdit* field : form.edtInfoFeld)
        field->setText(QStringLiteral("x"));
    const char* defaults[] = {"Folie", "Laminat", "Farbband", "Stanze", "Bemerkung"};
    for (int i = 0; i < 5; ++i) {
        // After click i, fields 0 to i hold their defaults and the later ones still "x". For i = 1
        // that is "Folie", "Laminat", "x", "x", "x", which also shows that a button touches only
        // its own field.
        QTest::mouseClick(form.cmdStandard[i], Qt::LeftButton);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(form.edtInfoFeld[j]->text(), j <= i ? QString::fromLatin1(defaults[j]) : QStringLiteral("x"))
                << i << " " << j;
    }
}

// A screen font converts between millimetres and points when a field is left with a
// changed value; typing alone converts nothing.
TEST_F(EinstellungenDialogTest, ScreenFontSizeConvertsWhenAFieldIsLeft)
{
    Settings().SetStandardFontName(QStringLiteral("DejaVu Sans"));
    Settings().SetStandardFontSize(5.0);
    TfrmEinstellungen form(Settings());
    form.show();
    EXPECT_FALSE(form.edtPoints->isHidden());
    // 5.0 mm / 25.4 * 72 = 14.17 points, shown with one decimal.
    EXPECT_EQ(form.edtPoints->text(), QStringLiteral("14.2"));

    Type(form.edtPoints, "10");
    EXPECT_DOUBLE_EQ(form.edtPoints->value(), 10.0);
    EXPECT_DOUBLE_EQ(form.edtSchriftgroesse->value(), 5.0);  // not yet
    Focus(form.edtPoints, false);
    // 10 points * 25.4 / 72 = 3.528 mm, shown with two decimals.
    EXPECT_EQ(form.edtSchriftgroesse->text(), QStringLiteral("3.53"));

    Type(form.edtSchriftgroesse, "7.05");
    // Still the points from before: the millimetres have been typed, but the field has not been
    // left.
    EXPECT_EQ(form.edtPoints->text(), QStringLiteral("10.0"));
    Focus(form.edtSchriftgroesse, false);
    // 7.05 mm / 25.4 * 72 = 19.98 points, which rounds to 20.0.
    EXPECT_EQ(form.edtPoints->text(), QStringLiteral("20.0"));

    // Entered and left unchanged: nothing moves.
    Focus(form.edtPoints, true);
    Focus(form.edtPoints, false);
    // Converting the shown 20.0 points back would give 7.06 mm, so the unchanged 7.05 proves that
    // no conversion took place.
    EXPECT_EQ(form.edtSchriftgroesse->text(), QStringLiteral("7.05"));

    ClickButton(form, "cmdOk");
    EXPECT_DOUBLE_EQ(Settings().GetStandardFontSize(), 7.05);
}

// Opens the dialog with each kind of stored font and confirms it without a change. Name and size
// must come back as shown, which for a bitmap font means the height of a real magnification
// instead of the stored 5.0 mm.
TEST_F(EinstellungenDialogTest, StandardFontOfEachKindOpensAsItShouldAndOkStoresIt)
{
    const QString fontD = ZebraFontTypeToName(zfFontD);
    const double heightD = NearestBitmapHeight(zfFontD, 5.0);
    ASSERT_GT(heightD, 0.0);
    ASSERT_NE(heightD, 5.0);  // else the case shows nothing
    struct Case {
        const char* what;
        QString stored;
        bool pointsShown;
        double shownMm;
        QString storedAfter;
    };
    const Case cases[] = {
        {"a screen font of the list", QStringLiteral("DejaVu Serif"), true, 5.0, QStringLiteral("DejaVu Serif")},
        {"the scalable printer font", QStringLiteral("$ZebraFont0$"), true, 5.0, QStringLiteral("$ZebraFont0$")},
        {"a bitmap printer font: the nearest magnification's height", fontD, false, heightD, fontD},
        {"a font the list lacks stays as an extra entry", QStringLiteral("Arial"), true, 5.0, QStringLiteral("Arial")},
        {"the lacking name is matched exactly", QStringLiteral("dejavu sans"), true, 5.0,
         QStringLiteral("dejavu sans")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values are set again in every pass, since OK in the bitmap font's case changes the
        // stored size.
        Settings().SetStandardFontName(c.stored);
        Settings().SetStandardFontSize(5.0);
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            auto* fonts = Control<TFontComboBox>(dialog, "cboSchriftart");
            EXPECT_EQ(fonts->currentText(), c.stored);
            // The search respects letter case, so "dejavu sans" must have an entry of its own and
            // must not land on "DejaVu Sans".
            EXPECT_EQ(fonts->findText(c.stored, Qt::MatchFixedString | Qt::MatchCaseSensitive),
                      fonts->currentIndex());
            // Hidden explicitly, not only as a control of a page not shown.
            EXPECT_EQ(Control<TFloatSpinField>(dialog, "edtPoints")->isHidden(), !c.pointsShown);
            EXPECT_EQ(Control<QLabel>(dialog, "lblPoints")->isHidden(), !c.pointsShown);
            // The tolerance is half of the last shown decimal, because the field rounds a bitmap
            // font's height to two places.
            EXPECT_NEAR(Control<TFloatSpinField>(dialog, "edtSchriftgroesse")->value(), c.shownMm, 0.005);
            ClickButton(dialog, "cmdOk");
        });
        ASSERT_EQ(ShowEinstellungenDialog(), mrOk);
        EXPECT_EQ(Settings().GetStandardFontName(), c.storedAfter);
        EXPECT_NEAR(Settings().GetStandardFontSize(), c.shownMm, 0.005);
    }
}

// Choosing a bitmap printer font takes the magnification nearest to the size the dialog
// opened with and hides the points; the spin buttons then move by whole magnifications.
TEST_F(EinstellungenDialogTest, BitmapFontChosenInTheListStepsByMagnifications)
{
    const QString fontE = ZebraFontTypeToName(zfFontE);
    Settings().SetStandardFontName(QStringLiteral("DejaVu Sans"));
    Settings().SetStandardFontSize(6.0);
    TfrmEinstellungen form(Settings());
    form.show();
    form.edtSchriftgroesse->setValue(20.0);  // shown, but not the size it opened with
    form.cboSchriftart->setCurrentIndex(form.cboSchriftart->findText(fontE));
    // The expected magnification is worked out from 6.0 mm, the size at opening. If the dialog
    // started from the 20.0 now in the field, the height would not match.
    const int nearest = CalcZebraFontMagnification(zfFontE, 2, 6.0, zdHeight, zrNearest);
    // A result of 1 could simply be the smallest magnification and would say little about the
    // choice by size.
    ASSERT_GT(nearest, 1);
    const auto heightOf = [](int magnification) {
        double height = 0, width = 0, gap = 0, baseline = 0;
        GetZebraFontMetrics(zfFontE, 2, magnification, magnification, height, width, gap, baseline);
        return height;
    };
    EXPECT_NEAR(form.edtSchriftgroesse->value(), heightOf(nearest), 0.005);
    EXPECT_TRUE(form.edtPoints->isHidden());
    // One step must land on the height of the next magnification, not on a fixed number of
    // millimetres more.
    form.edtSchriftgroesse->stepBy(1);
    EXPECT_NEAR(form.edtSchriftgroesse->value(), heightOf(nearest + 1), 0.005);
    form.edtSchriftgroesse->stepBy(-1);
    EXPECT_NEAR(form.edtSchriftgroesse->value(), heightOf(nearest), 0.005);

    // Back to a screen font: the points show again, nothing converted.
    const double before = form.edtSchriftgroesse->value();
    form.cboSchriftart->setCurrentIndex(form.cboSchriftart->findText(QStringLiteral("DejaVu Serif")));
    EXPECT_FALSE(form.edtPoints->isHidden());
    EXPECT_DOUBLE_EQ(form.edtSchriftgroesse->value(), before);
}

// Shows the tabs one after the other and presses Help on each. The services record the help
// contexts, so the order of the list is the order of the tabs. Nothing closes the dialog here, and
// it ends as cancelled.
TEST_F(EinstellungenDialogTest, HelpOpensThePageOfTheShownTab)
{
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        auto* pages = Control<QTabWidget>(dialog, "PageControl");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            ClickButton(dialog, "cmdHelp");
        }
    });
    EXPECT_EQ(ShowEinstellungenDialog(), mrCancel);
    EXPECT_EQ(m_services->GetHelpContexts(), std::vector<int>({131227, 131228, 131229, 131348, 131230}));
}

// Changes a box, a text and a number, then cancels. The expected values are the defaults, as the
// fixture starts with an empty store.
TEST_F(EinstellungenDialogTest, CancelStoresNothing)
{
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        Control<QCheckBox>(dialog, "chkRasterEin")->setChecked(true);
        Control<QLineEdit>(dialog, "edtInfoFeld1")->setText(QStringLiteral("anders"));
        Control<TFloatSpinField>(dialog, "edtSchriftgroesse")->setValue(9.0);
        ClickButton(dialog, "cmdAbbrechen");
    });
    EXPECT_EQ(ShowEinstellungenDialog(), mrCancel);
    EXPECT_FALSE(Settings().GetRasterEin());
    EXPECT_EQ(Settings().GetEtiInfo1Beschreib(), QStringLiteral("Folie"));
    EXPECT_DOUBLE_EQ(Settings().GetStandardFontSize(), 5.0);
    // SetUp removed the file, so its absence shows that cancelling did not write the settings at
    // all, not even unchanged ones.
    EXPECT_FALSE(QFile::exists(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER)));
}

// OK saves to the registry at once and asks every open label window for a full redraw.
TEST(EinstellungenDialogMainForm, OkSavesAndAsksEveryLabelWindowToRedraw)
{
    // This test does not use the fixture, because it needs a real main window with its own
    // settings, so it empties the store itself.
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    TMainForm form;
    form.FormCreate();
    form.FileNewExecute();
    form.FileNewExecute();
    const QList<TMDIChild*> windows = form.GetLabelWindows();
    ASSERT_EQ(windows.size(), 2);
    // New windows may still have a redraw waiting. Running the timer handler by hand clears it, so
    // that a request seen later can only come from OK.
    for (TMDIChild* window : windows)
        window->TimerTimer();  // any pending redraw done
    for (TMDIChild* window : windows)
        ASSERT_FALSE(window->IsRedrawRequested());
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        Control<QCheckBox>(dialog, "chkRasterSichtbar")->setChecked(true);
        ClickButton(dialog, "cmdOk");
    });
    ASSERT_EQ(ShowEinstellungenDialog(), mrOk);
    for (TMDIChild* window : windows)
        EXPECT_TRUE(window->IsRedrawRequested());
    // Dropping the cache makes the next read come from the file. The main window still exists at
    // this point, so the value was saved by OK and not when the settings were destroyed.
    TRegistry::ResetCache();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(TZwEinstellungen::kRegistryKey)));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("RasterSichtbar")));
}
