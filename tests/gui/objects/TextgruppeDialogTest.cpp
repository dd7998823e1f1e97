// The group properties of several texts through the entry ShowTextgruppeDialog: what
// the selected texts share is shown and what differs is left alone by OK, the linked
// sizes follow the text dialog's arithmetic (TextFontSizes), bitmap fonts snap to
// magnifications, and the frame (entry checks, undo, refit, Cancel, open-dialog count,
// help, quiet runs, captions). What OK wrote is read back from the saved label file.

#include "TextDialogFixture.h"

#include "app/HelpTable.h"
#include "barcode/GraphBarcode.h"
#include "common/TestUtil.h"
#include "core/ValueText.h"
#include "document/EtiketteTestAccess.h"
#include "gui/objects/TextFontSizes.h"
#include "gui/objects/TextgruppeDialog.h"
#include "gui/widgets/FontComboBox.h"
#include "gui/widgets/SpinFields.h"
#include "model/GraphLabel.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "model/TextMeasure.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <vector>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

using TDrive = std::function<void(TfrmTextgruppe&)>;

// Ties the real group dialog to two texts of one document. A test alters the texts, calls
// ShowGroup with a drive that operates the form, then compares attributes read back through Saved
// or SavedText. The expectations thus cover both what the form shows and what reaches the label
// file.
class TextgruppeDialog : public tvtest::TTextDialogFixture {
protected:
    // The inherited text comes first in the selection and second follows it. That order matters
    // where the dialog takes the first text's value for the whole group, as with heights that are
    // almost equal.
    TextgruppeDialog()
    {
        // Enters RunTextgruppeDialog in the table of object dialogs, so that the tests can go
        // through the model's entry ShowTextgruppeDialog and still get the real form.
        ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextgruppeDialog = RunTextgruppeDialog; });
        second = AddText(QStringLiteral("TEXT2"), QStringLiteral("Defg"), dftFesterWert, 20.0, 30.0);
        selection = {text, second};
    }

    // Opens the group dialog on the selection and lets drive work the form.
    int ShowGroup(const TDrive& drive)
    {
        // The runner must exist before the entry is called, because the modal dialog blocks until
        // it is closed; drive runs while it is open. Capturing drive by reference is fine, as the
        // runner ends with this method.
        tvtest::TScopedModalRunner runner([&drive](QDialog& dialog) {
            // A dialog of another type is reported as a failure and left undriven, since the
            // drives use the form's own fields.
            auto* form = dynamic_cast<TfrmTextgruppe*>(&dialog);
            if (!form) {
                ADD_FAILURE() << "not the text group dialog";
                return;
            }
            if (drive)
                drive(*form);
        });
        // Passes the entry's result on, so a test can tell mrOk from mrCancel. Tests that care
        // only about the form or the saved file ignore it.
        return ShowTextgruppeDialog(&selection);
    }

    // Reads from the saved label and not from the object, so values come back as text in the
    // file's format: a height of 5 mm is "5.000" and a flag is "TRUE" or "FALSE".
    QString SavedText(const QString& object, const char* attribute)
    {
        return Saved("graphtext", object).at(QString::fromLatin1(attribute));
    }

    TGraphText* second = nullptr;  // "TEXT2": fixed "Defg"
    // Raw pointers to atoms of the document. A test that builds its own pair replaces the whole
    // list before calling ShowGroup.
    std::vector<TGraphAtom*> selection;
};

// Selects by index, which fires the combo box's change signal as a new choice does. A name missing
// from the list fails the test here, but ASSERT leaves just this helper, so the calling drive
// still runs on.
void ChooseFont(TfrmTextgruppe& form, const QString& name)
{
    const int index = form.cboSchriftart->findText(name);
    ASSERT_GE(index, 0) << qPrintable(name);
    form.cboSchriftart->setCurrentIndex(index);
}

// Types text over the field's content and leaves the field, as a user does.
void TypeAndLeave(TfrmTextgruppe& form, TFloatSpinField* field, const QString& text)
{
    // Focus and selection come first: the keys then replace the old content, and the field has a
    // focus to lose afterwards.
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
    // Moving the focus to the font box is what ends the input. The linked fields and the snapping
    // to magnifications are checked after this step, so a drive that skips it tests a different
    // path.
    form.cboSchriftart->setFocus();
}

// Goes through the button, so OK's own handling runs before the dialog closes.
void ClickOk(TfrmTextgruppe& form) { ClickButton(form, QStringLiteral("cmdOk")); }

// The number a size field writes to the label file.
QString Stored(double mm) { return DoubleToText(mm); }

// Gives the cell of font A for one magnification, used alike in both directions. Tests take their
// start and target sizes from here, so they hold no millimetre figures of their own for the cells.
void BitmapCell(int magnification, double& height, double& width)
{
    double gap = 0.0, baseline = 0.0;
    GetZebraFontMetrics(zfFontA, 1, magnification, magnification, height, width, gap, baseline);
}

}  // namespace

// ---------------------------------------------------------------------------------
// What is shared, what differs, what OK leaves alone

TEST_F(TextgruppeDialog, DifferencesShowUndeterminedAndOkLeavesThemAlone)
{
    // One attribute to be found in the label file after OK. The value is compared as text, so the
    // number of decimals counts too.
    struct Expected {
        int object;  // 0 the first text, 1 the second
        const char* attribute;
        const char* value;
    };
    // Setup runs on a new pair of texts before the dialog opens. The drive has to end with OK,
    // because the loop below expects mrOk from each case.
    struct Case {
        const char* what;
        std::function<void(TGraphText& a, TGraphText& b)> setup;
        TDrive drive;  // checks what is shown, changes something, ends with OK
        std::vector<Expected> saved;
    };
    const Case cases[] = {
        {"heights within 0.01 mm show the first",
         [](TGraphText&, TGraphText& b) { b.StoreFontSize(5.005); },
         [](TfrmTextgruppe& form) {
             // 5.000 and 5.005 differ by less than 0.01 mm and count as shared. The field shows
             // the first text's 5.00, and OK writes that to both, so the second goes from 5.005 to
             // 5.000.
             EXPECT_FALSE(form.edtSchriftgroesse->IsEmpty());
             EXPECT_EQ(form.edtSchriftgroesse->text(), QStringLiteral("5.00"));
             ClickOk(form);
         },
         {{0, "fontsize", "5.000"}, {1, "fontsize", "5.000"}}},
        {"heights 0.02 mm apart leave the field empty and the heights as they were",
         [](TGraphText&, TGraphText& b) { b.StoreFontSize(5.02); },
         [](TfrmTextgruppe& form) {
             // 5.000 and 5.020 are too far apart to be shared. An empty height means undetermined,
             // so OK must write neither a zero nor the first text's height.
             EXPECT_TRUE(form.edtSchriftgroesse->IsEmpty());
             EXPECT_TRUE(form.edtSchriftgroesse->text().isEmpty());
             EXPECT_TRUE(form.edtPoints->IsEmpty()) << "nothing to convert";
             ClickOk(form);
         },
         {{0, "fontsize", "5.000"}, {1, "fontsize", "5.020"}}},
        {"mixed alignment shows no button down and keeps each alignment",
         [](TGraphText& a, TGraphText& b) {
             // The file holds numbers for the alignment: centred is saved as 6 and right as 1,
             // which is what the expected values below compare.
             a.SetAlign(kTextAlignCenter);
             b.SetAlign(kTextAlignRight);
         },
         [](TfrmTextgruppe& form) {
             // With no button down there is no alignment to apply, so OK has to skip the attribute
             // and not fall back to a default.
             for (QToolButton* button : {form.cmdLeft, form.cmdCenter, form.cmdRight})
                 EXPECT_FALSE(button->isChecked()) << qPrintable(button->objectName());
             ClickOk(form);
         },
         {{0, "align", "6"}, {1, "align", "1"}}},
        {"a shared alignment is shown and another one chosen is set for all",
         [](TGraphText& a, TGraphText& b) {
             a.SetAlign(kTextAlignRight);
             b.SetAlign(kTextAlignRight);
         },
         [](TfrmTextgruppe& form) {
             EXPECT_TRUE(form.cmdRight->isChecked());
             ClickButton(form, QStringLiteral("cmdCenter"));
             ClickOk(form);
         },
         {{0, "align", "6"}, {1, "align", "6"}}},
        {"a grey fixed relation keeps each fixedxy; the fixed ones' width follows a new height",
         [](TGraphText& a, TGraphText& b) {
             // Both texts get the same scalable printer font, so that the relation box and the
             // width field are in play; with a shared font, fixedxy and width are what differ.
             for (TGraphText* t : {&a, &b})
                 t->StoreFontName(QStringLiteral("$ZebraFont0$"));
             // A width of 4 at a height of 5 is deliberately not square. With the new height 7 the
             // saved width is 7.000, so it comes from the font's relation and is not scaled from
             // the old pair, which would give 5.6.
             a.SetFixedXY(true);
             a.StoreFontSizeX(4.0);
             b.SetFixedXY(false);
             b.StoreFontSizeX(3.0);
         },
         [](TfrmTextgruppe& form) {
             // The grey state stands for "differs". OK then decides text by text: the one with
             // fixedxy gets a new width, the other keeps its 3.000.
             EXPECT_EQ(form.chkFestesVerhaeltnis->checkState(), Qt::PartiallyChecked);
             EXPECT_FALSE(form.chkFestesVerhaeltnis->isHidden());
             EXPECT_TRUE(form.edtSchriftbreite->IsEmpty());
             TypeAndLeave(form, form.edtSchriftgroesse, QStringLiteral("7"));
             EXPECT_TRUE(form.edtSchriftbreite->IsEmpty()) << "without the relation the width stays";
             ClickOk(form);
         },
         {{0, "fontsize", "7.000"},
          {0, "fontsizex", "7.000"},
          {0, "fixedxy", "TRUE"},
          {1, "fontsize", "7.000"},
          {1, "fontsizex", "3.000"},
          {1, "fixedxy", "FALSE"}}},
        {"a grey fixed relation with a shared width: the fixed ones' width still follows a new height",
         [](TGraphText& a, TGraphText& b) {
             for (TGraphText* t : {&a, &b}) {
                 t->StoreFontName(QStringLiteral("$ZebraFont0$"));
                 t->StoreFontSizeX(3.0);
             }
             a.SetFixedXY(true);
             b.SetFixedXY(false);
         },
         [](TfrmTextgruppe& form) {
             // The shared width is shown but locked while the relation is grey. OK must not take
             // the 3.00 on display as a value for both texts: the fixed one ends at 7.000 and the
             // free one stays at 3.000.
             EXPECT_EQ(form.edtSchriftbreite->text(), QStringLiteral("3.00"));
             EXPECT_FALSE(form.edtSchriftbreite->isEnabled());
             TypeAndLeave(form, form.edtSchriftgroesse, QStringLiteral("7"));
             ClickOk(form);
         },
         {{0, "fontsizex", "7.000"}, {0, "fixedxy", "TRUE"}, {1, "fontsizex", "3.000"}, {1, "fixedxy", "FALSE"}}},
        {"a grey fixed relation without a new height leaves every width",
         [](TGraphText& a, TGraphText& b) {
             for (TGraphText* t : {&a, &b})
                 t->StoreFontName(QStringLiteral("$ZebraFont0$"));
             // A height of 6 with a width of 4 breaks the square relation on purpose. If OK
             // recomputed widths without a new height, the saved width would become 6.000 instead
             // of staying 4.000.
             a.SetFixedXY(true);
             a.StoreFontSize(6.0);
             a.StoreFontSizeX(4.0);
             b.SetFixedXY(false);
             b.StoreFontSizeX(3.0);
         },
         [](TfrmTextgruppe& form) { ClickOk(form); },
         {{0, "fontsize", "6.000"},
          {0, "fontsizex", "4.000"},
          {1, "fontsize", "5.000"},
          {1, "fontsizex", "3.000"}}},
        {"a printer font after a screen font sets the style to Standard for all",
         [](TGraphText& a, TGraphText& b) {
             a.SetBold(true);
             b.SetItalic(true);
         },
         [](TfrmTextgruppe& form) {
             // One text is bold and the other italic, so no entry fits and the index is -1. The
             // box stays enabled because the shared font is a screen font.
             EXPECT_EQ(form.cboSchriftschnitt->currentIndex(), -1) << "styles differ";
             EXPECT_TRUE(form.cboSchriftschnitt->isEnabled());
             ChooseFont(form, QStringLiteral("$ZebraFont0$"));
             // Index 0 is Standard. The choice of a printer font sets it and locks the box, so the
             // style is no longer undetermined and OK clears bold and italic in both texts.
             EXPECT_EQ(form.cboSchriftschnitt->currentIndex(), 0);
             EXPECT_FALSE(form.cboSchriftschnitt->isEnabled());
             ClickOk(form);
         },
         {{0, "font", "$ZebraFont0$"},
          {0, "bold", "FALSE"},
          {0, "italic", "FALSE"},
          {1, "font", "$ZebraFont0$"},
          {1, "bold", "FALSE"},
          {1, "italic", "FALSE"}}},
        {"another screen font keeps the style chosen",
         [](TGraphText& a, TGraphText& b) {
             a.SetBold(true);
             b.SetBold(true);
         },
         [](TfrmTextgruppe& form) {
             // Index 2 is bold, shared by both texts. Moving from one screen font to another must
             // not reset it, unlike the move to a printer font in the case before.
             EXPECT_EQ(form.cboSchriftschnitt->currentIndex(), 2) << "bold";
             ChooseFont(form, QStringLiteral("Liberation Sans"));
             EXPECT_EQ(form.cboSchriftschnitt->currentIndex(), 2);
             EXPECT_TRUE(form.cboSchriftschnitt->isEnabled());
             ClickOk(form);
         },
         {{0, "font", "Liberation Sans"},
          {0, "bold", "TRUE"},
          {1, "font", "Liberation Sans"},
          {1, "bold", "TRUE"}}},
        {"different fonts: no font and no style chosen, both kept",
         [](TGraphText&, TGraphText& b) {
             // Here the printer font text is italic beforehand. Its italic must survive OK, since
             // no font was chosen in the dialog and so nothing sets the style to Standard.
             b.StoreFontName(QStringLiteral("$ZebraFont0$"));
             b.SetItalic(true);
         },
         [](TfrmTextgruppe& form) {
             EXPECT_EQ(form.cboSchriftart->currentIndex(), -1);
             EXPECT_EQ(form.cboSchriftschnitt->currentIndex(), -1);
             // Without a chosen font the style box is locked and the width field hidden, as
             // neither can be offered for a mixed group.
             EXPECT_FALSE(form.cboSchriftschnitt->isEnabled());
             EXPECT_TRUE(form.edtSchriftbreite->isHidden());
             ClickOk(form);
         },
         {{0, "font", "DejaVu Sans"}, {1, "font", "$ZebraFont0$"}, {1, "italic", "TRUE"}}},
        {"a shared font the list lacks is kept",
         [](TGraphText& a, TGraphText& b) {
             a.StoreFontName(QStringLiteral("Arial"));
             b.StoreFontName(QStringLiteral("Arial"));
         },
         [](TfrmTextgruppe& form) {
             // The name is shown although the list has no such entry, and OK must write it back.
             // Losing it would change the font of both texts without the user touching the box.
             EXPECT_EQ(form.cboSchriftart->currentText(), QStringLiteral("Arial"));
             ClickOk(form);
         },
         {{0, "font", "Arial"}, {1, "font", "Arial"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Names the case in failure messages, as all cases share the same assertions.
        SCOPED_TRACE(c.what);
        // A fresh pair of texts per case, as the fixture makes them.
        const QString names[2] = {QStringLiteral("A%1").arg(n), QStringLiteral("B%1").arg(n)};
        // Texts of earlier cases stay in the document, so the number in the name (A0 and B0, then
        // A1 and B1) keeps the lookup by name in the saved label unambiguous.
        ++n;
        TGraphText* a = AddText(names[0], QStringLiteral("Abc"));
        TGraphText* b = AddText(names[1], QStringLiteral("Defg"), dftFesterWert, 20.0, 30.0);
        c.setup(*a, *b);
        selection = {a, b};
        EXPECT_EQ(ShowGroup(c.drive), mrOk);
        // The entry's object index picks the name, so 0 reads the "A" text and 1 the "B" text of
        // this case.
        for (const Expected& e : c.saved)
            EXPECT_EQ(SavedText(names[e.object], e.attribute), QString::fromLatin1(e.value))
                << qPrintable(names[e.object]) << " " << e.attribute;
    }
}

TEST_F(TextgruppeDialog, SelectionsThatAreNotAllTextsGetThreeWithoutADialog)
{
    auto* barcode = TEtiketteTestAccess::Add(doc, new TGraphBarcode(&doc));
    std::vector<TGraphAtom*> empty;
    // The barcode stands between two texts, so a check of just the first or the last atom would
    // miss it.
    std::vector<TGraphAtom*> withBarcode{text, barcode, second};
    struct Case {
        const char* what;
        std::vector<TGraphAtom*>* selection;
    };
    // Three kinds of refusal with the same result: a null list, which must be caught before it is
    // read, an empty list, and a list with an atom that is not a text.
    for (const Case& c : {Case{"missing", nullptr}, Case{"empty", &empty}, Case{"a barcode among texts", &withBarcode}}) {
        SCOPED_TRACE(c.what);
        // Has no drive; it serves to show that no dialog came up. The open-dialog count must be
        // back at zero as well, or the document would stay marked as having a dialog.
        tvtest::TScopedModalRunner runner;
        EXPECT_EQ(ShowTextgruppeDialog(c.selection), 3);
        EXPECT_TRUE(runner.Dialogs().isEmpty());
        EXPECT_FALSE(doc.HasOpenDialogs());
    }
}

// ---------------------------------------------------------------------------------
// Linked sizes

TEST_F(TextgruppeDialog, SizesFollowTheTextDialogsArithmetic)
{
    const TFontRatios dejaVu = GetFontSizeRatios(QStringLiteral("DejaVu Sans"));
    // Brings a computed size to the decimals of its field, so that it can be compared exactly: 6
    // mm are about 17.008 points, which the points field holds as 17.0.
    const auto round = [](double value, int decimals) {
        const double scale = std::pow(10.0, decimals);
        return std::round(value * scale) / scale;
    };
    // A scalable printer font of fixed relation in 5 and 7 mm: the height field empty.
    const auto twoHeightsOfFixedRelation = [this] {
        for (TGraphText* t : {text, second}) {
            t->StoreFontName(QStringLiteral("$ZebraFont0$"));
            t->SetFixedXY(true);
        }
        // The first text keeps its 5 mm, so the heights differ by 2 mm and the field opens empty.
        second->StoreFontSize(7.0);
    };
    struct Case {
        const char* what;
        std::function<void()> setup;
        TDrive drive;
    };
    // These cases share the fixture's two texts, and nothing resets them: Cancel discards what the
    // drive did, but not what a setup changed. The first two cases need equal heights and the
    // original font, so they must stay ahead of those that set 7 mm.
    const Case cases[] = {
        {"a typed height gives points and E height", [] {},
         [&](TfrmTextgruppe& form) {
             // Both derived fields are compared with the functions of TextFontSizes, so the dialog
             // must use the same conversions as those. The E height also depends on the font,
             // hence the ratios of DejaVu Sans.
             TypeAndLeave(form, form.edtSchriftgroesse, QStringLiteral("6"));
             EXPECT_DOUBLE_EQ(form.edtPoints->value(), round(PointsFromMm(6.0), 1));
             EXPECT_DOUBLE_EQ(form.edtZeichenhoeheE->value(), round(EHeightFromHeight(6.0, dejaVu), 2));
         }},
        {"points give the height", [] {},
         [](TfrmTextgruppe& form) {
             // Sets the value directly, without focus or leaving the field. 12 points are 12 *
             // 25.4 / 72 = 4.233 mm, held as 4.23 in the height field.
             form.edtPoints->setValue(12.0);
             EXPECT_DOUBLE_EQ(form.edtSchriftgroesse->value(), 4.23);
         }},
        {"with the heights differing, points change nothing",
         [this] { second->StoreFontSize(7.0); },
         [](TfrmTextgruppe& form) {
             // An undetermined height must not be filled by way of the points, or OK would give
             // both texts one height the user did not type.
             form.edtPoints->setValue(12.0);
             EXPECT_TRUE(form.edtSchriftgroesse->IsEmpty());
         }},
        {"with the heights differing, a width under the fixed relation gives the height",
         twoHeightsOfFixedRelation,
         [](TfrmTextgruppe& form) {
             // Both texts have fixedxy, so the box is checked and not grey; this is what lets a
             // typed width determine the height, here 3.5 for 3.5.
             ASSERT_EQ(form.chkFestesVerhaeltnis->checkState(), Qt::Checked);
             TypeAndLeave(form, form.edtSchriftbreite, QStringLiteral("3.5"));
             EXPECT_DOUBLE_EQ(form.edtSchriftgroesse->value(), 3.5);
             EXPECT_FALSE(form.edtSchriftgroesse->IsEmpty());
         }},
        {"a width giving the height's minimum fills the empty height too",
         twoHeightsOfFixedRelation,
         [](TfrmTextgruppe& form) {
             ASSERT_TRUE(form.edtSchriftgroesse->IsEmpty());
             TypeAndLeave(form, form.edtSchriftbreite, QStringLiteral("1"));
             // The emptiness is checked apart from the value. At the field's minimum a matching
             // number alone would not show that the field has left its undetermined state, and OK
             // would then still skip the height.
             EXPECT_FALSE(form.edtSchriftgroesse->IsEmpty());
             EXPECT_DOUBLE_EQ(form.edtSchriftgroesse->value(), 1.0);
             EXPECT_FALSE(form.edtZeichenhoeheE->IsEmpty());
         }},
        {"an emptied height gives nothing to the other fields", [] {},
         [](TfrmTextgruppe& form) {
             // Read before the height is emptied, so the check shows that the points keep their
             // number and are not recomputed from an empty field.
             const double points = form.edtPoints->value();
             TypeAndLeave(form, form.edtSchriftgroesse, QString());
             EXPECT_TRUE(form.edtSchriftgroesse->IsEmpty());
             EXPECT_DOUBLE_EQ(form.edtPoints->value(), points);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        ShowGroup([&c](TfrmTextgruppe& form) {
            c.drive(form);
            // Cancel keeps the typed sizes out of the texts, so just the setups carry over to the
            // next case.
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
    }
}

TEST_F(TextgruppeDialog, BitmapFontSnapsEveryTextToTheNearestOrNextMagnification)
{
    // The resolution is fixed before any size is set, because the size of a bitmap cell in
    // millimetres depends on it.
    doc.GetGraphLabel()->SetDefaultDpi(203);
    struct Case {
        const char* what;
        TDrive drive;
        int magnification;
    };
    // Covers two ways of snapping. Typed heights go to the nearest cell: 3.6 and 4.2 lie on either
    // side of the middle between magnifications 3 and 4. A step goes to the neighbouring
    // magnification, so from 2 it reaches 3 or 1.
    const Case cases[] = {
        {"typed nearer magnification 3", [](TfrmTextgruppe& f) { TypeAndLeave(f, f.edtSchriftgroesse, QStringLiteral("3.6")); }, 3},
        {"typed nearer magnification 4", [](TfrmTextgruppe& f) { TypeAndLeave(f, f.edtSchriftgroesse, QStringLiteral("4.2")); }, 4},
        {"an up-click goes to the next", [](TfrmTextgruppe& f) { f.edtSchriftgroesse->stepBy(1); }, 3},
        {"a down-click to the previous", [](TfrmTextgruppe& f) { f.edtSchriftgroesse->stepBy(-1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double height = 0.0, width = 0.0;
        // Both texts are put back to magnification 2 each time, since OK of the previous case has
        // stored another one and the step cases count from 2.
        BitmapCell(2, height, width);
        for (TGraphText* t : {text, second}) {
            t->StoreFontName(QStringLiteral("$ZebraFontA$"));
            t->StoreFontSize(height);
            t->StoreFontSizeX(width);
            t->SetFixedXY(true);
        }
        // The same two variables now take the expected cell. The drive reads them by reference, so
        // this has to come before ShowGroup.
        BitmapCell(c.magnification, height, width);
        ShowGroup([&](TfrmTextgruppe& form) {
            EXPECT_TRUE(form.edtPoints->isHidden());
            c.drive(form);
            // The fields hold two decimals, so they may be off from the exact cell by up to half a
            // hundredth.
            EXPECT_NEAR(form.edtSchriftgroesse->value(), height, 0.005);
            EXPECT_NEAR(form.edtSchriftbreite->value(), width, 0.005);
            ClickOk(form);
        });
        for (const QString& name : {QStringLiteral("TEXT"), QStringLiteral("TEXT2")}) {
            EXPECT_NEAR(SavedText(name, "fontsize").toDouble(), height, 0.005) << qPrintable(name);
            EXPECT_NEAR(SavedText(name, "fontsizex").toDouble(), width, 0.005) << qPrintable(name);
        }
    }
}

TEST_F(TextgruppeDialog, AHeightTypedAndConfirmedWithReturnIsSnappedBeforeOkStoresIt)
{
    // Return presses OK while the field still has the focus: OK takes the focus first,
    // so the typed height is snapped like one left by the user.
    doc.GetGraphLabel()->SetDefaultDpi(203);
    double height = 0.0, width = 0.0;
    BitmapCell(2, height, width);
    for (TGraphText* t : {text, second}) {
        t->StoreFontName(QStringLiteral("$ZebraFontA$"));
        t->StoreFontSize(height);
        t->StoreFontSizeX(width);
        t->SetFixedXY(true);
    }
    EXPECT_EQ(ShowGroup([](TfrmTextgruppe& form) {
                  form.edtSchriftgroesse->setFocus();
                  form.edtSchriftgroesse->selectAll();
                  QTest::keyClicks(form.edtSchriftgroesse, QStringLiteral("3.6"));
                  // The focus is still in the height field at this point. The expected mrOk shows
                  // that Return reached the OK button.
                  QTest::keyClick(form.edtSchriftgroesse, Qt::Key_Return);
              }),
              mrOk);
    BitmapCell(3, height, width);
    // The height as the field holds it (two decimals); the width the fixed relation
    // gives that height: the magnification's cell width.
    const double fieldHeight = std::round(height * 100.0) / 100.0;
    // Compared as exact text: the height is the rounded one from the field, while the width is the
    // unrounded cell width. A width worked out from the rounded height would not match.
    for (const QString& name : {QStringLiteral("TEXT"), QStringLiteral("TEXT2")}) {
        EXPECT_EQ(SavedText(name, "fontsize"), Stored(fieldHeight)) << qPrintable(name);
        EXPECT_EQ(SavedText(name, "fontsizex"), Stored(width)) << qPrintable(name);
    }
}

TEST_F(TextgruppeDialog, UntouchedOkKeepsTheCellsOfBitmapTextsOfDifferentSizes)
{
    // The fixed relation of a bitmap font is its cell's, not a square one.
    doc.GetGraphLabel()->SetDefaultDpi(203);
    // Two magnifications make the heights differ, so the height field opens empty, while the
    // relation is fixed for both and its box is checked.
    const int magnifications[2] = {2, 5};
    TGraphText* texts[2] = {text, second};
    for (int i = 0; i < 2; ++i) {
        double height = 0.0, width = 0.0;
        BitmapCell(magnifications[i], height, width);
        texts[i]->StoreFontName(QStringLiteral("$ZebraFontA$"));
        texts[i]->StoreFontSize(height);
        texts[i]->StoreFontSizeX(width);
        texts[i]->SetFixedXY(true);
    }
    // Taken from the saved label, so the later comparison is between equally formatted texts.
    const QString before[2] = {SavedText(QStringLiteral("TEXT"), "fontsizex"),
                               SavedText(QStringLiteral("TEXT2"), "fontsizex")};
    ShowGroup([](TfrmTextgruppe& form) {
        EXPECT_TRUE(form.edtSchriftgroesse->IsEmpty()) << "not the first text's cell";
        EXPECT_TRUE(form.edtZeichenhoeheE->IsEmpty());
        EXPECT_EQ(form.chkFestesVerhaeltnis->checkState(), Qt::Checked);
        ClickOk(form);
    });
    // A checked relation must not make OK recompute the widths when no height was entered.
    // Treating the relation as square would store the cell's height as its width.
    EXPECT_EQ(SavedText(QStringLiteral("TEXT"), "fontsizex"), before[0]);
    EXPECT_EQ(SavedText(QStringLiteral("TEXT2"), "fontsizex"), before[1]);
}

TEST_F(TextgruppeDialog, GreyBoxesTakeOnlyCheckedAndUncheckedOnceClicked)
{
    for (TGraphText* t : {text, second})
        t->StoreFontName(QStringLiteral("$ZebraFont0$"));
    // Gives both boxes something to disagree on: the first text has the relation and is printable,
    // the second has neither.
    text->SetFixedXY(true);
    text->StoreFontSizeX(4.0);
    second->SetFixedXY(false);
    second->SetPrintable(false);
    ShowGroup([](TfrmTextgruppe& form) {
        EXPECT_FALSE(form.edtSchriftbreite->isEnabled()) << "no width while the relation is undetermined";
        for (QCheckBox* box : {form.chkFestesVerhaeltnis, form.chkPrintable}) {
            SCOPED_TRACE(qPrintable(box->objectName()));
            EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
            std::vector<Qt::CheckState> states;
            // Three clicks go past both settled states once. The grey state must not come back,
            // and the last click leaves the box checked, which the saved values below rely on.
            for (int i = 0; i < 3; ++i) {
                ClickButton(form, box->objectName());
                states.push_back(box->checkState());
            }
            EXPECT_EQ(states, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
        }
        // The relation is settled now, so the width may be edited again.
        EXPECT_TRUE(form.edtSchriftbreite->isEnabled());
        ClickOk(form);
    });
    for (const QString& name : {QStringLiteral("TEXT"), QStringLiteral("TEXT2")}) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(Saved("graphbase", name).at(QStringLiteral("printable")), QStringLiteral("TRUE"));
        EXPECT_EQ(SavedText(name, "fixedxy"), QStringLiteral("TRUE"));
        // The relation was switched on for both texts, so OK squares the widths even without a new
        // height: the first text's 4.0 becomes its height.
        EXPECT_EQ(SavedText(name, "fontsizex"), SavedText(name, "fontsize"));
    }
}

// ---------------------------------------------------------------------------------
// Undo, refit, Cancel

TEST_F(TextgruppeDialog, OkIsOneUndoStepAndRefitsEveryText)
{
    // The whole label as text, so that the comparison after the undo covers all saved attributes
    // and not just font and size.
    const QString before = SavedLabel();
    const int steps = TEtiketteTestAccess::UndoCount(doc);
    // The boxes the model gives the texts in the new font and height.
    std::vector<std::pair<double, double>> boxes;
    for (const TGraphText* t : {text, second}) {
        // Works on a copy, because the dialog must still find the originals unchanged. The font
        // and the height have to be set before FitToData, which measures with them.
        TGraphText copy(*t);
        copy.StoreFontName(QStringLiteral("Liberation Sans"));
        copy.StoreFontSize(8.0);
        copy.FitToData();
        boxes.emplace_back(copy.GetWidth(), copy.GetHeight());
        // Makes sure the new box really differs from the old one; otherwise the size checks below
        // would also pass without a refit.
        EXPECT_GT(copy.GetWidth(), t->GetWidth()) << "the fixture's texts grow";
    }
    EXPECT_EQ(ShowGroup([](TfrmTextgruppe& form) {
                  ChooseFont(form, QStringLiteral("Liberation Sans"));
                  TypeAndLeave(form, form.edtSchriftgroesse, QStringLiteral("8"));
                  ClickOk(form);
              }),
              mrOk);
    // Two texts were changed in font, height and box, yet one undo must take it all back.
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), steps + 1);
    const QString names[2] = {QStringLiteral("TEXT"), QStringLiteral("TEXT2")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(qPrintable(names[i]));
        const tvtest::TAttributes base = Saved("graphbase", names[i]);
        EXPECT_EQ(base.at(QStringLiteral("xsizemm")), Stored(boxes[i].first));
        EXPECT_EQ(base.at(QStringLiteral("ysizemm")), Stored(boxes[i].second));
        EXPECT_EQ(SavedText(names[i], "font"), QStringLiteral("Liberation Sans"));
    }
    // selection still holds the old pointers, so ShowGroup must not be called again after this
    // point.
    text = second = nullptr;  // undo replaces the objects
    doc.Undo();
    EXPECT_EQ(SavedLabel(), before);
}

TEST_F(TextgruppeDialog, CancelEscapeAndCloseChangeNothing)
{
    const QString before = SavedLabel();
    const int steps = TEtiketteTestAccess::UndoCount(doc);
    // Three ways out that must all count as Cancel: the button, the Escape key and closing the
    // window.
    const TDrive ends[] = {
        [](TfrmTextgruppe& form) { ClickButton(form, QStringLiteral("cmdAbbrechen")); },
        [](TfrmTextgruppe& form) { tvtest::PressEscape(form); },
        [](TfrmTextgruppe& form) { form.close(); },
    };
    for (const TDrive& end : ends) {
        // Touches font, sizes, relation, alignment and print flag before leaving, so that a
        // control writing straight to the texts would show up in the saved label.
        EXPECT_EQ(ShowGroup([&end](TfrmTextgruppe& form) {
                      ChooseFont(form, QStringLiteral("$ZebraFont0$"));
                      form.edtSchriftgroesse->stepBy(5);
                      form.chkFestesVerhaeltnis->setCheckState(Qt::Unchecked);
                      form.edtSchriftbreite->stepBy(3);
                      ClickButton(form, QStringLiteral("cmdRight"));
                      form.chkPrintable->setCheckState(Qt::Unchecked);
                      end(form);
                  }),
                  mrCancel);
        EXPECT_EQ(SavedLabel(), before);
        // An equal label is not enough: a step recorded in vain would make the user's next undo do
        // nothing.
        EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), steps);
    }
}

// ---------------------------------------------------------------------------------
// Frame

TEST_F(TextgruppeDialog, OpenDialogCountIsRaisedWhileShown)
{
    // Both ways out are tried, as the count has to be lowered after Cancel just as after OK.
    for (const char* button : {"cmdOk", "cmdAbbrechen"}) {
        SCOPED_TRACE(button);
        bool raised = false;
        ShowGroup([&](TfrmTextgruppe& form) {
            // Has to be sampled inside the drive, while the dialog is open; after ShowGroup
            // returns the count is down again.
            raised = doc.HasOpenDialogs();
            ClickButton(form, QString::fromLatin1(button));
        });
        EXPECT_TRUE(raised);
        EXPECT_FALSE(doc.HasOpenDialogs());
    }
}

TEST_F(TextgruppeDialog, HelpButtonAsksForTheGroupPage)
{
    ShowGroup([](TfrmTextgruppe& form) { ClickButton(form, QStringLiteral("cmdHelp")); });
    // Comparing the whole list also shows that a single click asks for help exactly once.
    EXPECT_EQ(services.GetHelpContexts(), std::vector<int>{131350});
    const THelpTopic* topic = FindHelpTopic(131350);
    ASSERT_TRUE(topic);
    // The context leads to a page and an anchor. Both language versions of the page must carry
    // that anchor as an id, or the jump would miss its place in one language.
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        const QString page = QString::fromUtf8(tvtest::ReadFileBytes(
            tvtest::FixtureDir() +
            QStringLiteral("/../data/help/%1/%2").arg(QLatin1String(language), QLatin1String(topic->page))));
        EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(topic->anchor))));
    }
}

TEST_F(TextgruppeDialog, QuietProgramGetsCancelAndNoDialog)
{
    // Must be set before the entry is called. The selection is a valid one, so the result comes
    // from the quiet setting and is mrCancel, not the 3 of an unsuitable selection.
    services.SetQuiet(true);
    tvtest::TScopedModalRunner runner;
    EXPECT_EQ(ShowTextgruppeDialog(&selection), mrCancel);
    EXPECT_TRUE(runner.Dialogs().isEmpty());
    EXPECT_FALSE(doc.HasOpenDialogs());
}

TEST_F(TextgruppeDialog, EveryCaptionIsTranslatedInThreeLanguages)
{
    tvtest::TCaptions german, english;
    // The callback opens a new form whenever it is called, so the captions come from a form built
    // under the language then in force. It leaves with Cancel, so the texts stay the same between
    // the runs.
    tvtest::ExpectCaptionsInThreeLanguages(
        [this] {
            tvtest::TCaptions texts;
            ShowGroup([&texts](TfrmTextgruppe& form) {
                texts = tvtest::FormCaptions(form, {form.cboSchriftschnitt});
                ClickButton(form, QStringLiteral("cmdAbbrechen"));
            });
            texts.erase(QStringLiteral("gbEigenschaften"));  // the group box has no caption
            return texts;
        },
        german, english);
    // Guards against a collection that came back nearly empty, in which case the language
    // comparison would prove little.
    ASSERT_GT(german.size(), 20u);
    EXPECT_EQ(german.at(QStringLiteral("window")), QStringLiteral("Gruppeneigenschaften für Textobjekte"));
    EXPECT_EQ(english.at(QStringLiteral("window")), QStringLiteral("Group Properties for the Text Object"));
}
