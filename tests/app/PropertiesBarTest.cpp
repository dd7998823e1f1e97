// The properties bar: where its pairs stand, its blank state, and what the selection
// shows on it; with the font bar, after the group dialog, its undo and a cancelled edit.
#include "TextBarsFixture.h"

#include "app/PropertiesBar.h"
#include "common/GroupDialogRun.h"
#include "core/TranslatedText.h"
#include "document/EtiketteTestAccess.h"
#include "model/GraphRechteck.h"

#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>

namespace {

using tvtest::TextBarsTest;

bool OnlyBackground(const TPropertiesBar& bar)
{
    const QImage& image = bar.GetImage();
    const QRgb background = bar.BackgroundColor().rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return false;
    return true;
}

}  // namespace

// Each pair starts 15 pixels right of the previous pair's start plus the wider of its
// two texts; a pair with both texts empty is left out and the next one counts from 0.
TEST(PropertiesBar, PairsStandWhereTheirTextsEnd)
{
    TPropertiesBar bar;
    const QFontMetrics metrics(TPropertiesBar::PairFont(), &bar.GetImage());
    auto w = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    struct Row {
        const char* why;
        std::array<QString, 4> captions, values;
        std::array<int, 4> positions;
    };
    const QString none;
    const Row rows[] = {
        {"four pairs, the wider text of each counts",
         {QStringLiteral("Position"), QStringLiteral("W"), QStringLiteral("Font"), QStringLiteral("X")},
         {QStringLiteral("1.00/2.00"), QStringLiteral("a much longer value"), QStringLiteral("A"), QStringLiteral("Y")},
         {0, 15 + w("1.00/2.00"), 15 + w("1.00/2.00") + 15 + w("a much longer value"),
          15 + w("1.00/2.00") + 15 + w("a much longer value") + 15 + w("Font")}},
        {"an empty second pair puts the third at 15",
         {QStringLiteral("Position"), none, QStringLiteral("Count"), none},
         {QStringLiteral("1/2"), none, QStringLiteral("3"), none},
         {0, -1, 15, -1}},
        {"an empty first pair: the second at 15, the third after it",
         {none, QStringLiteral("Size"), QStringLiteral("Z"), none},
         {none, QStringLiteral("10.00/5.00"), none, none},
         {-1, 15, 15 + 15 + std::max(w("Size"), w("10.00/5.00")), -1}},
        {"a value without a caption is drawn", {none, none, none, none},
         {QStringLiteral("only"), none, none, none}, {0, -1, -1, -1}},
    };
    for (const Row& row : rows) {
        bar.ShowPropertyInfo(row.captions, row.values);
        EXPECT_EQ(bar.GetPairPositions(), row.positions) << row.why;
        EXPECT_FALSE(OnlyBackground(bar)) << row.why;
    }
    bar.ClearPropertyInfo();
    EXPECT_TRUE(OnlyBackground(bar));
    EXPECT_EQ(bar.GetImage().size(), QSize(420, 22));
}

// One selected object shows its own texts; two show position, size and count.
TEST_F(TextBarsTest, TheSelectionShowsOnThePropertiesBar)
{
    TGraphText* first = AddText("A", 10, 10, QStringLiteral("one"));
    TGraphText* second = AddText("B", 10, 30, QStringLiteral("two"));
    const TPropertiesBar& bar = form->GetPropertiesBar();
    EXPECT_TRUE(OnlyBackground(bar));

    doc->Select(first);
    const std::array<int, 4> one = bar.GetPairPositions();
    EXPECT_EQ(one[0], 0);
    EXPECT_FALSE(OnlyBackground(bar));

    doc->Select(second);
    const std::array<int, 4> two = bar.GetPairPositions();
    const QFontMetrics metrics(TPropertiesBar::PairFont(), &bar.GetImage());
    // Position, size and count; the fourth pair is empty.
    EXPECT_EQ(two[0], 0);
    EXPECT_GE(two[1], 15 + metrics.horizontalAdvance(GetTranslatedText("IDT_POSITION")));
    EXPECT_GT(two[2], two[1]);
    EXPECT_EQ(two[3], -1);
    EXPECT_NE(one, two);

    doc->DeselectAll();
    EXPECT_TRUE(OnlyBackground(bar));
}

// Whoever changes the selected texts or the edited one, the bars show them as they
// are: the group dialog's OK, its undo, and Esc in the data entry box, after which the
// font bar holds the restored text's values, which the next new text takes.
TEST_F(TextBarsTest, TheBarsFollowTheGroupDialogItsUndoAndACancelledEdit)
{
    TGraphText* first = AddText("A", 10, 10, QStringLiteral("Alpha"));
    TGraphText* second = AddText("B", 10, 30, QStringLiteral("Beta gamma"));
    const TPropertiesBar& bar = form->GetPropertiesBar();
    // "Position", "Größe" and the count for several objects, from their geometry now.
    const auto boundsShown = [this, &bar] {
        double left = 0, top = 0, width = 0, height = 0;
        doc->GetSelectionBounds(left, top, width, height, false);
        EXPECT_EQ(bar.GetShownValues()[0], QString::asprintf("%.2f mm/%.2f mm", left, top));
        EXPECT_EQ(bar.GetShownValues()[1], QString::asprintf("%.2f mm/%.2f mm", width, height));
        EXPECT_EQ(bar.GetShownValues()[2], QStringLiteral("2"));
    };
    doc->Select(first);
    doc->Select(second);
    TEtiketteTestAccess::Current(*doc) = first;
    boundsShown();
    const QString sizeBefore = bar.GetShownValues()[1];

    {
        tvtest::TGroupDialogRun group(QStringLiteral("7"));
        form->PopupGrpPropertyExecute();
        ASSERT_EQ(group.Runs(), 1);
    }
    EXPECT_NEAR(first->GetFontSize(), 7.0, 1e-9);
    boundsShown();
    EXPECT_NE(bar.GetShownValues()[1], sizeBefore);

    // The undo restores every object and selects none: a blank bar.
    form->EditUndoExecute();
    EXPECT_EQ(bar.GetShownValues(), (std::array<QString, 4>{}));
    first = dynamic_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("A")));
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->GetFontSize(), 4.0, 1e-9);

    // An edit that chose 7.5 mm, bold and 90 degrees, cancelled with Esc.
    StartEditing(first);
    ASSERT_TRUE(doc->IsEditingText());
    Bar().cbSchriftgroesse->setEditText(QStringLiteral("7,5"));
    Bar().cbSchriftschnitt->setCurrentIndex(2);
    Bar().Text90->trigger();
    ASSERT_TRUE(dynamic_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("A")))->GetBold());
    QTest::keyClick(Box(), Qt::Key_Escape);
    ASSERT_FALSE(doc->IsEditingText());
    first = dynamic_cast<TGraphText*>(doc->FindObjectByName(QStringLiteral("A")));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->GetBold());
    EXPECT_NEAR(form->GetFontSize(), 4.0, 1e-9);
    EXPECT_EQ(Bar().cbSchriftschnitt->currentIndex(), 0);
    EXPECT_EQ(form->GetTextOrientation(), 1);
    EXPECT_TRUE(Bar().Text0->isChecked());

    // Undo during an edit ends it the same way.
    StartEditing(first);
    ASSERT_TRUE(doc->IsEditingText());
    Bar().cbSchriftgroesse->setEditText(QStringLiteral("9"));
    form->EditUndoExecute();
    ASSERT_FALSE(doc->IsEditingText());
    EXPECT_NEAR(form->GetFontSize(), 4.0, 1e-9);

    // The next new text, on a new label, takes the restored values.
    TMDIChild* next = form->CreateLabelWindow(QString(), false);
    ASSERT_NE(next, nullptr);
    TEtikette& label = next->GetEtikette();
    form->ToolTextExecute();
    label.MouseMove(300, 300, 0, 0, kAreaLabel);
    label.MouseDown(mbLeft, 300, 300, 0, 0, kAreaLabel);
    label.MouseUp(mbLeft, 300, 300, 0, 0, kAreaLabel);
    ASSERT_EQ(label.GetObjectCount(), 1);
    const auto* made = dynamic_cast<const TGraphText*>(label.GetObject(0));
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->GetFontSize(), 4.0, 1e-9);
    EXPECT_EQ(made->GetOrientation(), 1);
}

// A text the text tool placed and then cancelled with Esc is gone; the font bar shows
// again what the text was made with, not what was chosen during its edit.
TEST_F(TextBarsTest, EscOnANewTextGivesTheFontBarItsFirstValuesBack)
{
    form->SetFontSize(6.5);
    form->SetTextOrientation(1);
    form->ToolTextExecute();
    doc->MouseMove(300, 300, 0, 0, kAreaLabel);
    doc->MouseDown(mbLeft, 300, 300, 0, 0, kAreaLabel);
    doc->MouseUp(mbLeft, 300, 300, 0, 0, kAreaLabel);
    ASSERT_TRUE(doc->IsEditingText());
    const int made = doc->GetObjectCount();
    Bar().cbSchriftgroesse->setEditText(QStringLiteral("9"));
    Bar().Text270->trigger();
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_EQ(doc->GetObjectCount(), made - 1);
    EXPECT_NEAR(form->GetFontSize(), 6.5, 1e-9);
    EXPECT_EQ(form->GetTextOrientation(), 1);
}

// A copy from a wide label pasted into a narrow one lands on it, and the bar shows it;
// the undo leaves the bar blank, and the other window's selection (its timer and hover
// run on) never shows there until that window is the current one again. A group larger
// than the label stays where it lands, and the status bar says so.
TEST_F(TextBarsTest, ThePropertiesBarShowsTheCurrentLabelsSelectionAfterPasteAndUndo)
{
    doc->SetLabelWidth(120);
    doc->SetLabelHeight(40);
    auto* wide = TEtiketteTestAccess::Add(*doc, new TGraphRechteck(doc));
    wide->SetName(QStringLiteral("Wide"));
    wide->SetXPos(75.6);
    wide->SetYPos(21);
    wide->SetWidth(18);
    wide->SetHeight(10);
    doc->Select(wide);
    form->EditCopyExecute();
    TMDIChild* first = child;
    const TPropertiesBar& bar = form->GetPropertiesBar();

    TMDIChild* second = form->CreateLabelWindow(QString(), false);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(form->GetActiveLabelWindow(), second);
    TEtikette& narrow = second->GetEtikette();
    narrow.SetLabelWidth(60);
    narrow.SetLabelHeight(40);
    EXPECT_EQ(bar.GetShownValues(), (std::array<QString, 4>{})) << "the new label has no selection";

    form->EditPasteExecute();
    ASSERT_EQ(narrow.GetObjectCount(), 1);
    const TGraphAtom* pasted = narrow.GetObject(0);
    EXPECT_GE(pasted->GetXPos(), 0.0);
    EXPECT_LE(pasted->GetXPos() + pasted->GetWidth(), 60.0 + 1e-9);
    EXPECT_NEAR(pasted->GetYPos(), 23.0, 1e-9) << "it fits downwards: only the offset";
    EXPECT_TRUE(bar.GetShownValues()[0].startsWith(QString::asprintf("%.2f", pasted->GetXPos())))
        << bar.GetShownValues()[0].toStdString();
    EXPECT_NE(second->GetStatusIcon(), 3);

    form->EditUndoExecute();
    EXPECT_EQ(narrow.GetObjectCount(), 0);
    EXPECT_EQ(bar.GetShownValues(), (std::array<QString, 4>{}));
    // The first window's document still has its text selected and goes on reacting to
    // its timer and the pointer: nothing of it reaches the bar.
    first->GetEtikette().ShowSelectionInfo(false);
    first->TimerTimer();
    EXPECT_EQ(bar.GetShownValues(), (std::array<QString, 4>{}));

    form->GetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    ASSERT_EQ(form->GetActiveLabelWindow(), first);
    EXPECT_FALSE(bar.GetShownValues()[0].isEmpty()) << "its own selection again";

    // Wider than the narrow label: pasted where it lands, with a word.
    wide->SetWidth(80);
    doc->DeselectAll();
    doc->Select(wide);
    form->EditCopyExecute();
    form->GetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    form->EditPasteExecute();
    ASSERT_EQ(narrow.GetObjectCount(), 1);
    EXPECT_NEAR(narrow.GetObject(0)->GetXPos(), 77.6, 1e-9);
    EXPECT_EQ(second->GetStatusIcon(), 3);  // a warning
    EXPECT_EQ(second->GetStatusText(), GetTranslatedText("IDT_PASTEOUTSIDE"));

    // Undone, the objects the warning spoke of are gone, and so is the warning; another
    // text of the status line stays through an undo.
    form->EditUndoExecute();
    EXPECT_EQ(narrow.GetObjectCount(), 0);
    EXPECT_TRUE(second->GetStatusText().isEmpty()) << second->GetStatusText().toStdString();
    EXPECT_NE(second->GetStatusIcon(), 3);
    form->EditRedoExecute();
    ASSERT_EQ(narrow.GetObjectCount(), 1);
    second->SetStatus(2, QStringLiteral("formula"));
    form->EditUndoExecute();
    EXPECT_EQ(second->GetStatusText(), QStringLiteral("formula"));
}
