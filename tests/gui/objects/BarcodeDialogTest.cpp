// The barcode dialog through its entry ShowBarcodeDialog: the symbology page as every
// descriptor answers, the symbology's settings kept and given back, the live size with
// its rotation rules, the content pages with the encoded preview, the Code 128 subset
// switches, and the frame (undo, open-dialog count, help, quiet runs, captions). What
// OK wrote is read back from the saved label file; expected sizes come from the model's
// own measuring of a second barcode object.

#include "TextDialogFixture.h"

#include "app/HelpTable.h"
#include "barcode/BarcodeBase.h"
#include "barcode/BarcodeFactory.h"
#include "barcode/GraphBarcode.h"
#include "common/MessageCapture.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "document/EtiketteTestAccess.h"
#include "gui/objects/BarcodeDialog.h"
#include "gui/objects/ObjectDialogForms.h"
#include "gui/objects/SwitchCodeEdit.h"
#include "gui/widgets/SpinFields.h"
#include "model/DataField.h"
#include "model/DrawHelpers.h"
#include "model/ObjectDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// Symbology numbers start at 1, and ChooseType turns them into list rows by subtracting 1, so Code
// 39 (4) is row 3. A changed numbering has to be followed both here and in the bare numbers that
// several test cases use.
constexpr TBarcodeType kCode39 = 4;
constexpr TBarcodeType kAnsiCodabar = 1;
constexpr TBarcodeType kAztec = 2;
constexpr TBarcodeType kCode128 = 6;
constexpr TBarcodeType kCode128A = 7;
constexpr TBarcodeType kCode128B = 8;
constexpr TBarcodeType kDataMatrix = 10;

// The value a two-decimal field shows.
double Shown(double mm) { return std::round(mm * 100.0) / 100.0; }

// Reads the Qt property by name, so the same check serves widgets that have no isReadOnly() of
// their own, such as the dialog's check boxes. A widget without the property yields an invalid
// QVariant, whose toBool() is false, so it counts as editable.
bool IsReadOnly(const QWidget* widget) { return widget->property("readOnly").toBool(); }

// The symbol of the data as the model measures it: a second barcode with the settings
// of like (length along the bars; side the square codes' size across).
double SymbolLength(const TGraphBarcode& like, const QString& data, double* side = nullptr)
{
    // The measuring runs on a copy, and the data goes to CalcSymbolSize as an argument instead of
    // being stored. A test can therefore ask for the size of a content the object does not hold
    // yet, before the dialog opens.
    TGraphBarcode probe(like);
    double length = 0.0, height = 0.0;
    probe.GetBarcodeInfo()->CalcSymbolSize(probe.GetModuleWidth(), probe.GetPrintRatio(), data, length, height);
    if (side)
        *side = height;
    return length;
}

// Fixture of the dialog tests. A test sets up an object with AddBarcode or uses the default one,
// lets Show open the dialog and drive it, and then reads the result from the saved label through
// SavedBase or Saved. Comparing with the file rather than with the object also covers what the
// object does on saving.
class BarcodeDialog : public tvtest::TTextDialogFixture {
protected:
    BarcodeDialog()
    {
        // Only the barcode entry of the dialog table is replaced. It has to be in place before the
        // first Show, because ShowBarcodeDialog is reached through this table.
        ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowBarcodeDialog = RunBarcodeDialog; });
        barcode = AddBarcode(QStringLiteral("CODE"), kCode39, QStringLiteral("ABC"));
    }

    // A barcode at (20, 30): module width 3, ratio 2.0, no interpretation line, the
    // content of the type (a formula parsed and evaluated), its box fitted to it.
    TGraphBarcode* AddBarcode(const QString& name, TBarcodeType type, const QString& content,
                              TDataFieldTyp kind = dftFesterWert, std::uint8_t orientation = 1)
    {
        // The object belongs to the label from here on; tests keep the returned pointer only to
        // adjust or reopen the object and never delete it.
        auto* object = TEtiketteTestAccess::Add(doc, new TGraphBarcode(&doc));
        object->SetName(name);
        // A change of symbology drops the descriptor together with the settings it holds. The type
        // is therefore set here, and tests add start characters or Aztec settings only after
        // AddBarcode has returned.
        object->SetBarcodeType(type);
        object->SetModuleWidth(3);
        object->SetPrintRatio(2.0);
        object->SetOrientation(orientation);
        // The modes used in these tests are 1 for no line, 2 for a line below the bars and 3 for a
        // line above them.
        object->SetInterpretationLine(1);
        object->SetXPos(20.0);
        object->SetYPos(30.0);
        object->SetWidth(40.0);
        object->SetHeight(15.0);
        object->SetDataFieldTyp(kind);
        // Four digit places: the content "12" is encoded as "0012", which is the text the size
        // tests measure for a counter.
        if (kind == dftSerienummer)
            object->TDataField::SetMask(QStringLiteral("####"));
        // A formula is stored through the base class's SetData and then parsed and calculated
        // here. Both errors are dropped, so a test that depends on the result has to check it
        // itself, as the formula test does with doc.CalcFormulas.
        if (kind == dftFormel) {
            object->TDataField::SetData(content);
            QString error, result;
            object->ParseData(error);
            object->Calculate(&doc, result, error);
        } else {
            object->SetData(content);
        }
        return object;
    }

    // Opens the dialog modally and hands it to drive from inside the modal loop. Show does not end
    // the dialog, so drive has to click OK or Cancel or close it. Without an object the fixture's
    // barcode is edited. The return value is the dialog's result, mrOk or mrCancel.
    int Show(const std::function<void(TfrmBarcode&)>& drive, TGraphBarcode* object = nullptr)
    {
        // drive is captured by reference; that holds because the runner is destroyed before Show
        // returns.
        tvtest::TScopedModalRunner runner([&drive](QDialog& dialog) {
            auto* form = dynamic_cast<TfrmBarcode*>(&dialog);
            // A different dialog, for example a message box, would fail the test here instead of
            // being driven through a wrong pointer.
            if (!form) {
                ADD_FAILURE() << "not the barcode dialog";
                return;
            }
            if (drive)
                drive(*form);
        });
        return ShowBarcodeDialog(object ? object : barcode);
    }

    // The attributes of the saved "graphbarcodebase" element of the named object. The lookup goes
    // by name, so a test that renames the object in the dialog has to ask for the new name.
    tvtest::TAttributes SavedBase(const QString& name = QStringLiteral("CODE"))
    {
        return Saved("graphbarcodebase", name);
    }

    // An undo replaces the label's objects and leaves this pointer dangling. Tests that call
    // doc.Undo() set it to null first and read the outcome from the saved file only.
    TGraphBarcode* barcode = nullptr;  // "CODE": Code 39, fixed "ABC"
};

// Selecting a row by program emits the same change signal as a user's choice, so the dialog reacts
// fully. Choosing the row that is already current emits nothing and tests nothing.
void ChooseType(TfrmBarcode& form, TBarcodeType code) { form.cboTyp->setCurrentIndex(int(code) - 1); }

// Handling the events after the page change also runs a symbol measurement that is still pending,
// so the totals are up to date when the caller goes on.
void ShowPage(TfrmBarcode& form, int page)
{
    form.PageControl->setCurrentIndex(page);
    QApplication::processEvents();
}

}  // namespace

// ---------------------------------------------------------------------------------
// Symbology page

TEST_F(BarcodeDialog, EverySymbologyShowsWhatItsDescriptorAnswers)
{
    // One dialog stays open for all symbologies. Each round thus starts from the state the
    // previous symbology left behind, which shows locks, lists or captions that are not reset. The
    // barcode opens as Code 39, so even the first choice, number 1, is a real change.
    Show([this](TfrmBarcode& form) {
        for (TBarcodeType code = 1; code < kBarcodeTypeCount; ++code) {
            SCOPED_TRACE(qPrintable(BarcodeTypeName(code)));
            ChooseType(form, code);
            EXPECT_EQ(barcode->GetBarcodeType(), code) << "the object carries the listed symbology";
            EXPECT_EQ(form.cboTyp->currentText(), BarcodeTypeName(code));
            // The expected answers come from a fresh descriptor and not from a table in the test,
            // so a new symbology is covered as soon as it is counted. The owner is declared before
            // the descriptor that refers to it, and is therefore destroyed after it.
            TGraphBarcode owner(&doc);
            owner.SetBarcodeType(code);
            std::unique_ptr<TBarcodeBase> info(CreateBarcodeInfo(code, &owner));

            EXPECT_EQ(form.edtModulverhaeltnis->isReadOnly(), !info->HasPrintRatio());
            // A symbology without a ratio does more than lock the field: the value is set to 2.0,
            // whatever was there before.
            if (!info->HasPrintRatio()) {
                EXPECT_DOUBLE_EQ(form.edtModulverhaeltnis->value(), 2.0);
            }
            for (QToolButton* button : {form.cmdRot0, form.cmdRot90, form.cmdRot180, form.cmdRot270})
                EXPECT_EQ(button->isEnabled(), info->CanRotate());
            EXPECT_EQ(form.edtModulbreite->maximum(), info->GetMaxModuleWidth());

            // A check digit that is not optional locks the box on the descriptor's default, which
            // may be ticked or unticked. Where it is optional the state is left open here.
            EXPECT_EQ(IsReadOnly(form.chkPruefziffer), !info->IsCheckDigitOptional());
            if (!info->IsCheckDigitOptional()) {
                EXPECT_EQ(form.chkPruefziffer->isChecked(), info->GetCheckDigitDefault());
            }
            const QString codes = info->GetCheckDigitCodes();
            // The codes "YN" mean a plain yes or no, for which the tick box is enough. Only a
            // different, non-empty set brings up the option list, one row for each name.
            const bool options = !codes.isEmpty() && codes != QLatin1String("YN");
            // isHidden() looks at the widget's own state. isVisible() would also be false whenever
            // a parent, such as a page that is not in front, is not showing.
            EXPECT_EQ(!form.cboPruefziffer->isHidden(), options);
            if (options) {
                EXPECT_EQ(form.cboPruefziffer->count(), ListTokens(info->GetCheckDigitNames()).size());
                EXPECT_EQ(form.cboPruefziffer->currentIndex(), 0);
            }

            EXPECT_EQ(IsReadOnly(form.chkKlarschriftzeile), !info->IsInterpretationLineOptional());
            if (!info->IsInterpretationLineOptional()) {
                EXPECT_EQ(form.chkKlarschriftzeile->isChecked(), info->GetInterpretationLineDefault());
            }
            // The list for the line's position follows the tick box, also where the box is locked:
            // a locked, ticked box still lets the user choose above or below.
            EXPECT_EQ(!form.cboKlarschriftzeile->isHidden(), form.chkKlarschriftzeile->isChecked());

            // Start and stop characters follow the same rules, so both lists go through one set of
            // checks.
            const struct {
                QComboBox* list;
                bool has;
                QString chars;
            } charLists[] = {{form.cboStartzeichen, info->HasStartChar(), info->GetStartChars()},
                             {form.cboStopzeichen, info->HasStopChar(), info->GetStopChars()}};
            for (const auto& c : charLists) {
                EXPECT_EQ(c.list->isEnabled(), c.has);
                EXPECT_EQ(c.list->count(), c.has ? ListTokens(c.chars).size() : 0);
                // Changing the symbology does not carry over a chosen character. A filled list
                // starts at row 0, and an emptied one has the index -1, Qt's value for no
                // selection.
                EXPECT_EQ(c.list->currentIndex(), c.has ? 0 : -1);
                if (!c.has) {
                    EXPECT_EQ(c.list->palette().color(QPalette::Base), ToQColor(GetDisabledControlColor()));
                }
            }

            // An additional setting is shown either as a list or as a number field, as the
            // descriptor decides. The label depends on HasAddInfo alone, while the two controls
            // also need their own answer, so a descriptor without the setting hides all three.
            EXPECT_EQ(!form.lblAdd1->isHidden(), info->HasAddInfo1());
            EXPECT_EQ(!form.cboAdd1->isHidden(), info->HasAddInfo1() && info->HasAddInfo1List());
            EXPECT_EQ(!form.edtAdd1->isHidden(), info->HasAddInfo1() && info->HasAddInfo1Range());
            EXPECT_EQ(!form.lblAdd2->isHidden(), info->HasAddInfo2());
            EXPECT_EQ(!form.cboAdd2->isHidden(), info->HasAddInfo2() && info->HasAddInfo2List());
            EXPECT_EQ(!form.edtAdd2->isHidden(), info->HasAddInfo2() && info->HasAddInfo2Range());
            if (info->HasAddInfo1()) {
                EXPECT_EQ(form.lblAdd1->text(), info->GetAddInfo1Caption());
                EXPECT_EQ(form.cboAdd1->count(), ListTokens(info->GetAddInfo1List()).size());
            }
            if (info->HasAddInfo2() && info->HasAddInfo2Range()) {
                double minimum = 0, maximum = 0, step = 0;
                info->GetAddInfo2Range(minimum, maximum, step);
                EXPECT_EQ(form.edtAdd2->minimum(), minimum);
                EXPECT_EQ(form.edtAdd2->maximum(), maximum);
                EXPECT_EQ(form.edtAdd2->singleStep(), step);
            }

            EXPECT_EQ(form.edtErlaubteZeichen->text(), info->GetValidCharsText());
            EXPECT_FALSE(form.chkDatenUebersetzen->isChecked());
            EXPECT_EQ(form.edtBarcodeHeight->isReadOnly(), info->HasFixedHeight());
            // Only symbologies with a fixed subset take switch characters; 7 and 8 are Code 128 A
            // and B from the constants above. Number 6, Code 128 with automatic subsets, is left
            // out on purpose, and the test of the switch buttons relies on that.
            const bool subsets = code == 7 || code == 8 || code == 9 || code == 13 || code == 14 || code == 15;
            for (QPushButton* button : {form.cmdCodeA, form.cmdCodeB, form.cmdCodeC})
                EXPECT_EQ(button->isEnabled(), subsets);
        }
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    // The loop ended on the last symbology, and the object itself had followed every choice.
    // Cancel therefore has to write the opening type back; merely not saving would leave the last
    // one in place.
    EXPECT_EQ(barcode->GetBarcodeType(), kCode39) << "cancel gives the opening symbology back";
}

// Covers the four forms of the length text: one number when both bounds are equal, two numbers
// with a slash, a range with dots, and an open range when the maximum is -1.
TEST_F(BarcodeDialog, LengthTextShowsTheDescriptorsRanges)
{
    TGraphBarcode owner(&doc);
    owner.SetBarcodeType(kCode39);
    int minimum = 0, maximum = 0;
    owner.GetBarcodeInfo()->GetDataLength(minimum, maximum);
    // The last case expects a text that ends in dots. If Code 39 ever got an upper bound, that
    // expectation would be meaningless, so the test stops here.
    ASSERT_EQ(maximum, -1) << "Code 39 has no upper bound";
    struct Case {
        TBarcodeType type;
        const char* checkDigitChar;
        QString expected;
    };
    const Case cases[] = {
        {12, "", QStringLiteral("12")},                         // EAN 13: one length
        {25, "", QStringLiteral("2 / 5")},                      // the extensions: two lengths
        {19, "A", QStringLiteral("1...13")},                    // MSI without check digit
        {19, "B", QStringLiteral("1...14")},                    // MSI with one
        {kCode39, "", QString::number(minimum) + QStringLiteral("...")},  // no upper bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type goes in before the check digit character, because the length range depends on
        // both: for MSI, character "A" gives 13 as the upper bound and "B" gives 14. The dialog is
        // opened anew for each case and shows the text straight from the object.
        barcode->SetBarcodeType(c.type);
        barcode->SetCheckDigitChar(QString::fromLatin1(c.checkDigitChar));
        QString shown;
        Show([&shown](TfrmBarcode& form) {
            shown = form.edtLaenge->text();
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(BarcodeDialog, RatioIsLockedAtTwoAndUnlockedKeepingIt)
{
    // A value other than 2.0 is needed to see the reset. Code 93 turns 2.7 into 2.0, and going
    // back to Code 39 unlocks the field but does not bring 2.7 back, so OK stores 2.000.
    barcode->SetPrintRatio(2.7);
    Show([](TfrmBarcode& form) {
        EXPECT_DOUBLE_EQ(form.edtModulverhaeltnis->value(), 2.7);
        ChooseType(form, 5);  // Code 93: no ratio
        EXPECT_TRUE(form.edtModulverhaeltnis->isReadOnly());
        EXPECT_DOUBLE_EQ(form.edtModulverhaeltnis->value(), 2.0);
        ChooseType(form, kCode39);
        EXPECT_FALSE(form.edtModulverhaeltnis->isReadOnly());
        EXPECT_DOUBLE_EQ(form.edtModulverhaeltnis->value(), 2.0);
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(SavedBase().at(QStringLiteral("printratio")), QStringLiteral("2.000"));
}

TEST_F(BarcodeDialog, SquareCodesLockBarHeightAndUntickTheInterpretationLine)
{
    // The line has to be on at the start, otherwise the check that the square codes untick it
    // would pass without any effect.
    barcode->SetInterpretationLine(2);
    // The second round starts with a ticked box again only because Cancel gave back both the
    // symbology and the line mode after the first.
    for (TBarcodeType square : {kAztec, kDataMatrix}) {
        SCOPED_TRACE(square);
        Show([square](TfrmBarcode& form) {
            EXPECT_TRUE(form.chkKlarschriftzeile->isChecked());
            ChooseType(form, square);
            EXPECT_TRUE(form.edtBarcodeHeight->isReadOnly());
            EXPECT_FALSE(form.chkKlarschriftzeile->isChecked());
            EXPECT_TRUE(IsReadOnly(form.chkKlarschriftzeile));
            EXPECT_TRUE(form.cboKlarschriftzeile->isHidden());
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
    }
}

TEST_F(BarcodeDialog, CodabarStartAndStopListsEmptyAndRefill)
{
    // "C" and "D" are not the first row of their lists, so the later fall back to row 0 is
    // visible. After the detour through Code 39 both lists stand on "A", and OK saves "A" for
    // both.
    TGraphBarcode* codabar = AddBarcode(QStringLiteral("CODABAR"), kAnsiCodabar, QStringLiteral("123"));
    codabar->SetStartChar(QStringLiteral("C"));
    codabar->SetStopChar(QStringLiteral("D"));
    const int result = Show(
        [](TfrmBarcode& form) {
            EXPECT_EQ(form.cboStartzeichen->currentText(), QStringLiteral("C"));
            EXPECT_EQ(form.cboStopzeichen->currentText(), QStringLiteral("D"));
            ChooseType(form, kCode39);
            EXPECT_FALSE(form.cboStartzeichen->isEnabled());
            EXPECT_EQ(form.cboStopzeichen->count(), 0);
            ChooseType(form, kAnsiCodabar);
            EXPECT_TRUE(form.cboStopzeichen->isEnabled());
            EXPECT_EQ(form.cboStartzeichen->currentIndex(), 0);
            EXPECT_EQ(form.cboStopzeichen->currentIndex(), 0);
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        codabar);
    EXPECT_EQ(result, mrOk);
    const tvtest::TAttributes saved = SavedBase(QStringLiteral("CODABAR"));
    EXPECT_EQ(saved.at(QStringLiteral("startchar")), QStringLiteral("A"));
    EXPECT_EQ(saved.at(QStringLiteral("stopchar")), QStringLiteral("A"));
}

TEST_F(BarcodeDialog, AztecSettingsShowAndAnotherSymbologyAndBackShowsTheDefaults)
{
    // 5 and 40 differ from the defaults 0 and 23. The first setting is stored as the row number of
    // its list, so "5" appears as row 5.
    TGraphBarcode* aztec = AddBarcode(QStringLiteral("AZTEC"), kAztec, QStringLiteral("HELLO"));
    aztec->SetAddInfo1(QStringLiteral("5"));
    aztec->SetAddInfo2(QStringLiteral("40"));
    Show(
        [](TfrmBarcode& form) {
            EXPECT_EQ(form.cboAdd1->currentIndex(), 5);
            EXPECT_DOUBLE_EQ(form.edtAdd2->value(), 40.0);
            ChooseType(form, kCode39);
            ChooseType(form, kAztec);
            EXPECT_EQ(form.cboAdd1->currentIndex(), 0);
            EXPECT_DOUBLE_EQ(form.edtAdd2->value(), 23.0);
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        aztec);
    const tvtest::TAttributes saved = SavedBase(QStringLiteral("AZTEC"));
    EXPECT_EQ(saved.at(QStringLiteral("addinfo1")), QStringLiteral("0")) << "OK stores what the dialog showed";
    EXPECT_EQ(saved.at(QStringLiteral("addinfo2")), QStringLiteral("23"));
}

TEST_F(BarcodeDialog, OkKeepsAnUnchangedDescriptorAndFillsANewOne)
{
    TGraphBarcode* aztec = AddBarcode(QStringLiteral("AZTEC"), kAztec, QStringLiteral("HELLO"));
    aztec->SetAddInfo1(QStringLiteral("5"));
    // The settings live in the descriptor, so its address shows whether OK kept it. With an
    // unchanged symbology the same object has to survive, and with it the stored 5.
    const TBarcodeBase* descriptor = aztec->GetBarcodeInfo();
    EXPECT_EQ(Show([](TfrmBarcode& form) { ClickButton(form, QStringLiteral("cmdOk")); }, aztec), mrOk);
    EXPECT_TRUE(aztec->HasBarcodeInfo());
    EXPECT_EQ(aztec->GetBarcodeInfo(), descriptor) << "not recreated";
    EXPECT_EQ(SavedBase(QStringLiteral("AZTEC")).at(QStringLiteral("addinfo1")), QStringLiteral("5"));

    // Code 39 made Aztec: the list's index and the spin field's value ("%10.3f", of
    // which the descriptor keeps the whole number).
    Show([](TfrmBarcode& form) {
        // The symbology has to be chosen first: the choice resets the additional settings to their
        // defaults, so values entered before it would be lost.
        ChooseType(form, kAztec);
        form.cboAdd1->setCurrentIndex(7);
        form.edtAdd2->setValue(40.0);
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    const tvtest::TAttributes saved = SavedBase();
    EXPECT_EQ(saved.at(QStringLiteral("type")), QStringLiteral("Aztec"));
    EXPECT_EQ(saved.at(QStringLiteral("addinfo1")), QStringLiteral("7"));
    EXPECT_EQ(saved.at(QStringLiteral("addinfo2")), QStringLiteral("40"));
}

// Cancel, Escape and closing the window have to behave alike. The symbology needs particular care,
// because the object already changes while the dialog is open and its Aztec settings go with the
// old descriptor.
TEST_F(BarcodeDialog, EveryEndButOkGivesBackSymbologyAndAztecSettings)
{
    TGraphBarcode* aztec = AddBarcode(QStringLiteral("AZTEC"), kAztec, QStringLiteral("HELLO"));
    aztec->SetAddInfo1(QStringLiteral("5"));
    aztec->SetAddInfo2(QStringLiteral("40"));
    const QString before = SavedLabel();
    const int steps = TEtiketteTestAccess::UndoCount(doc);
    const std::function<void(TfrmBarcode&)> ends[] = {
        [](TfrmBarcode& form) { ClickButton(form, QStringLiteral("cmdAbbrechen")); },
        [](TfrmBarcode& form) { tvtest::PressEscape(form); },
        [](TfrmBarcode& form) { form.close(); },
    };
    // All three ends run on the same object and compare with one snapshot taken before the first.
    // An end that restored too little would therefore also make the following rounds fail.
    for (const auto& end : ends) {
        const int result = Show(
            [&end](TfrmBarcode& form) {
                form.edtName->setText(QStringLiteral("OTHER"));
                ChooseType(form, kCode39);
                form.edtModulbreite->setValue(5);
                // The text is set through the property system, so the test needs no cast to the
                // field's class.
                form.Content()->edtDaten->setProperty("text", QStringLiteral("XYZ"));
                end(form);
            },
            aztec);
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(SavedLabel(), before);
        // A cancelled dialog must not leave an undo step either; the user would otherwise have an
        // undo that changes nothing.
        EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), steps);
    }
}

TEST_F(BarcodeDialog, UndoAfterAChangedSymbologyRestoresTheAztecSettings)
{
    // The symbology change drops the descriptor with the settings: the undo step must
    // still hold them (5 and 40, not the defaults 0 and 23).
    TGraphBarcode* aztec = AddBarcode(QStringLiteral("AZTEC"), kAztec, QStringLiteral("HELLO"));
    aztec->SetAddInfo1(QStringLiteral("5"));
    aztec->SetAddInfo2(QStringLiteral("40"));
    Show(
        [](TfrmBarcode& form) {
            ChooseType(form, kCode39);
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        aztec);
    EXPECT_EQ(SavedBase(QStringLiteral("AZTEC")).at(QStringLiteral("type")), QStringLiteral("Code 39"));
    barcode = nullptr;  // undo replaces the objects
    // The undo makes the local aztec pointer stale as well, so from here on only the saved file is
    // read.
    doc.Undo();
    const tvtest::TAttributes saved = SavedBase(QStringLiteral("AZTEC"));
    EXPECT_EQ(saved.at(QStringLiteral("type")), QStringLiteral("Aztec"));
    EXPECT_EQ(saved.at(QStringLiteral("addinfo1")), QStringLiteral("5"));
    EXPECT_EQ(saved.at(QStringLiteral("addinfo2")), QStringLiteral("40"));
}

// The check digit is saved in two attributes: a flag and a character. No check digit gives "N", a
// forced one "Y", and a symbology with options the character of the chosen row, so row 2 of MSI
// gives "C". Each case starts with the check digit off; EAN 13 still has to save it as on.
TEST_F(BarcodeDialog, CheckDigitAndInterpretationLineAreStoredAsTheyShow)
{
    struct Case {
        const char* why;
        TBarcodeType type;
        std::uint8_t lineMode;
        std::function<void(TfrmBarcode&)> drive;
        const char* checkdigit;
        const char* checkdigitchar;
        const char* interpretationline;
    };
    const Case cases[] = {
        {"EAN 13 forces its check digit and has no options", 12, 2, [](TfrmBarcode&) {}, "TRUE", "Y", "2"},
        {"an unticked box", kCode39, 1, [](TfrmBarcode& f) { f.chkPruefziffer->setChecked(false); }, "FALSE",
         "N", "1"},
        {"MSI's third option", 19, 1,
         [](TfrmBarcode& f) {
             f.chkPruefziffer->setChecked(true);
             f.cboPruefziffer->setCurrentIndex(2);
         },
         "TRUE", "C", "1"},
        {"a mode-3 line opens above and stays", kCode39, 3,
         [](TfrmBarcode& f) {
             // Row 0 of the position list is the line above the bars, which is mode 3. The dialog
             // has to keep it on OK and must not fall back to mode 2, the default of a newly
             // ticked box.
             EXPECT_TRUE(f.chkKlarschriftzeile->isChecked());
             EXPECT_EQ(f.cboKlarschriftzeile->currentIndex(), 0);
         },
         "FALSE", "N", "3"},
        {"ticked, below by default", kCode39, 1, [](TfrmBarcode& f) { f.chkKlarschriftzeile->setChecked(true); },
         "FALSE", "N", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // OK writes into the one barcode that all cases share, so everything an earlier case may
        // have stored is set again. The check digit and its character are cleared after the type
        // has been chosen.
        barcode->SetBarcodeType(c.type);
        barcode->SetInterpretationLine(c.lineMode);
        barcode->SetCheckDigit(false);
        barcode->SetCheckDigitChar(QString());
        Show([&c](TfrmBarcode& form) {
            c.drive(form);
            ClickButton(form, QStringLiteral("cmdOk"));
        });
        const tvtest::TAttributes saved = SavedBase();
        EXPECT_EQ(saved.at(QStringLiteral("checkdigit")), QString::fromLatin1(c.checkdigit));
        EXPECT_EQ(saved.at(QStringLiteral("checkdigitchar")), QString::fromLatin1(c.checkdigitchar));
        EXPECT_EQ(saved.at(QStringLiteral("interpretationline")), QString::fromLatin1(c.interpretationline));
    }
}

TEST_F(BarcodeDialog, OkWritesThePageIntoTheLabel)
{
    Show([](TfrmBarcode& form) {
        form.edtName->setText(QStringLiteral("RENAMED"));
        form.edtPosX->setValue(-12.5);
        form.edtPosY->setValue(44.25);
        form.chkPrintable->setChecked(false);
        form.chkBlackCovering->setChecked(true);
        form.cmdRot90->setChecked(true);
        form.edtModulbreite->setValue(4);
        form.edtModulverhaeltnis->setValue(2.4);
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    // The object was renamed in the dialog, so both elements are looked up under the new name;
    // finding them is also the check that the name was stored.
    const tvtest::TAttributes graph = Saved("graphbase", QStringLiteral("RENAMED"));
    EXPECT_EQ(graph.at(QStringLiteral("xposmm")), QStringLiteral("-13.500")) << "-12.5 as the file writes it";
    EXPECT_EQ(graph.at(QStringLiteral("yposmm")), QStringLiteral("44.250"));
    EXPECT_EQ(graph.at(QStringLiteral("printable")), QStringLiteral("FALSE"));
    EXPECT_EQ(graph.at(QStringLiteral("blackcovering")), QStringLiteral("TRUE"));
    const tvtest::TAttributes base = SavedBase(QStringLiteral("RENAMED"));
    // The button for 90 degrees stands for orientation 2; the stored orientations count from 1,
    // which is the unturned value AddBarcode uses.
    EXPECT_EQ(base.at(QStringLiteral("orientation")), QStringLiteral("2"));
    EXPECT_EQ(base.at(QStringLiteral("modulewidth")), QStringLiteral("4"));
    EXPECT_EQ(base.at(QStringLiteral("printratio")), QStringLiteral("2.400"));
}

TEST_F(BarcodeDialog, StoredValuesOutsideTheRangesShowAndStoreClamped)
{
    // The fields limit what they show: 60 becomes 50, the largest module width for Code 39, and a
    // vertical position of -5 becomes 0. OK writes what the fields show, so the stored values
    // change although the user has touched nothing.
    barcode->SetModuleWidth(60);
    barcode->SetYPos(-5.0);
    Show([](TfrmBarcode& form) {
        EXPECT_EQ(form.edtModulbreite->value(), 50);
        EXPECT_DOUBLE_EQ(form.edtPosY->value(), 0.0);
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(SavedBase().at(QStringLiteral("modulewidth")), QStringLiteral("50"));
    EXPECT_EQ(Saved("graphbase", QStringLiteral("CODE")).at(QStringLiteral("yposmm")), QStringLiteral("0.000"));
}

// ---------------------------------------------------------------------------------
// Live size

TEST_F(BarcodeDialog, InterpretationLineMovesTheBarHeightAndTheBarHeightTheTotals)
{
    // The height of the text line depends on the module width. At the fixture's width of 3 it is
    // 2.5 mm, and the numbers below rest on that.
    const double textHeight = TBarcodeBase::CalcTextHeight(3);
    ASSERT_DOUBLE_EQ(textHeight, 2.5);
    Show([textHeight](TfrmBarcode& form) {
        const double width = form.edtWidthTotal->value();
        const double height = form.edtHeightTotal->value();
        EXPECT_DOUBLE_EQ(form.edtBarcodeHeight->value(), 15.0) << "no line: the bars fill the height";
        // Switching the line on leaves the total height alone and takes the space from the bars:
        // 15 - 2.5 = 12.5. Switching it off gives them the full 15 again.
        form.chkKlarschriftzeile->setChecked(true);
        EXPECT_DOUBLE_EQ(form.edtWidthTotal->value(), width);
        EXPECT_DOUBLE_EQ(form.edtHeightTotal->value(), height);
        EXPECT_DOUBLE_EQ(form.edtBarcodeHeight->value(), 15.0 - textHeight);
        form.chkKlarschriftzeile->setChecked(false);
        EXPECT_DOUBLE_EQ(form.edtBarcodeHeight->value(), 15.0);
        form.chkKlarschriftzeile->setChecked(true);
        // In the other direction the bar height leads and the total follows: 10 + 2.5 = 12.5,
        // which is also the height that is saved.
        form.edtBarcodeHeight->setValue(10.0);
        EXPECT_DOUBLE_EQ(form.edtHeightTotal->value(), 10.0 + textHeight);
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    EXPECT_EQ(Saved("graphbase", QStringLiteral("CODE")).at(QStringLiteral("ysizemm")), QStringLiteral("12.500"));
}

TEST_F(BarcodeDialog, TurnedSymbolsKeepTheirFarEdgeWhileTheyGrow)
{
    // Counters: OK stores the size and position the dialog shows (fixed content would
    // be refitted by the object itself).
    struct Case {
        std::uint8_t orientation;
        bool movesX;
    };
    // At orientation 3 the symbol grows towards smaller X and at 4 towards smaller Y. The position
    // has to move back by the growth, so that the far edge stays where it is; the other coordinate
    // must not move.
    for (const Case c : {Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.orientation);
        const QString name = QStringLiteral("TURNED%1").arg(c.orientation);
        TGraphBarcode* turned = AddBarcode(name, kCode39, QStringLiteral("12"), dftSerienummer, c.orientation);
        turned->SetXPos(60.0);
        turned->SetYPos(80.0);
        // The mask "####" turns 12 into "0012", and "####ABCDE" turns it into "0012ABCDE". Both
        // lengths are measured on the object itself, so they include its module width and ratio.
        const double before = SymbolLength(*turned, QStringLiteral("0012"));
        const double after = SymbolLength(*turned, QStringLiteral("0012ABCDE"));
        // Without real growth the position would have no reason to move, and the checks in the
        // dialog would prove nothing.
        ASSERT_GT(after, before);
        double shownPosition = 0.0;
        Show(
            [&](TfrmBarcode& form) {
                form.edtMaske->setText(QStringLiteral("####ABCDE"));
                // A typed or changed text is measured only in the next idle turn, so the events
                // have to run before sizes and position are read.
                QApplication::processEvents();
                const double growth = Shown(after) - Shown(before);
                TFloatSpinField* moved = c.movesX ? form.edtPosX : form.edtPosY;
                TFloatSpinField* kept = c.movesX ? form.edtPosY : form.edtPosX;
                // The far edge stays fixed: new position = old position + old length - new length.
                // Since sizes and positions are each rounded to two decimals, the result may be
                // one step of 0.01 off, which the tolerance of 0.0101 just allows.
                EXPECT_NEAR(moved->value(), (c.movesX ? 60.0 : 80.0) - growth, 0.0101);
                EXPECT_DOUBLE_EQ(kept->value(), c.movesX ? 80.0 : 60.0);
                // At orientation 4 the bars run along the height, so there the total height is the
                // symbol's length and not the total width.
                EXPECT_DOUBLE_EQ((c.movesX ? form.edtWidthTotal : form.edtHeightTotal)->value(), Shown(after));
                shownPosition = moved->value();
                ClickButton(form, QStringLiteral("cmdOk"));
            },
            turned);
        const tvtest::TAttributes saved = Saved("graphbase", name);
        EXPECT_EQ(saved.at(QString::fromLatin1(c.movesX ? "xposmm" : "yposmm")), DoubleToText(shownPosition));
        EXPECT_EQ(saved.at(QString::fromLatin1(c.movesX ? "xsizemm" : "ysizemm")), DoubleToText(Shown(after)));
    }
}

TEST_F(BarcodeDialog, DataMatrixBarHeightFollowsTheSymbol)
{
    TGraphBarcode* matrix = AddBarcode(QStringLiteral("MATRIX"), kDataMatrix, QStringLiteral("A"));
    // Sixty digits need a larger matrix than the single "A" the object was made with, so the
    // fields can only show the expected size if the dialog has measured the new text.
    const QString data(60, QLatin1Char('7'));
    double side = 0.0;
    const double length = SymbolLength(*matrix, data, &side);
    ASSERT_GT(side, 0.0);
    Show(
        [&](TfrmBarcode& form) {
            EXPECT_TRUE(form.edtBarcodeHeight->isReadOnly());
            qobject_cast<QLineEdit*>(form.Content()->edtDaten)->setText(data);
            QApplication::processEvents();
            // The bar height is locked for this symbology and cannot be typed. It has to follow
            // the measured side, and the total height has to be the same, since there is no text
            // line.
            EXPECT_DOUBLE_EQ(form.edtBarcodeHeight->value(), Shown(side));
            EXPECT_DOUBLE_EQ(form.edtHeightTotal->value(), Shown(side));
            EXPECT_DOUBLE_EQ(form.edtWidthTotal->value(), Shown(length));
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        },
        matrix);
}

// A symbol larger than a label file holds (989 mm either way) shows its totals in red;
// OK says so and keeps the dialog open on the first page, and takes the settings once
// the symbol fits. A counter would store the totals as shown, fixed content its refit.
TEST_F(BarcodeDialog, TotalsBeyondWhatALabelHoldsAreRedAndRefusedOnOk)
{
    // A to Z over and over, since letter 26 is again "A". The cases capture this string by
    // reference and take as many letters from its start as they need, so it has to outlive them.
    QString letters;
    for (int i = 0; i < 1000; ++i)
        letters += QChar(u'A' + i % 26);
    struct Case {
        const char* why;
        TBarcodeType type;
        TDataFieldTyp kind;
        std::function<void(TfrmBarcode&)> enlarge;
        bool wide;
        bool high;
        std::function<void(TfrmBarcode&)> shrink;
    };
    // Each case enlarges the symbol past the limit in the given direction and then brings it back.
    // Only the totals that are too large may turn red, so wide and high are checked separately.
    const Case cases[] = {
        {"a long content at a large module width", kCode128, dftFesterWert,
         [&](TfrmBarcode& form) {
             qobject_cast<QLineEdit*>(form.Content()->edtDaten)->setText(letters.left(200));
             form.edtModulbreite->setValue(10);
         },
         true, false, [](TfrmBarcode& form) { form.edtModulbreite->setValue(1); }},
        {"a counter whose mask makes it long", kCode39, dftSerienummer,
         [&](TfrmBarcode& form) {
             form.edtMaske->setText(QStringLiteral("####") + letters.left(100));
             form.edtModulbreite->setValue(10);
         },
         true, false, [](TfrmBarcode& form) { form.edtModulbreite->setValue(1); }},
        {"the largest bar height with the interpretation line", kCode39, dftFesterWert,
         [](TfrmBarcode& form) {
             // The bar height of 989 alone would still fit. The text line of 2.5 mm at module
             // width 3 makes the total 991.5 and so too high; with bars of 900 it is 902.5 and
             // fits again.
             form.chkKlarschriftzeile->setChecked(true);
             form.edtBarcodeHeight->setValue(989.0);
         },
         false, true, [](TfrmBarcode& form) { form.edtBarcodeHeight->setValue(900.0); }},
        {"Data Matrix at its largest module width", kDataMatrix, dftFesterWert,
         [&](TfrmBarcode& form) {
             qobject_cast<QLineEdit*>(form.Content()->edtDaten)->setText(letters);
             form.edtModulbreite->setValue(200);
         },
         true, true, [](TfrmBarcode& form) { form.edtModulbreite->setValue(20); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case adds an object to the same label, so each needs its own name for its
        // attributes to be found in the saved file.
        const QString name = QStringLiteral("LARGE%1").arg(++n);
        TGraphBarcode* large = AddBarcode(name, c.type, QStringLiteral("12"), c.kind);
        tvtest::TMessageCapture messages;
        QString refusal;
        const int result = Show(
            [&](TfrmBarcode& form) {
                c.enlarge(form);
                QApplication::processEvents();
                EXPECT_EQ(form.edtWidthTotal->IsAlarm(), c.wide);
                EXPECT_EQ(form.edtHeightTotal->IsAlarm(), c.high);
                // The expected message quotes the totals as the fields show them now. It has to be
                // built before shrink changes them.
                refusal = FormatTranslatedText(QStringLiteral("IDT_BARCODETOOLARGE"),
                                               {form.edtWidthTotal->text(), form.edtHeightTotal->text(),
                                                QStringLiteral("989")});
                // Going to the second page first makes sure that the return to the first page is
                // the work of the refusal.
                ShowPage(form, 1);
                ClickButton(form, QStringLiteral("cmdOk"));
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(form.PageControl->currentIndex(), 0);
                c.shrink(form);
                QApplication::processEvents();
                EXPECT_FALSE(form.edtWidthTotal->IsAlarm());
                EXPECT_FALSE(form.edtHeightTotal->IsAlarm());
                ClickButton(form, QStringLiteral("cmdOk"));
            },
            large);
        EXPECT_EQ(result, 1);
        // Exactly one message: the first OK is refused with it, and the second one, with a symbol
        // that fits, must not report anything.
        EXPECT_EQ(messages.texts, QStringList{refusal});
        const tvtest::TAttributes saved = Saved("graphbase", name);
        EXPECT_LE(TextToDouble(saved.at(QStringLiteral("xsizemm"))), 989.0);
        EXPECT_LE(TextToDouble(saved.at(QStringLiteral("ysizemm"))), 989.0);
    }
}

TEST_F(BarcodeDialog, EffectiveRatioIsWhatThePrinterMakes)
{
    Show([](TfrmBarcode& form) {
        // The printer can only make bars of whole dots. A module of 2 dots at 2.6 gives a wide bar
        // of 5.2 dots, which becomes 5, and 5 / 2 is the 2.50 shown.
        form.edtModulbreite->setValue(2);
        form.edtModulverhaeltnis->setValue(2.6);
        EXPECT_EQ(form.edModulverhaeltnisEff->text(), QStringLiteral("2.50"));
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
}

TEST_F(BarcodeDialog, TypingIsMeasuredOncePerIdleTurnAndOkTakesAPendingSize)
{
    // A counter keeps the size the dialog shows (fixed content is refitted by the object).
    TGraphBarcode* counter =
        AddBarcode(QStringLiteral("COUNTER"), kCode39, QStringLiteral("12"), dftSerienummer);
    const double expected = SymbolLength(*counter, ApplyCounterMask(QStringLiteral("####AB"), QStringLiteral("12"),
                                                                    false));
    Show(
        [&](TfrmBarcode& form) {
            ShowPage(form, 1);
            form.edtMaske->setFocus();
            // Puts the cursor behind the last character without selecting anything, so that the
            // typed letters are appended to "####" and do not replace it.
            form.edtMaske->end(false);
            const double width = form.edtWidthTotal->value();
            QTest::keyClicks(form.edtMaske, QStringLiteral("AB"));
            // Each key stroke only marks the size as outdated. The total therefore still shows the
            // old width until the event loop becomes idle or OK asks for the size.
            EXPECT_TRUE(form.IsSymbolSizePending());
            EXPECT_DOUBLE_EQ(form.edtWidthTotal->value(), width) << "not yet measured";
            // OK runs the pending update before it writes.
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        counter);
    EXPECT_EQ(Saved("graphbase", QStringLiteral("COUNTER")).at(QStringLiteral("xsizemm")),
              DoubleToText(Shown(expected)));

    // An idle turn measures what was typed; every other trigger measures at once.
    Show(
        [&](TfrmBarcode& form) {
            ShowPage(form, 1);
            QTest::keyClicks(form.edtMaske, QStringLiteral("C"));
            // This stands for the idle turn. Afterwards nothing may be pending, and the width has
            // to exceed that of the mask the first dialog stored, which was one letter shorter.
            QApplication::processEvents();
            EXPECT_FALSE(form.IsSymbolSizePending());
            const double width = form.edtWidthTotal->value();
            EXPECT_GT(width, Shown(expected));
            // No events are handled between this change and the checks, so the new width proves
            // that the module width is measured at once.
            form.edtModulbreite->setValue(6);
            EXPECT_FALSE(form.IsSymbolSizePending());
            EXPECT_GT(form.edtWidthTotal->value(), width);
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        },
        counter);
}

// ---------------------------------------------------------------------------------
// Content pages

TEST_F(BarcodeDialog, PreviewShowsTheContentAsTheSymbolEncodesIt)
{
    struct Case {
        const char* why;
        TBarcodeType type;
        TDataFieldTyp kind;
        const char* mask;
        QString expected;
    };
    // The start value 12 fills three digit places as "012". In the second case ">6" is a subset
    // switch and not content, so it must not appear in the preview. A null mask leaves the content
    // page untouched.
    const Case cases[] = {
        {"a counter in Code 39", kCode39, dftSerienummer, "ABC ###", QStringLiteral("ABC 012")},
        {"Code 128 A leaves the switch out", kCode128A, dftSerienummer, "ABC >6###", QStringLiteral("ABC 012")},
        {"fixed content has no preview", kCode39, dftFesterWert, nullptr, QString()},
        {"nor has typed-in content", kCode39, dftDialogeingabe, nullptr, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        barcode->SetBarcodeType(c.type);
        barcode->SetDataFieldTyp(c.kind);
        QString preview;
        Show([&](TfrmBarcode& form) {
            TContentSourcePages& pages = *form.Content();
            if (c.mask) {
                pages.edtMaske->setText(QString::fromLatin1(c.mask));
                pages.edtStartwert->setText(QStringLiteral("12"));
            }
            preview = pages.edtVorschau->text();
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        });
        EXPECT_EQ(preview, c.expected);
    }
}

TEST_F(BarcodeDialog, EvaluatedFormulaIsTestedOnACopyAndOkParsesTheStoredOne)
{
    // One capture covers all three dialogs of this test; the messages are counted after the first,
    // where only the evaluation may have reported.
    tvtest::TMessageCapture messages;
    TGraphBarcode* sum = AddBarcode(QStringLiteral("SUM"), kCode39, QStringLiteral("ADD(1,2)"), dftFormel);
    QString error;
    // The starting point is checked first: 1 + 2 gives 3. The later results, 10 in the trial and 7
    // after OK, are all different, so an old value cannot pass for a new one.
    ASSERT_TRUE(doc.CalcFormulas(error)) << qPrintable(error);
    ASSERT_EQ(sum->GetText(), QStringLiteral("3"));

    Show(
        [](TfrmBarcode& form) {
            ShowPage(form, 1);
            form.Content()->SetDataText(QStringLiteral("ADD(5,5)"));
            ClickButton(form, QStringLiteral("cmdAuswerten"));
            EXPECT_EQ(form.Content()->edtVorschau->text(), QStringLiteral("10"));
            ClickButton(form, QStringLiteral("cmdAbbrechen"));
        },
        sum);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], FormatTranslatedText("IDT_FORMULACALCOKRES", {QStringLiteral("10")}));
    // The label is calculated again after Cancel. If the trial had replaced the parsed formula in
    // the object, the sum would now be 10 although the stored text still said ADD(1,2).
    ASSERT_TRUE(doc.CalcFormulas(error)) << qPrintable(error);
    EXPECT_EQ(sum->GetText(), QStringLiteral("3")) << "the label computes its stored formula";
    EXPECT_EQ(Saved("datafield", QStringLiteral("SUM")).at(QStringLiteral("data")), QStringLiteral("ADD(1,2)"));

    Show(
        [](TfrmBarcode& form) {
            form.Content()->SetDataText(QStringLiteral("ADD(2,5)"));
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        sum);
    ASSERT_TRUE(doc.CalcFormulas(error)) << qPrintable(error);
    EXPECT_EQ(sum->GetText(), QStringLiteral("7")) << "the new formula, not the old one";

    // A formula that does not parse is stored as typed; the label's check reports it.
    Show(
        [](TfrmBarcode& form) {
            // The closing bracket is missing. OK still accepts the text and saves it unchanged;
            // the fault only shows when the label calculates its formulas.
            form.Content()->SetDataText(QStringLiteral("ADD(2,"));
            ClickButton(form, QStringLiteral("cmdOk"));
        },
        sum);
    EXPECT_EQ(Saved("datafield", QStringLiteral("SUM")).at(QStringLiteral("data")), QStringLiteral("ADD(2,"));
    EXPECT_FALSE(doc.CalcFormulas(error));
}

TEST_F(BarcodeDialog, TypedInputIsPaddedAndTheSymbolRefittedToIt)
{
    barcode->SetDataFieldTyp(dftDialogeingabe);
    // "42" padded with "0" to six characters is "000042". The expected width is measured for this
    // padded text, since the symbol encodes it and not what was typed.
    const double length = SymbolLength(*barcode, QStringLiteral("000042"));
    Show([](TfrmBarcode& form) {
        TContentSourcePages& pages = *form.Content();
        pages.SetDataText(QStringLiteral("42"));
        pages.chkAuffuellen->setChecked(true);
        pages.edFuellenLaenge->setValue(6);
        pages.edFuellzeichen->setText(QStringLiteral("0"));
        ClickButton(form, QStringLiteral("cmdOk"));
    });
    const tvtest::TAttributes data = Saved("datafield", QStringLiteral("CODE"));
    EXPECT_EQ(data.at(QStringLiteral("data")), QStringLiteral("000042"));
    EXPECT_EQ(data.at(QStringLiteral("datafieldtyp")), QStringLiteral("1"));
    // The width is compared without rounding to two decimals: here the object fits its box to the
    // content itself, whereas a counter stores the rounded total the dialog shows.
    EXPECT_EQ(Saved("graphbase", QStringLiteral("CODE")).at(QStringLiteral("xsizemm")), DoubleToText(length));
}

TEST_F(BarcodeDialog, RulesAreDiscardedForComputedContent)
{
    // Length check and padding belong to fixed or typed-in content. They are switched on while the
    // content is still fixed, and choosing a formula, a counter or a database field afterwards has
    // to drop them on OK.
    for (const char* type : {"rbFormel", "rbSerienummer", "rbDatenbank"}) {
        SCOPED_TRACE(type);
        tvtest::TMessageCapture messages;  // the database warning
        Show([type](TfrmBarcode& form) {
            TContentSourcePages& pages = *form.Content();
            pages.chkMinLen->setChecked(true);
            pages.edMinLen->setValue(3);
            pages.chkAuffuellen->setChecked(true);
            pages.edFuellenLaenge->setValue(5);
            pages.edFuellzeichen->setText(QStringLiteral("0"));
            Control<QRadioButton>(form, QString::fromLatin1(type))->setChecked(true);
            ClickButton(form, QStringLiteral("cmdOk"));
        });
        const tvtest::TAttributes data = Saved("datafield", QStringLiteral("CODE"));
        EXPECT_EQ(data.at(QStringLiteral("checkminlen")), QStringLiteral("FALSE"));
        EXPECT_EQ(data.at(QStringLiteral("fillleading")), QStringLiteral("FALSE"));
        EXPECT_EQ(data.at(QStringLiteral("translate")), QStringLiteral("FALSE"));
        // OK has stored the computed kind in the shared barcode. The next round has to open with
        // fixed content again, so that it can set the rules before it switches.
        barcode->SetDataFieldTyp(dftFesterWert);
    }
}

// ---------------------------------------------------------------------------------
// Code 128 subset switches through the dialog

TEST_F(BarcodeDialog, SwitchButtonsInsertIntoDataOrMaskForFixedSubsetsOnly)
{
    barcode->SetBarcodeType(kCode128B);
    barcode->SetData(QStringLiteral("123"));
    Show([](TfrmBarcode& form) {
        ShowPage(form, 1);
        auto* data = qobject_cast<TSwitchCodeEdit*>(form.Content()->edtDaten);
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->SwitchCodesActive());
        // The switch goes in at the cursor. Behind "123" the button for subset C adds the two
        // characters ">5", which moves the cursor from 3 to 5.
        data->setCursorPosition(3);
        ClickButton(form, QStringLiteral("cmdCodeC"));
        EXPECT_EQ(data->text(), QStringLiteral("123>5"));
        EXPECT_EQ(data->cursorPosition(), 5);

        // With a counter chosen the buttons write into the mask instead of the data field. At
        // position 0 the button for subset A puts ">7" in front of the mask.
        form.Content()->rbSerienummer->setChecked(true);
        form.edtMaske->setCursorPosition(0);
        ClickButton(form, QStringLiteral("cmdCodeA"));
        EXPECT_EQ(form.edtMaske->text(), QStringLiteral(">7ABC ###"));
        EXPECT_EQ(form.Content()->edtVorschau->text(), QStringLiteral("ABC 012")) << "the switch is left out";

        // Code 128 with automatic subsets: plain edits.
        ChooseType(form, kCode128);
        EXPECT_FALSE(form.cmdCodeA->isEnabled());
        EXPECT_FALSE(form.edtMaske->SwitchCodesActive());
        form.edtMaske->setFocus();
        // The cursor stands behind ">7". In a plain edit Backspace removes just the "7" and leaves
        // the ">", which shows that the pair is no longer treated as a switch.
        form.edtMaske->setCursorPosition(2);
        QTest::keyClick(form.edtMaske, Qt::Key_Backspace);
        EXPECT_EQ(form.edtMaske->text(), QStringLiteral(">ABC ###"));
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
}

// ---------------------------------------------------------------------------------
// Frame

TEST_F(BarcodeDialog, InstalledAsTheObjectsPropertiesDialog)
{
    // The fixture has already put its own entry into the table. It is emptied first, so that the
    // dialog can only open if InstallObjectDialogs has registered it.
    SetObjectDialogTable({});
    InstallObjectDialogs();
    tvtest::TScopedModalRunner runner([](QDialog& dialog) { ClickButton(dialog, QStringLiteral("cmdOk")); });
    EXPECT_TRUE(barcode->ShowPropertiesDialog());
    EXPECT_EQ(runner.Dialogs(), QStringList{QStringLiteral("TfrmBarcode")});
}

TEST_F(BarcodeDialog, OkTakesOneUndoStepThatRestoresTheLabel)
{
    const QString before = SavedLabel();
    const int steps = TEtiketteTestAccess::UndoCount(doc);
    EXPECT_EQ(Show([](TfrmBarcode& form) {
                  form.edtModulbreite->setValue(5);
                  ClickButton(form, QStringLiteral("cmdOk"));
              }),
              mrOk);
    // All changes of one dialog make a single undo step, and taking it back has to give the same
    // saved label as before, text for text.
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(doc), steps + 1);
    barcode = nullptr;
    doc.Undo();
    EXPECT_EQ(SavedLabel(), before);
}

TEST_F(BarcodeDialog, OpenDialogCountIsRaisedWhileShown)
{
    for (const char* button : {"cmdOk", "cmdAbbrechen"}) {
        SCOPED_TRACE(button);
        bool raised = false;
        Show([&](TfrmBarcode& form) {
            // Read while the modal dialog is running. After Show has returned the label must
            // report no open dialog, whichever button ended it; a count left behind would keep the
            // label marked as being edited.
            raised = doc.HasOpenDialogs();
            ClickButton(form, QString::fromLatin1(button));
        });
        EXPECT_TRUE(raised);
        EXPECT_FALSE(doc.HasOpenDialogs());
    }
}

TEST_F(BarcodeDialog, HelpFollowsThePage)
{
    Show([](TfrmBarcode& form) {
        // Help is asked for once on each of the three pages without leaving the dialog. The
        // recorded contexts have to come in page order, which shows that the number is taken from
        // the page in front at the time of the click.
        for (int page = 0; page < 3; ++page) {
            ShowPage(form, page);
            ClickButton(form, QStringLiteral("cmdHelp"));
        }
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    EXPECT_EQ(services.GetHelpContexts(), (std::vector<int>{131210, 131211, 131232}));
}

TEST(BarcodeDialogHelp, PagesHoldTheSectionOfEveryPageInBothLanguages)
{
    // These are the same three numbers that the dialog sends in HelpFollowsThePage; a change to
    // one list has to be made in the other.
    tvtest::ExpectHelpSections({131210, 131211, 131232});
}

TEST_F(BarcodeDialog, QuietProgramGetsCancelAndNoDialog)
{
    services.SetQuiet(true);
    // The runner gets nothing to drive, since no dialog may appear. Its empty list is the proof,
    // and both ways of opening have to report that nothing was accepted.
    tvtest::TScopedModalRunner runner;
    EXPECT_EQ(ShowBarcodeDialog(barcode), mrCancel);
    EXPECT_TRUE(runner.Dialogs().isEmpty());
    EXPECT_FALSE(barcode->ShowPropertiesDialog());
}

TEST_F(BarcodeDialog, EveryCaptionIsTranslatedInThreeLanguages)
{
    // Aztec shows the additional settings' captions too.
    barcode->SetBarcodeType(kAztec);
    tvtest::TCaptions german, english;
    // The collecting function opens a new dialog every time it is called, so the captions are
    // those of the language set at that moment and not ones kept from an earlier dialog.
    tvtest::ExpectCaptionsInThreeLanguages(
        [this] {
            tvtest::TCaptions texts;
            Show([&texts](TfrmBarcode& form) {
                // Besides the captions of the controls, the entries of the position list are
                // collected; they appear under the list's name with the row added, such as
                // cboKlarschriftzeile0.
                texts = tvtest::FormCaptions(form, {form.cboKlarschriftzeile});
                ClickButton(form, QStringLiteral("cmdAbbrechen"));
            });
            return texts;
        },
        german, english, {QStringLiteral("cmdCodeA"), QStringLiteral("cmdCodeB"), QStringLiteral("cmdCodeC")});
    // Guards against a collection that finds few or no captions, with which the comparisons of the
    // languages would pass almost unchecked.
    ASSERT_GT(german.size(), 60u);
    // Samples whose German and English texts are known to differ. If a control is renamed, at()
    // throws for the missing name, so the list has to be kept in step with the form.
    for (const char* name : {"window", "lblWidthTotal", "lblModulverhaeltnis", "chkPruefziffer", "cboKlarschriftzeile0",
                             "lblErlaubteZeichen", "chkDatenUebersetzen", "lblCodwechsel"})
        EXPECT_NE(german.at(QString::fromLatin1(name)), english.at(QString::fromLatin1(name))) << name;
}
