// The text dialog through its entry ShowTextDialog: the font and size fields, the
// measuring of the text block with its anchor, rotation, what OK writes into the label
// file, and the frame (Cancel, undo, open-dialog count, formulas after the dialog,
// help, quiet runs, captions).

#include "TextDialogFixture.h"

#include "app/HelpTable.h"
#include "common/TestUtil.h"
#include "common/MessageCapture.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/widgets/SpinFields.h"
#include "document/EtiketteTestAccess.h"
#include "model/GraphLabel.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "model/TextMeasure.h"
#include "platform/Translator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// Opens the text dialog on a label object, works its form as a user would and checks three things:
// what the fields show while it is open, the modal result, and the label as it is saved
// afterwards. Work on the form happens in a lambda given to Show, which has to end the dialog
// itself by a button, Escape or closing; values needed later are carried out through captured
// variables. The object and label are shared by the rounds of a loop, so a round either cancels or
// sets again what it depends on. Expected sizes come from the model's own measuring and font
// metrics, rounded where the fields round.
class TextDialog : public tvtest::TTextDialogFixture {};

// The value a 2-decimal field shows, as the label file writes it.
QString FieldText(double mm) { return DoubleToText(std::round(mm * 100.0) / 100.0); }

// A line's length and height as the model measures it in the text's font at its size.
void Measure(const TGraphText& object, const QString& line, double& length, double& height)
{
    // MeasureText runs on a copy, so nothing it may store reaches the object that the dialog opens
    // and the label saves.
    TGraphText copy(object);
    copy.MeasureText(line, length, height);
}

// Picks a list entry the way a user's choice would, so the form's reaction to the changed index
// runs. The entry has to exist and differ from the current one, since Qt sends no index change for
// the same index. A failed ASSERT leaves only this helper; the calling lambda goes on and can
// still end the dialog.
void ChooseFont(TfrmText& form, const QString& name)
{
    const int index = form.cboSchriftart->findText(name);
    ASSERT_GE(index, 0) << qPrintable(name);
    form.cboSchriftart->setCurrentIndex(index);
}

// Cell height of font A in millimetres at resolution code 1, with the same magnification along
// both axes. Width, gap and baseline are only there because the call fills them. Magnification 2
// gives 18 dots / 8.12 dots per mm, about 2.217 mm.
double FontACellHeight(int magnification)
{
    double height = 0.0, width = 0.0, gap = 0.0, baseline = 0.0;
    GetZebraFontMetrics(zfFontA, 1, magnification, magnification, height, width, gap, baseline);
    return height;
}

// The cell height as a field with two decimals shows it, so that it can be compared exactly:
// magnifications 1, 2 and 3 give 1.11, 2.22 and 3.33.
double Round2Cell(int magnification) { return std::round(FontACellHeight(magnification) * 100.0) / 100.0; }

}  // namespace

// ---------------------------------------------------------------------------------
// Font and sizes

TEST_F(TextDialog, NewTextOpensWithItsBoxHeightOrTenMillimetres)
{
    // With a stored font size of 0 the dialog has to find a starting size: the box height if there
    // is one (7.5 stays 7.5), otherwise 10 mm.
    struct Case {
        double boxHeight;
        double expected;
    };
    for (const Case c : {Case{7.5, 7.5}, Case{0.0, 10.0}}) {
        SCOPED_TRACE(c.boxHeight);
        // The size is cleared in each round, because a stored size above 0 would win over the box
        // height.
        text->StoreFontSize(0.0);
        text->SetHeight(c.boxHeight);
        // No size field shows -1 here, so the check also fails if the lambda never ran.
        double shown = -1.0;
        Show([&shown](TfrmText& form) {
            shown = Control<TFloatSpinField>(form, QStringLiteral("edtSchriftgroesse"))->value();
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
        EXPECT_DOUBLE_EQ(shown, c.expected);
    }
}

TEST_F(TextDialog, PrinterFontSetsStandardStyleAndScreenFontEnablesItAgain)
{
    // Bold and italic are set in the model first. Otherwise the standard style found later could
    // simply be the style the text already had.
    text->SetBold(true);
    text->SetItalic(true);
    const int result = Show([](TfrmText& form) {
        QComboBox* style = Control<QComboBox>(form, QStringLiteral("cboSchriftschnitt"));
        EXPECT_TRUE(style->isEnabled());
        EXPECT_EQ(style->currentIndex(), 3) << "bold italic";
        EXPECT_TRUE(form.edtSchriftbreite->isHidden()) << "screen fonts have no width";

        // A bitmap printer font has no styles: the list is greyed and falls back to entry 0 from
        // the bold italic entry 3. The width field replaces the points field, and the fixed
        // relation is on.
        ChooseFont(form, QStringLiteral("$ZebraFontA$"));
        EXPECT_FALSE(style->isEnabled());
        EXPECT_EQ(style->currentIndex(), 0);
        EXPECT_TRUE(form.edtPoints->isHidden()) << "a bitmap font has no points";
        EXPECT_FALSE(form.edtSchriftbreite->isHidden());
        EXPECT_TRUE(form.chkFestesVerhaeltnis->isChecked());

        // A screen font swaps the fields back and frees the style list. Only the enabling is
        // checked, not which style is selected after the detour.
        ChooseFont(form, QStringLiteral("Liberation Sans"));
        EXPECT_TRUE(style->isEnabled());
        EXPECT_FALSE(form.edtPoints->isHidden());
        EXPECT_TRUE(form.edtSchriftbreite->isHidden());

        // Back to the printer font before OK, so that the file shows whether the forced standard
        // style is really written over the bold and italic set above.
        ChooseFont(form, QStringLiteral("$ZebraFontA$"));
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(result, mrOk);
    const tvtest::TAttributes saved = Saved("graphtext");
    EXPECT_EQ(saved.at(QStringLiteral("font")), QStringLiteral("$ZebraFontA$"));
    EXPECT_EQ(saved.at(QStringLiteral("bold")), QStringLiteral("FALSE"));
    EXPECT_EQ(saved.at(QStringLiteral("italic")), QStringLiteral("FALSE"));
}

TEST_F(TextDialog, TwelvePointsAreStoredAs4_23Millimetres)
{
    Show([](TfrmText& form) {
        // 12 points x 0.35278 mm = 4.23336 mm, which the height field rounds to 4.23. The file
        // then holds 4.230 and not 4.233, so it is the rounded field value that is stored.
        Control<TFloatSpinField>(form, QStringLiteral("edtPoints"))->setValue(12.0);
        EXPECT_DOUBLE_EQ(form.edtSchriftgroesse->value(), 4.23);
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(Saved("graphtext").at(QStringLiteral("fontsize")), QStringLiteral("4.230"));
}

TEST_F(TextDialog, FontMissingFromTheListIsKeptByAnUnchangedOk)
{
    // "Arial" is no installed family here; the Triumvirate kit is not marked installed.
    struct Case {
        const char* font;
        const char* before;  // the entry the extra one is placed in front of
    };
    // Both fonts are absent from the offered list, one a screen font and one a printer font. The
    // dialog has to add an entry for each; without it an unchanged OK could not write the same
    // name back.
    for (const Case c : {Case{"Arial", "$ZebraFontA$"}, Case{"$ZebraFont_TRIN$", "DejaVu Sans"}}) {
        SCOPED_TRACE(c.font);
        text->StoreFontName(QString::fromLatin1(c.font));
        Show([&c](TfrmText& form) {
            QComboBox* fonts = Control<QComboBox>(form, QStringLiteral("cboSchriftart"));
            EXPECT_EQ(fonts->currentText(), QString::fromLatin1(c.font));
            // The extra entry is the selected one, so the entry after it shows where it was
            // inserted.
            const int index = fonts->currentIndex();
            EXPECT_EQ(fonts->itemText(index + 1), QString::fromLatin1(c.before));
            // findText returns the first match. Getting the current index back proves that no
            // equal entry stands before it.
            EXPECT_EQ(fonts->findText(QString::fromLatin1(c.font)), index) << "listed once";
            ClickButton(form, QStringLiteral("cmdOk"));
        });
        EXPECT_EQ(Saved("graphtext").at(QStringLiteral("font")), QString::fromLatin1(c.font));
    }
}

TEST_F(TextDialog, SpinButtonsAndTypedHeightsSnapBitmapFontToMagnifications)
{
    // The label's resolution has to match the code that FontACellHeight measures with; at another
    // resolution the same magnifications have other heights in millimetres.
    doc.GetGraphLabel()->SetDefaultDpi(203);
    text->StoreFontName(QStringLiteral("$ZebraFontA$"));
    text->StoreFontSize(FontACellHeight(2));
    text->StoreFontSizeX(1.0);
    Show([](TfrmText& form) {
        TFloatSpinField* height = form.edtSchriftgroesse;
        EXPECT_DOUBLE_EQ(height->value(), Round2Cell(2));
        // The step only gives the direction. The height then goes on to the next whole cell, from
        // 2.22 to 3.33, while a small step rounded to the nearest cell would fall back to 2.22.
        height->stepBy(1);
        EXPECT_DOUBLE_EQ(height->value(), Round2Cell(3)) << "up to the next magnification";
        height->stepBy(-1);
        // Two steps down from magnification 3 pass 2 and reach 1. The further step below has no
        // smaller cell to go to and leaves 1.11.
        height->stepBy(-1);
        EXPECT_DOUBLE_EQ(height->value(), Round2Cell(1)) << "down to the previous ones";
        height->stepBy(-1);
        EXPECT_DOUBLE_EQ(height->value(), Round2Cell(1)) << "never below magnification 1";

        // A typed height is taken when the field is left (here by OK): the nearest.
        height->setFocus();
        // Selecting everything makes the typed digits replace the shown height instead of being
        // inserted into it.
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("4.6"));
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    // 4.6 mm x 8.12 dots/mm / 9 dots = 4.15: magnification 4.
    EXPECT_EQ(Saved("graphtext").at(QStringLiteral("fontsize")), FieldText(FontACellHeight(4)));
}

// ---------------------------------------------------------------------------------
// Measuring, anchor, rotation

TEST_F(TextDialog, ThreeLinesAtOneAndAHalfLineSpacing)
{
    // One line's height is enough for the expected block: three lines plus two gaps of half a line
    // at 150 percent, so 3h + 2 x 0.5h = 4h. The length is not used.
    double length = 0.0, h = 0.0;
    Measure(*text, QStringLiteral("Ef"), length, h);
    const double expected = 3 * h + 2 * h * 0.5;
    double shown = 0.0;
    Show([&shown](TfrmText& form) {
        // The spacing is set before the text, so the height read after setPlainText has to take
        // both into account.
        Control<TIntSpinField>(form, QStringLiteral("edtZeilenabstand"))->setValue(150);
        Control<QPlainTextEdit>(form, QStringLiteral("edtDaten"))->setPlainText(QStringLiteral("Abc\nDe\nEf"));
        shown = form.edtHeight->value();
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    // The field shows two decimals and so can be off by up to 0.005 mm; the tolerance is just
    // above that.
    EXPECT_NEAR(shown, expected, 0.006);
    EXPECT_EQ(Saved("datafield").at(QStringLiteral("linespacing")), QStringLiteral("150"));
    // Line breaks are stored in the data attribute as the escape \0a, which keeps the three lines
    // in one value.
    EXPECT_EQ(Saved("datafield").at(QStringLiteral("data")), QStringLiteral("Abc\\0aDe\\0aEf"));
}

TEST_F(TextDialog, TypingMovesTheOriginOfAnAlignedText)
{
    // dx and dy are signed shares of the growth in length. The anchor named by the alignment has
    // to stay in place, so the origin moves against the growth: by half when centred, by all of it
    // when right aligned. The orientation decides the axis and the sign, where 1, 2 and 3 are 0,
    // 90 and 180 degrees.
    struct Case {
        const char* reason;
        std::uint8_t align;
        std::uint8_t orientation;
        double dx;  // share of the growth x moves by
        double dy;
    };
    const Case cases[] = {
        {"centred, 0 degrees: x left by half", kTextAlignCenter, 1, -0.5, 0},
        {"right, 0 degrees: x left by all", kTextAlignRight, 1, -1, 0},
        {"centred, 180 degrees: x right by half", kTextAlignCenter, 3, 0.5, 0},
        {"right, 90 degrees: y up by all", kTextAlignRight, 2, 0, -1},
        {"left: nothing moves", kTextAlignLeft, 1, 0, 0},
    };
    double before = 0.0, after = 0.0, h = 0.0;
    Measure(*text, QStringLiteral("Abc"), before, h);
    Measure(*text, QStringLiteral("Abcxy"), after, h);
    const double growth = after - before;
    // A growth above 1 mm makes even the half shares at least 0.5 mm, far beyond the tolerance
    // below. A smaller growth could let a missing or reversed move pass.
    ASSERT_GT(growth, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        text->SetAlign(c.align);
        text->StoreOrientation(c.orientation);
        Show([&c, growth](TfrmText& form) {
            const double x = form.edtPosX->value();
            const double y = form.edtPosY->value();
            auto* memo = Control<QPlainTextEdit>(form, QStringLiteral("edtDaten"));
            tvtest::ShowPage(form, 1);
            // Typing at the end gives exactly "Abcxy", the string measured above. Typed in front,
            // the letters would make another string, whose length was not measured.
            memo->moveCursor(QTextCursor::End);
            QTest::keyClicks(memo, QStringLiteral("xy"));
            // Both readings are rounded to two decimals, each off by up to 0.005, so their
            // difference can be off by 0.01.
            EXPECT_NEAR(form.edtPosX->value() - x, c.dx * growth, 0.011);
            EXPECT_NEAR(form.edtPosY->value() - y, c.dy * growth, 0.011);
            // Cancelling keeps the object's text at "Abc", so the next case starts from the same
            // length and the same growth applies.
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
    }
}

TEST_F(TextDialog, RotatingTo180MovesTheOriginByTheBlockAndBackRestoresIt)
{
    // A counter: OK keeps the extent the dialog shows (no refit to the text).
    TGraphText* counter = AddText(QStringLiteral("COUNTER"), QStringLiteral("42"), dftSerienummer, 30.0, 20.0);
    double x = 0, y = 0, W = 0, H = 0;
    Show(
        [&](TfrmText& form) {
            // The starting fields are read from the form, not from the model, because the moves
            // are checked exactly and the form works with its own rounded values.
            x = form.edtPosX->value();
            y = form.edtPosY->value();
            W = form.edtWidth->value();
            H = form.edtHeight->value();
            ClickButton(form, QStringLiteral("cmdRot180"));
            // At 180 degrees the text starts at the opposite corner of the same block. The block
            // stays where it is if the origin moves by its whole width and height: from (30, 20)
            // to (30 + W, 20 + H).
            EXPECT_DOUBLE_EQ(form.edtPosX->value(), x + W);
            EXPECT_DOUBLE_EQ(form.edtPosY->value(), y + H);
            ClickButton(form, QStringLiteral("cmdRot180"));
            EXPECT_DOUBLE_EQ(form.edtPosX->value(), x + W) << "the button already down moves nothing";
            // Turning back has to subtract exactly what was added, otherwise a text would wander a
            // little with every pair of clicks.
            ClickButton(form, QStringLiteral("cmdRot0"));
            EXPECT_DOUBLE_EQ(form.edtPosX->value(), x);
            EXPECT_DOUBLE_EQ(form.edtPosY->value(), y);
            // Turned once more before OK, so that the file is checked with a turned block and not
            // with the starting position.
            ClickButton(form, QStringLiteral("cmdRot180"));
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        -1, counter);
    // The dialog opened at the stored origin; the sums above would hold from a wrong start too.
    EXPECT_EQ(x, 30.0);
    EXPECT_EQ(y, 20.0);
    // What the model makes of the fields: the origin, then the extent along and across.
    TGraphText expected(*counter);
    // Orientation, origin and extent are all set again on the copy, so the expected box comes from
    // the values read in the dialog and not from what OK left in the object.
    expected.StoreOrientation(3);
    expected.SetTextOrigin(x + W, y + H);
    expected.SetTextExtent(W, H);
    const tvtest::TAttributes base = Saved("graphbase", QStringLiteral("COUNTER"));
    EXPECT_EQ(base.at(QStringLiteral("xposmm")), DoubleToText(expected.GetXPos()));
    EXPECT_EQ(base.at(QStringLiteral("yposmm")), DoubleToText(expected.GetYPos()));
    EXPECT_EQ(base.at(QStringLiteral("xsizemm")), DoubleToText(expected.GetWidth()));
    EXPECT_EQ(base.at(QStringLiteral("ysizemm")), DoubleToText(expected.GetHeight()));
    EXPECT_EQ(Saved("graphtext", QStringLiteral("COUNTER")).at(QStringLiteral("orientation")), QStringLiteral("3"));
}

// ---------------------------------------------------------------------------------
// Frame

TEST_F(TextDialog, CancelEscapeAndCloseLeaveLabelAndUndoUntouched)
{
    const QString before = SavedLabel();
    const bool couldUndo = doc.CanUndo();
    // The three ways to leave without OK: the Cancel button, the Escape key and closing the
    // window. All of them have to end with mrCancel.
    const std::function<void(TfrmText&)> ends[] = {
        [](TfrmText& form) { ClickButton(form, QStringLiteral("cmdAbbrechen")); },
        [](TfrmText& form) { tvtest::PressEscape(form); },
        [](TfrmText& form) { form.close(); },
    };
    tvtest::TMessageCapture messages;
    for (const auto& end : ends) {
        const int result = Show([&end](TfrmText& form) {
            // Fields of the frame, the font, the rotation and the content are all changed before
            // leaving. A control that wrote straight into the model would show up as a difference
            // in the saved label.
            form.edtName->setText(QStringLiteral("OTHER"));
            form.edtPosX->setValue(50);
            form.edtPosY->setValue(40);
            form.chkPrintable->setChecked(!form.chkPrintable->isChecked());
            form.chkBlackCovering->setChecked(!form.chkBlackCovering->isChecked());
            // A scalable printer font is chosen because screen fonts have no width field, and the
            // width is to be changed as well.
            ChooseFont(form, QStringLiteral("$ZebraFont0$"));
            form.edtSchriftgroesse->stepBy(5);
            // With the fixed relation off, the width step below is a change of its own and not one
            // that follows the height.
            form.chkFestesVerhaeltnis->setChecked(false);
            form.edtSchriftbreite->stepBy(5);
            ClickButton(form, QStringLiteral("cmdRot90"));
            ClickButton(form, QStringLiteral("cmdRight"));
            TContentSourcePages* content = form.Content();
            content->rbSerienummer->setChecked(true);
            content->edtMaske->setText(QStringLiteral("##"));
            content->rbHexadezimalGross->setChecked(true);
            content->rbBenutzereingabe->setChecked(true);
            content->SetDataText(QStringLiteral("changed"));
            content->chkMinLen->setChecked(true);
            content->edMinLen->setValue(3);
            content->chkAuffuellen->setChecked(true);
            content->edFuellenLaenge->setValue(5);
            content->edFuellzeichen->setText(QStringLiteral("0"));
            end(form);
        });
        EXPECT_EQ(result, mrCancel);
        // Every round compares with the state from before the first one, so a small change left
        // behind by one way of closing cannot become the next round's starting point.
        EXPECT_EQ(SavedLabel(), before);
        EXPECT_EQ(doc.CanUndo(), couldUndo);
    }
}

TEST_F(TextDialog, OkTakesOneUndoStepThatRestoresTheLabel)
{
    const QString before = SavedLabel();
    // The number of undo steps is compared and not just CanUndo, since two steps for one OK would
    // otherwise go unnoticed.
    const int steps = TEtiketteTestAccess::UndoCount(doc);
    // Nothing is edited here: OK alone is enough to take the step.
    EXPECT_EQ(Show([](TfrmText& form) { ClickButton(form, QStringLiteral("cmdOk")); }), mrOk);
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), steps + 1);
    // The pointer is cleared before Undo, because the object it refers to does not outlive it.
    // Code added after this has to look the text up again by name.
    text = nullptr;  // undo replaces the objects
    doc.Undo();
    EXPECT_EQ(SavedLabel(), before);
}

TEST_F(TextDialog, OpenDialogCountIsRaisedWhileShown)
{
    for (const char* button : {"cmdOk", "cmdAbbrechen"}) {
        SCOPED_TRACE(button);
        // Starts as false and is set from inside the running dialog, so the check fails if the
        // lambda is never called.
        bool raised = false;
        Show([&](TfrmText& form) {
            raised = doc.HasOpenDialogs();
            ClickButton(form, QString::fromLatin1(button));
        });
        EXPECT_TRUE(raised);
        // The count has to be back at zero after either button; a count left raised would make the
        // label report an open dialog for good.
        EXPECT_FALSE(doc.HasOpenDialogs());
    }
}

TEST_F(TextDialog, FormulasAreRecalculatedAfterTheDialogWhateverItsEnd)
{
    TGraphText* sum = AddText(QStringLiteral("SUM"), QStringLiteral("ADD(1,2)"), dftFormel);
    TGraphText* bad = AddText(QStringLiteral("BAD"), QStringLiteral("DIV(1,0)"), dftFormel);
    // The dialog is opened on the fixed text and cancelled, so neither formula is touched by it.
    // Their results can only come from the recalculation that follows: 3 for the sum, and the
    // error text for the division by zero.
    Show([](TfrmText& form) { ClickButton(form, QStringLiteral("cmdAbbrechen")); });
    EXPECT_EQ(sum->GetText(), QStringLiteral("3"));
    EXPECT_EQ(bad->GetText(), GetTranslatedText("IDT_CALC_ERROR"));
    QString error;
    // Run again to get the error text itself. It returns false because BAD still divides by zero,
    // and the text is then compared with the end of the last status message.
    ASSERT_FALSE(doc.CalcFormulas(error));
    ASSERT_FALSE(window.statuses.isEmpty());
    EXPECT_EQ(window.statuses.last(), QStringLiteral("2 ") + error);
}

TEST_F(TextDialog, HelpFollowsThePageAndPagesOpenAsAsked)
{
    const char* pages[] = {"shDarstellung", "shDaten", "shFormat"};
    for (int page = -1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        Show(
            [&](TfrmText& form) {
                QTabWidget* tabs = Control<QTabWidget>(form, QStringLiteral("PageControl"));
                // -1 means that no page was asked for and opens the first one, just as 0 does;
                // max(page, 0) maps both to the same name.
                EXPECT_EQ(tabs->currentWidget()->objectName(), QString::fromLatin1(pages[std::max(page, 0)]));
                ClickButton(form, QStringLiteral("cmdHelp"));
                ClickButton(form, QStringLiteral("cmdAbbrechen"));
            },
            page);
    }
    // One help click per round, in the order of the loop: the first context twice, for -1 and 0,
    // then those of the second and third page.
    EXPECT_EQ(services.GetHelpContexts(), (std::vector<int>{131331, 131331, 131332, 131333}));
}

TEST(TextDialogHelp, PagesHoldTheSectionOfEveryPageInBothLanguages)
{
    tvtest::ExpectHelpSections({131331, 131332, 131333});
}

TEST_F(TextDialog, QuietProgramGetsCancelAndNoDialog)
{
    services.SetQuiet(true);
    tvtest::TScopedModalRunner runner;
    // Called directly and not through Show, because there is no form for a lambda to work. The
    // runner is there to record a dialog if one appears after all.
    EXPECT_EQ(ShowTextDialog(text, -1), mrCancel);
    EXPECT_TRUE(runner.Dialogs().isEmpty());
    // The object's own entry has to report false as well, so a caller there does not take the
    // quiet run for an accepted dialog.
    EXPECT_FALSE(text->ShowPropertiesDialog());
}

TEST_F(TextDialog, EveryCaptionIsTranslatedInThreeLanguages)
{
    // Every caption of the form, by control: window title, tabs, labels, buttons,
    // group boxes and the style list's items.
    tvtest::TCaptions german, english;
    tvtest::ExpectCaptionsInThreeLanguages(
        [this] {
            // The dialog is opened anew on every call, so the captions are those of the language
            // set at that moment and not of a form built earlier.
            tvtest::TCaptions texts;
            Show([&texts](TfrmText& form) {
                texts = tvtest::FormCaptions(form, {form.cboSchriftschnitt});
                ClickButton(form, QStringLiteral("cmdAbbrechen"));
            });
            return texts;
        },
        german, english);
    // Guards against a collector that finds only a few controls, with which the checks for each
    // caption would pass on almost nothing.
    ASSERT_GT(german.size(), 60u);
    // Where the parts give German and English, they differ.
    for (const char* name : {"window", "shDarstellung", "chkPrintable", "lblSchriftart", "rbFesterWert",
                             "cmdAuswerten", "chkNullUnterdruecken", "lblDaten", "cmdAbbrechen"})
        EXPECT_NE(german.at(QString::fromLatin1(name)), english.at(QString::fromLatin1(name))) << name;
}

// Tab on the Data page stops only where input goes: it passes over the greyed,
// read-only fields of the other content kinds and the preview, and each group of radio
// buttons is one stop, on its checked button (the arrow keys choose another), from
// either side.
TEST_F(TextDialog, TabOnTheDataPageFollowsWhatTakesInput)
{
    // The stops from the checked type button on, Tab after Tab (or Shift+Tab), until the
    // focus comes round again.
    const auto stops = [this](TGraphText* object, bool backwards) {
        QStringList names;
        Show(
            [&](TfrmText& form) {
                tvtest::ShowPage(form, 1);
                form.activateWindow();
                // Focus and key events only reach the controls of an active window, so the walk
                // must not start earlier.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
                // The checked type button is the fixed starting point. It differs with the kind of
                // content, so it is searched for and not named.
                for (QRadioButton* type : Control<QWidget>(form, QStringLiteral("gbDatenherkunft"))
                                              ->findChildren<QRadioButton*>())
                    if (type->isChecked())
                        type->setFocus(Qt::TabFocusReason);
                // The limit ends the walk if the focus never returns to the first stop, for
                // example when it is caught between two other controls. The list then fails the
                // comparison instead of the test hanging.
                for (int i = 0; i < 30; ++i) {
                    QWidget* focus = QApplication::focusWidget();
                    const QString name = focus ? focus->objectName() : QStringLiteral("none");
                    // The first stop seen again closes the round and is not added a second time.
                    if (!names.isEmpty() && name == names.first())
                        break;
                    names << name;
                    QTest::keyClick(focus, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
                }
                ClickButton(form, QStringLiteral("cmdAbbrechen"));
            },
            1, object);
        return names;
    };
    // The stops shared by every row after the page's own fields. The last name is the one Qt gives
    // the tab bar inside a QTabWidget.
    const QStringList buttons = {"cmdOk", "cmdAbbrechen", "cmdHelp", "qt_tabwidget_tabbar"};
    TGraphText* counter = AddText(QStringLiteral("COUNTER"), QStringLiteral("42"), dftSerienummer, 30.0, 20.0);
    TGraphText* hexCounter = AddText(QStringLiteral("HEX"), QStringLiteral("2A"), dftSerienummer, 30.0, 40.0);
    hexCounter->SetCharacterSetTyp(cstHexUpper);
    const struct {
        const char* why;
        TGraphText* object;
        QStringList expected;
    } rows[] = {
        {"a fixed text: its data and line spacing; the counter's fields are read-only", text,
         QStringList{"rbFesterWert", "edtDaten", "edtZeilenabstand"} + buttons},
        {"a counter: the order, mask, increment, start, zero suppression and the set; its data is read-only",
         counter,
         QStringList{"rbSerienummer", "edtReihenfolge", "edtMaske", "edtAditionskonstante", "edtStartwert",
                     "chkNullUnterdruecken", "rbNumerisch"} +
             buttons},
        {"the set group stops at its checked set, not at its first", hexCounter,
         QStringList{"rbSerienummer", "edtReihenfolge", "edtMaske", "edtAditionskonstante", "edtStartwert",
                     "chkNullUnterdruecken", "rbHexadezimalGross"} +
             buttons},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Joined into one string, so that a failure prints both whole orders side by side.
        EXPECT_EQ(stops(row.object, false).join(QLatin1Char(' ')).toStdString(),
                  row.expected.join(QLatin1Char(' ')).toStdString());
        // Backwards the same stops in the other order.
        QStringList reversed(row.expected.rbegin(), row.expected.rend());
        // Both walks start at the checked type button, so a plain reversal has it at the wrong
        // end. Stops A B C reverse to C B A, and moving the last to the front gives A C B, the
        // order Shift+Tab takes from A.
        reversed.prepend(reversed.takeLast());
        EXPECT_EQ(stops(row.object, true).join(QLatin1Char(' ')).toStdString(),
                  reversed.join(QLatin1Char(' ')).toStdString());
    }
}
