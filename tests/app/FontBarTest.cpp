// The font bar on the real main window: the size box's two lists, the size and font
// setters and getters, and what its controls pass on to the edited text.
#include "TextBarsFixture.h"

#include "app/PropertiesBar.h"
#include "app/TextControlsUpdate.h"
#include "model/TextMeasure.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

using tvtest::TextBarsTest;

int IndexOf(QComboBox* box, const QString& text) { return box->findText(text, Qt::MatchExactly); }

// The user picks a font: the box's own signal, as a click in its list gives it.
void PickFont(QComboBox* box, const QString& name)
{
    const int index = IndexOf(box, name);
    ASSERT_GE(index, 0) << name.toStdString();
    box->setCurrentIndex(index);
}

}  // namespace

// One walk through the size box's edge cases; each step says what it shows.
TEST_F(TextBarsTest, SizeBoxFollowsTheFontAndReadsSizesLikeTheUser)
{
    doc->SetDefaultDpi(203);
    QComboBox* sizes = Bar().cbSchriftgroesse;
    const QString fontA = ZebraFontTypeToName(zfFontA);
    const QString fontGS = ZebraFontTypeToName(zfFontGS);

    // The designed list: 29 items "  1.0" .. "  9.5", "10.0" .. "20.0".
    ASSERT_EQ(sizes->count(), 29);
    EXPECT_EQ(sizes->itemText(0), QStringLiteral("  1.0"));
    EXPECT_EQ(sizes->itemText(17), QStringLiteral("  9.5"));
    EXPECT_EQ(sizes->itemText(28), QStringLiteral("20.0"));
    EXPECT_FALSE(sizes->lineEdit()->isReadOnly());

    struct Step {
        const char* why;
        std::function<void()> act;
        QString shown;   // the box's text afterwards
        double size;     // GetFontSize afterwards
        int count;       // items in the list
        bool editable;   // sizes may be typed
    };
    const std::vector<Step> steps = {
        {"within 0.01 of an item selects it", [&] { form->SetFontSize(5.004); }, QStringLiteral("  5.0"), 5.0, 29,
         true},
        {"no item near: the size as %6.2f", [&] { form->SetFontSize(5.02); }, QStringLiteral("  5.02"), 5.02, 29,
         true},
        // Font A at 203 dpi: 9 dots a magnification, 8.12 dots a mm; 5.02 mm is nearest
        // to magnification 5 (5.54 mm).
        {"printer font A: its ten heights, the nearest selected", [&] { PickFont(Bar().cbSchriftart, fontA); },
         QStringLiteral("   5.54"), 5.54, 10, false},
        {"a screen font: the designed list back, the size kept",
         [&] { PickFont(Bar().cbSchriftart, QStringLiteral("Liberation Sans")); }, QStringLiteral("  5.54"), 5.54, 29,
         true},
        {"printer font GS has no magnification table: the designed list stays",
         [&] { PickFont(Bar().cbSchriftart, fontGS); }, QStringLiteral("  5.54"), 5.54, 29, true},
        // The document shows the edited text's font through the setters: the list follows
        // it as it follows the user's pick.
        {"the document shows a text in font A: its heights, its size selected",
         [&] {
             form->SetFontName(fontA);
             form->SetFontSize(9.98);
         },
         QStringLiteral("   9.98"), 9.98, 10, false},
        {"then a text in a screen font: the designed list, its size typed in",
         [&] {
             form->SetFontName(QStringLiteral("Liberation Sans"));
             form->SetFontSize(4.0);
         },
         QStringLiteral("  4.0"), 4.0, 29, true},
        {"a comma is a decimal separator too", [&] { sizes->setEditText(QStringLiteral("7,5")); },
         QStringLiteral("7,5"), 7.5, 29, true},
        {"letters are no size", [&] { sizes->setEditText(QStringLiteral("abc")); }, QStringLiteral("abc"), 0.0, 29,
         true},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(sizes->currentText(), step.shown) << step.why;
        EXPECT_NEAR(form->GetFontSize(), step.size, 1e-9) << step.why;
        EXPECT_EQ(sizes->count(), step.count) << step.why;
        EXPECT_EQ(!sizes->lineEdit()->isReadOnly(), step.editable) << step.why;
    }

    // The ten heights of font A, "%5.2f" with two more blanks below 10 mm.
    PickFont(Bar().cbSchriftart, fontA);
    ASSERT_EQ(sizes->count(), 10);
    EXPECT_EQ(sizes->itemText(0), QStringLiteral("   1.11"));
    EXPECT_EQ(sizes->itemText(4), QStringLiteral("   5.54"));
    EXPECT_EQ(sizes->itemText(8), QStringLiteral("   9.98"));
    EXPECT_EQ(sizes->itemText(9), QStringLiteral("11.08"));
}

// Names are found ignoring case; a name the list lacks is kept as an entry of its own,
// so that a new text takes that font and not the first printer font.
TEST_F(TextBarsTest, FontNamesAreKeptEvenWhenTheListLacksThem)
{
    TFontComboBox* fonts = Bar().cbSchriftart;
    // The settings' standard font "Arial" is no family here: kept as an entry at start,
    // after the screen fonts and before the printer's bitmap fonts.
    EXPECT_EQ(form->GetFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(IndexOf(fonts, QStringLiteral("Arial")), IndexOf(fonts, QStringLiteral("Liberation Sans")) + 1);
    const int before = fonts->count();

    form->SetFontName(QStringLiteral("liberation SANS"));
    EXPECT_EQ(form->GetFontName(), QStringLiteral("Liberation Sans"));
    form->SetFontName(QStringLiteral("ARIAL"));
    EXPECT_EQ(form->GetFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(fonts->count(), before);

    form->SetFontName(QStringLiteral("Frutiger Next"));
    EXPECT_EQ(form->GetFontName(), QStringLiteral("Frutiger Next"));
    EXPECT_EQ(fonts->count(), before + 1);

    fonts->setCurrentIndex(-1);
    EXPECT_EQ(form->GetFontName(), QStringLiteral("Arial"));  // nothing selected
}

// What the user changes on the bar reaches the edited text; what the document writes
// into the bar (the setters) never goes back to it.
TEST_F(TextBarsTest, ChangesReachTheEditedTextAndSettersDoNot)
{
    TGraphText* text = AddText("T", 10, 10, QStringLiteral("Abc"));
    StartEditing(text);
    ASSERT_TRUE(doc->IsEditingText());

    Bar().TextCenter->trigger();
    Bar().Text90->trigger();
    PickFont(Bar().cbSchriftart, QStringLiteral("Liberation Sans"));
    Bar().cbSchriftgroesse->setEditText(QStringLiteral("7,5"));
    Bar().cbSchriftschnitt->setCurrentIndex(2);
    EXPECT_EQ(text->GetAlign(), 6);
    EXPECT_EQ(text->GetOrientation(), 2);
    EXPECT_EQ(text->GetFontName(), QStringLiteral("Liberation Sans"));
    EXPECT_NEAR(text->GetFontSize(), 7.5, 1e-9);
    EXPECT_TRUE(text->GetBold());
    EXPECT_FALSE(text->GetItalic());
    // The groups are exclusive: one check mark each.
    EXPECT_FALSE(Bar().TextLeft->isChecked());
    EXPECT_TRUE(Bar().TextCenter->isChecked());
    EXPECT_FALSE(Bar().Text0->isChecked());

    // Letters in the size box leave the text's size alone.
    Bar().cbSchriftgroesse->setEditText(QStringLiteral("abc"));
    EXPECT_NEAR(text->GetFontSize(), 7.5, 1e-9);

    // The setters check the actions and store the values, and leave the text alone.
    form->SetTextAlignment(1);
    form->SetTextOrientation(4);
    form->SetFontName(QStringLiteral("DejaVu Sans"));
    form->SetFontSize(3.0);
    form->SetFontStyle(-1);
    EXPECT_TRUE(Bar().TextRight->isChecked());
    EXPECT_TRUE(Bar().Text270->isChecked());
    EXPECT_EQ(form->GetTextAlignment(), 1);
    EXPECT_EQ(form->GetTextOrientation(), 4);
    EXPECT_EQ(Bar().cbSchriftschnitt->currentIndex(), 0);
    EXPECT_EQ(text->GetAlign(), 6);
    EXPECT_EQ(text->GetOrientation(), 2);
    EXPECT_EQ(text->GetFontName(), QStringLiteral("Liberation Sans"));
    EXPECT_NEAR(text->GetFontSize(), 7.5, 1e-9);
}

// A text placed with the text tool takes the bar's font, size, direction and
// alignment, and the data entry box takes the focus with the caret at the end.
TEST_F(TextBarsTest, ANewTextTakesTheFontBarsStateAndTheBoxTheFocus)
{
    form->SetFontName(QStringLiteral("Liberation Sans"));
    form->SetFontSize(6.5);
    form->SetTextOrientation(3);
    form->SetTextAlignment(6);
    const int before = doc->GetObjectCount();
    form->ToolTextExecute();
    doc->MouseMove(300, 300, 0, 0, kAreaLabel);
    doc->MouseDown(mbLeft, 300, 300, 0, 0, kAreaLabel);
    doc->MouseUp(mbLeft, 300, 300, 0, 0, kAreaLabel);
    ASSERT_EQ(doc->GetObjectCount(), before + 1);
    const auto* text = dynamic_cast<const TGraphText*>(doc->GetObject(doc->GetObjectCount() - 1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFontName(), QStringLiteral("Liberation Sans"));
    EXPECT_NEAR(text->GetFontSize(), 6.5, 1e-9);
    EXPECT_EQ(text->GetOrientation(), 3);
    EXPECT_EQ(text->GetAlign(), 6);

    form->ActionListDesignToolsUpdate();
    ASSERT_TRUE(doc->IsEditingText());
    EXPECT_EQ(form->focusWidget(), Box());
    EXPECT_EQ(Box()->textCursor().position(), Box()->toPlainText().size());
    EXPECT_FALSE(Box()->textCursor().hasSelection());
    EXPECT_FALSE(Entry().IsFocusRequested());
}

// The serial-number tool enables direction and alignment with nothing edited; the
// design-tool update of the real window applies the rules.
TEST_F(TextBarsTest, TheDesignToolUpdateAppliesTheRules)
{
    form->ActionListDesignToolsUpdate();
    EXPECT_FALSE(Bar().TextLeft->isEnabled());
    EXPECT_FALSE(Bar().cbSchriftart->isEnabled());
    form->ToolSerialNumberExecute();
    form->ActionListDesignToolsUpdate();
    EXPECT_TRUE(Bar().TextLeft->isEnabled());
    EXPECT_TRUE(Bar().Text270->isEnabled());
    EXPECT_TRUE(Bar().cbSchriftart->isEnabled());
    EXPECT_FALSE(Box()->isEnabled());
}

// The enabling rules of the text controls, one row per situation.
TEST(TextControls, EnablingFollowsTheEditedObjectTheToolAndPrintModuleMode)
{
    struct Row {
        const char* why;
        TTextControlsInput in;
        bool alignment, textGroup, style, dataEntry;
    };
    auto in = [](bool text, bool barcode, bool locked, int kind, int tool, bool druckModul, bool printerFont) {
        TTextControlsInput input;
        input.hasLabelWindow = true;
        input.editingText = text;
        input.editingBarcode = barcode;
        input.editObjectLocked = locked;
        input.dataFieldType = kind;
        input.tool = tool;
        input.druckModul = druckModul;
        input.printerFontSelected = printerFont;
        return input;
    };
    const Row rows[] = {
        {"pointer, nothing edited", in(false, false, false, 0, 0, false, false), false, false, false, false},
        {"serial-number tool, nothing edited", in(false, false, false, 0, 2, false, false), true, true, true, false},
        {"text tool, nothing edited", in(false, false, false, 0, 1, false, false), true, true, true, false},
        {"a counter edited with the pointer", in(true, false, false, 3, 0, false, false), false, true, true, true},
        {"a fixed text edited", in(true, false, false, 0, 0, false, false), true, true, true, true},
        {"print-module mode: only the data", in(true, false, false, 1, 0, true, false), false, false, false, true},
        {"a locked text edited", in(true, false, true, 1, 0, false, false), false, false, false, true},
        {"a printer font selected: no styles", in(true, false, false, 0, 0, false, true), true, true, false, true},
        {"a barcode edited: its data only", in(false, true, false, 0, 0, false, false), false, false, false, true},
    };
    for (const Row& row : rows) {
        const TTextControlsState state = ComputeTextControls(row.in);
        EXPECT_EQ(state.alignment, row.alignment) << row.why;
        EXPECT_EQ(state.textGroup, row.textGroup) << row.why;
        EXPECT_EQ(state.style, row.style) << row.why;
        EXPECT_EQ(state.dataEntry, row.dataEntry) << row.why;
    }
    TTextControlsInput noWindow = in(true, true, false, 0, 1, false, false);
    noWindow.hasLabelWindow = false;
    const TTextControlsState none = ComputeTextControls(noWindow);
    EXPECT_FALSE(none.alignment || none.textGroup || none.style || none.dataEntry) << "no window";
}

// The rules reach the real controls: a counter edited with the pointer, then print-module
// mode, then no label window (everything off, the box emptied).
TEST_F(TextBarsTest, TheControlsFollowTheRulesOnTheWindow)
{
    TGraphText* counter = AddText("C", 10, 10, QStringLiteral("0001"), dftSerienummer);
    StartEditing(counter);
    ASSERT_TRUE(doc->IsEditingText());
    EXPECT_FALSE(Bar().TextLeft->isEnabled());
    EXPECT_TRUE(Bar().Text90->isEnabled());
    EXPECT_TRUE(Bar().cbSchriftart->isEnabled());
    EXPECT_TRUE(Bar().cbSchriftschnitt->isEnabled());
    EXPECT_TRUE(Box()->isEnabled());
    EXPECT_EQ(Box()->toPlainText(), QStringLiteral("0001"));

    // A printer font on the bar has no styles.
    form->SetFontName(ZebraFontTypeToName(zfFontA));
    form->UpdateTextControls();
    EXPECT_FALSE(Bar().cbSchriftschnitt->isEnabled());

    form->GetEinstellungen()->SetDruckModul(true);
    form->UpdateTextControls();
    for (QAction* action : Bar().Actions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_FALSE(Bar().cbSchriftart->isEnabled());
    EXPECT_FALSE(Bar().cbSchriftgroesse->isEnabled());
    EXPECT_FALSE(Bar().lblMm->isEnabled());
    EXPECT_TRUE(Box()->isEnabled());
    form->GetEinstellungen()->SetDruckModul(false);

    qDeleteAll(form->GetMdiArea()->subWindowList());
    child = nullptr;
    form->UpdateTextControls();
    EXPECT_FALSE(Bar().Text0->isEnabled());
    EXPECT_FALSE(Bar().cbSchriftart->isEnabled());
    EXPECT_FALSE(Box()->isEnabled());
    EXPECT_TRUE(Box()->toPlainText().isEmpty());
    EXPECT_TRUE(Entry().lblEditPos->text().isEmpty());
    EXPECT_FALSE(form->GetPropertiesBar().isEnabled());
}

// A font chosen while the text tool is active and nothing is edited is the one the next
// text takes: the text just typed and selected keeps its own. Chosen with the pointer,
// a text shows its own font on the bar again, never the one chosen for the next.
TEST_F(TextBarsTest, AFontChosenWithTheTextToolIsForTheNextTextAndAChosenTextShowsItsOwn)
{
    form->SetFontName(QStringLiteral("DejaVu Sans"));
    form->SetFontSize(4.0);
    form->ToolTextExecute();
    Click(TPoint(300, 300));
    form->UpdateTextControls();
    ASSERT_TRUE(doc->IsEditingText());
    for (const QChar letter : QStringLiteral("Привет")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QApplication::sendEvent(Box(), &press);
    }
    QTest::keyClick(Box(), Qt::Key_Return);
    ASSERT_FALSE(doc->IsEditingText());
    auto* typed = dynamic_cast<TGraphText*>(doc->GetObject(doc->GetObjectCount() - 1));
    ASSERT_NE(typed, nullptr);
    ASSERT_EQ(typed->GetData(), QStringLiteral("Привет"));
    ASSERT_TRUE(doc->IsSelected(typed));
    ASSERT_EQ(form->GetTool(), 1) << "the text tool stays";

    PickFont(Bar().cbSchriftart, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(typed->GetFontName(), QStringLiteral("DejaVu Sans"));
    Click(TPoint(300, 500));
    form->UpdateTextControls();
    ASSERT_TRUE(doc->IsEditingText());
    auto* next = dynamic_cast<TGraphText*>(doc->GetObject(doc->GetObjectCount() - 1));
    ASSERT_NE(next, typed);
    EXPECT_EQ(next->GetFontName(), QStringLiteral("Liberation Sans")) << "the next text takes the chosen font";
    QTest::keyClicks(Box(), QStringLiteral("b"));
    QTest::keyClick(Box(), Qt::Key_Return);

    // The pointer, a click on the first text: the bar shows that text, whichever text
    // was selected before the click.
    form->ToolPointerExecute();
    for (bool firstSelectedBefore : {false, true}) {
        const TPoint at = Middle(typed);
        if (firstSelectedBefore)
            doc->Select(typed);
        else
            doc->Select(next);
        form->SetFontName(QStringLiteral("Liberation Sans"));
        doc->MouseMove(at.x, at.y, 0, 0, kAreaLabel);
        doc->MouseDown(mbLeft, at.x, at.y, 0, 0, kAreaLabel);
        EXPECT_EQ(Bar().cbSchriftart->currentText().toStdString(), "DejaVu Sans") << firstSelectedBefore;
        EXPECT_NEAR(Bar().GetFontSize(), 4.0, 1e-9) << firstSelectedBefore;
        doc->MouseUp(mbLeft, at.x, at.y, 0, 0, kAreaLabel);
        EXPECT_EQ(Bar().cbSchriftart->currentText().toStdString(), "DejaVu Sans") << firstSelectedBefore;
        EXPECT_EQ(typed->GetFontName(), QStringLiteral("DejaVu Sans"));
        doc->CancelEdit();
        doc->DeselectAll();
    }
}
