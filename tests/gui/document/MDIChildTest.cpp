// The label window on the offscreen platform: mouse, wheel, scroll bars, keys, the
// timer's mouse-leave, the hint box and activation.
#include <gtest/gtest.h>

#include "common/TestServices.h"
#include "core/ZwEinstellungen.h"
#include "document/EtiketteTestAccess.h"
#include "gui/document/LabelImage.h"
#include "gui/document/MDIChild.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {

class LabelWindow : public ::testing::Test {
protected:
    LabelWindow()
    {
        services.GetEinstellungen()->SetRasterEin(false);
        services.GetEinstellungen()->SetDruckModul(false);
        window.resize(600, 400);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    TEtikette& Doc() { return window.GetEtikette(); }
    TLabelImage* Image(const char* name) { return window.findChild<TLabelImage*>(QLatin1String(name)); }
    QScrollBar* Bar(const char* name) { return window.findChild<QScrollBar*>(QLatin1String(name)); }
    TLabelImage* Main() { return Image("MainImage"); }
    int VisibleWidth() const { return window.width() - TMDIChild::kLeftRulerWidth - TMDIChild::kScrollBarWidth; }
    int VisibleHeight() const
    {
        return window.findChild<QScrollBar*>(QStringLiteral("HorzScrollBar"))->geometry().top() -
               TMDIChild::kTopRulerHeight;
    }

    // A text the window's document owns whose content is typed in at print time ("old").
    TGraphText* AddInput(const QString& name)
    {
        auto* text = TEtiketteTestAccess::Add(Doc(), new TGraphText(&Doc()));
        text->SetName(name);
        text->SetDataFieldTyp(dftDialogeingabe);
        text->StoreFontName(QStringLiteral("Arial"));
        text->SetFontSize(5.0);
        text->SetData(QStringLiteral("old"));
        return text;
    }
    // A box the window's document owns, at (x, y) mm of w x h mm.
    TGraphRechteck* AddBox(double x, double y, double w, double h)
    {
        auto* box = TEtiketteTestAccess::Add(Doc(), new TGraphRechteck(&Doc()));
        box->SetXPos(x);
        box->SetYPos(y);
        box->SetWidth(w);
        box->SetHeight(h);
        return box;
    }
    // The centre of an object in the label image's points at the present scroll offsets.
    QPoint ViewCentre(const TGraphAtom* atom)
    {
        const TRect r = atom->GetPixelRect(Doc().GetZoomFactor());
        return QPoint((r.left + r.right) / 2 - Doc().GetScrollX(), (r.top + r.bottom) / 2 - Doc().GetScrollY());
    }
    // Puts the mouse cursor at a point of the window (the window sees the move).
    void PointAt(const QPoint& client)
    {
        QCursor::setPos(window.mapToGlobal(client));
        QCoreApplication::processEvents();
    }
    void PointOutside()
    {
        QCursor::setPos(window.mapToGlobal(QPoint(window.width() + 50, window.height() + 50)));
        QCoreApplication::processEvents();
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at(100, 100);
        QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &event);
    }

    tvtest::TTestServices services;
    TMDIChild window;
    bool exposed = false;
};

}  // namespace

TEST_F(LabelWindow, LaysOutRulersLabelAreaAndScrollBars)
{
    ASSERT_TRUE(exposed);
    EXPECT_EQ(Image("TopImage")->geometry(), QRect(22, 0, 600 - 22, 24));
    EXPECT_EQ(Image("LeftImage")->pos(), QPoint(0, 24));
    EXPECT_EQ(Image("LeftImage")->width(), 24);
    EXPECT_EQ(Main()->pos(), QPoint(24, 24));
    EXPECT_EQ(Main()->size(), QSize(VisibleWidth() - 1, VisibleHeight() - 1));
    EXPECT_EQ(Bar("VertScrollBar")->geometry(), QRect(600 - 16, 24, 16, VisibleHeight()));
    EXPECT_EQ(Bar("HorzScrollBar")->geometry().width(), VisibleWidth());
    EXPECT_EQ(window.GetImageWidth(), Main()->width());
    // The label area shows what the document painted.
    const QImage shown = Main()->grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), QColor(Qt::white).rgb());
    // The pixel row and column between the label area and the scroll bars belong to no
    // image: the window paints them itself, so no old paint stays there.
    const QImage whole = window.grab().toImage();
    const QPoint corner = Main()->geometry().bottomRight();
    for (const QPoint& p : {QPoint(corner.x() + 1, 100), QPoint(100, corner.y() + 1), corner + QPoint(1, 1)})
        EXPECT_EQ(whole.pixel(p), QColor(Qt::white).rgb()) << p.x() << ", " << p.y();
}

TEST_F(LabelWindow, ScrollRangeFollowsZoomAndVisibleExtent)
{
    struct Case {
        QSize size;
        double zoom;
    };
    for (const Case& c : {Case{{600, 400}, 1.0}, Case{{600, 400}, 2.0}, Case{{10100, 300}, 1.0}}) {
        window.resize(c.size);
        window.SetZoomFactor(c.zoom);
        const int total = int(999 * c.zoom * 10);
        EXPECT_EQ(Bar("HorzScrollBar")->maximum(), std::max(0, total - VisibleWidth())) << c.size.width();
        EXPECT_EQ(Bar("VertScrollBar")->maximum(), std::max(0, total - VisibleHeight())) << c.size.width();
        EXPECT_EQ(Bar("HorzScrollBar")->pageStep(), VisibleWidth());
        EXPECT_EQ(Bar("VertScrollBar")->singleStep(), 1);
        EXPECT_EQ(Main()->width(), VisibleWidth() - 1);
    }
    // A window wider than the design area cannot scroll across.
    EXPECT_EQ(Bar("HorzScrollBar")->maximum(), 0);

    // Zoomed by the document itself (tool bar, zoom box, dialog, automation): the range
    // follows as well, and an offset beyond the new end moves back to it.
    window.resize(600, 400);
    const std::function<void()> steps[] = {[this] { Doc().SetZoomIndex(8); }, [this] { Doc().ZoomIn(); },
                                           [this] { Doc().ZoomOut(); }, [this] { Doc().SetZoomFactor(0.25); }};
    for (const auto& step : steps) {
        Bar("VertScrollBar")->setValue(Bar("VertScrollBar")->maximum());
        step();
        const int total = int(999 * Doc().GetZoomFactor() * 10);
        SCOPED_TRACE(total);
        EXPECT_EQ(Bar("VertScrollBar")->maximum(), total - VisibleHeight());
        EXPECT_EQ(Bar("HorzScrollBar")->maximum(), total - VisibleWidth());
        EXPECT_EQ(Doc().GetScrollY(), Bar("VertScrollBar")->value());
    }
}

TEST_F(LabelWindow, PressesReachTheDocumentWithAreaAndScrollOffsets)
{
    ASSERT_TRUE(exposed);
    Bar("HorzScrollBar")->setValue(200);
    Bar("VertScrollBar")->setValue(300);
    ASSERT_EQ(Doc().GetScrollX(), 200);
    ASSERT_EQ(Doc().GetScrollY(), 300);
    // The box lies where the view shows it only with both offsets.
    TGraphRechteck* box = AddBox(25, 32, 4, 4);
    const QPoint p = ViewCentre(box);
    ASSERT_TRUE(Main()->rect().contains(p));

    // The same point of the top ruler is another area: nothing is selected.
    QTest::mouseClick(Image("TopImage"), Qt::LeftButton, {}, QPoint(p.x(), 10));
    EXPECT_FALSE(Doc().IsSelected(box));

    QTest::mouseMove(Main(), p);
    EXPECT_EQ(window.GetMouseArea(), kAreaLabel);
    QTest::mouseClick(Main(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(Doc().IsSelected(box));
}

TEST_F(LabelWindow, DraggedPointsStayInsideThePressedImage)
{
    ASSERT_TRUE(exposed);
    TGraphRechteck* box = AddBox(5, 5, 4, 4);
    const QPoint p = ViewCentre(box);
    const QRect clip = window.ClipRect(kAreaLabel);
    QTest::mouseMove(Main(), p);
    QTest::mousePress(Main(), Qt::LeftButton, {}, p);
    QTest::mouseMove(Main(), QPoint(3000, 2000));
    QTest::mouseRelease(Main(), Qt::LeftButton, {}, QPoint(3000, 2000));
    // The box moved as far as the clip rectangle's corner, not to the far point.
    EXPECT_NEAR(box->GetXPos(), 5 + (clip.right() - p.x()) / 10.0, 0.2);
    EXPECT_NEAR(box->GetYPos(), 5 + (clip.bottom() - p.y()) / 10.0, 0.2);
}

TEST_F(LabelWindow, WheelScrollsVerticallyOrWithShiftHorizontally)
{
    // At the top the wheel cannot go further up.
    Wheel(120, {});
    EXPECT_EQ(Bar("VertScrollBar")->value(), 0);
    EXPECT_EQ(Doc().GetScrollY(), 0);
    Wheel(-240, {});
    EXPECT_EQ(Bar("VertScrollBar")->value(), 240);
    EXPECT_EQ(Doc().GetScrollY(), 240);
    Wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(Bar("HorzScrollBar")->value(), 120);
    EXPECT_EQ(Doc().GetScrollX(), 120);
    EXPECT_EQ(Bar("VertScrollBar")->value(), 240);
    // Clamped at the end of the range.
    Wheel(-120 * 1000, {});
    EXPECT_EQ(Bar("VertScrollBar")->value(), Bar("VertScrollBar")->maximum());
}

TEST_F(LabelWindow, ScrollBarClickBesideTheThumbMovesThreeQuartersOfTheView)
{
    QScrollBar* bar = Bar("VertScrollBar");
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), VisibleHeight() * 3 / 4);
    EXPECT_EQ(Doc().GetScrollY(), bar->value());
}

TEST_F(LabelWindow, MouseLeavingTheWindowIsNoticedOnceByTheTimer)
{
    ASSERT_TRUE(exposed);
    TGraphRechteck* box = AddBox(5, 5, 10, 10);
    const QPoint p = ViewCentre(box);
    PointAt(Main()->pos() + p);
    ASSERT_EQ(window.GetMouseArea(), kAreaLabel);
    ASSERT_TRUE(box->IsMouseOver());
    services.ClearCalls();

    // Nothing happens while a dialog is open on the document.
    PointOutside();
    Doc().IncOpenDialogs();
    window.TimerTimer();
    EXPECT_EQ(window.GetMouseArea(), kAreaLabel);
    Doc().DecOpenDialogs();

    // The running timer notices the cursor outside: one leave of the label area. A
    // loaded machine may run the timer late, so the wait is generous; it ends as soon
    // as the leave is seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.GetMouseArea() == kAreaNone; }, 30000));
    EXPECT_FALSE(box->IsMouseOver());
    const QStringList afterLeave = services.Calls();
    window.TimerTimer();
    window.TimerTimer();
    EXPECT_EQ(services.Calls(), afterLeave);
}

TEST_F(LabelWindow, MovingIntoAnotherImageLeavesThePreviousArea)
{
    ASSERT_TRUE(exposed);
    TGraphRechteck* box = AddBox(5, 5, 10, 10);
    QTest::mouseMove(Main(), ViewCentre(box));
    ASSERT_TRUE(box->IsMouseOver());
    QTest::mouseMove(Image("LeftImage"), QPoint(10, 50));
    EXPECT_EQ(window.GetMouseArea(), kAreaLeftRuler);
    EXPECT_FALSE(box->IsMouseOver());
}

TEST_F(LabelWindow, TypedKeysPassTheImageUnderTheCursor)
{
    ASSERT_TRUE(exposed);
    // Two stacked boxes: Esc over the label area makes the other one current.
    TGraphRechteck* large = AddBox(5, 5, 20, 20);
    AddBox(10, 10, 5, 5);
    window.setFocus();

    PointOutside();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(TEtiketteTestAccess::Pinned(Doc()), nullptr);

    PointAt(Main()->pos() + ViewCentre(large));
    ASSERT_EQ(window.GetMouseArea(), kAreaLabel);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(TEtiketteTestAccess::Pinned(Doc()), large);
}

TEST_F(LabelWindow, ArrowKeysMoveTheSelection)
{
    TGraphRechteck* box = AddBox(5, 5, 10, 10);
    Doc().Select(box);
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_NEAR(box->GetXPos(), 5.1, 1e-9);
    QTest::keyClick(&window, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NEAR(box->GetYPos(), 6.0, 1e-9);
}

TEST_F(LabelWindow, DeleteRemovesTheSelectionButNotTheSyncMark)
{
    TGraphRechteck* box = AddBox(5, 5, 10, 10);
    AddBox(30, 5, 10, 10);
    window.setFocus();
    TGraphAtom* sync = TEtiketteTestAccess::Main(Doc())[2];
    Doc().Select(sync);
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(TEtiketteTestAccess::Main(Doc())[2], sync);
    EXPECT_FALSE(Doc().CanUndo());

    Doc().DeselectAll();
    Doc().Select(box);
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_TRUE(TEtiketteTestAccess::Selection(Doc()).empty());
    EXPECT_TRUE(Doc().CanUndo());
}

TEST_F(LabelWindow, QuickInputKeysMoveAndStartEditing)
{
    // Two input fields in input order "A", "B".
    for (const char* name : {"B", "A"})
        AddInput(QLatin1String(name));
    window.setFocus();
    Doc().ToggleQuickInput();
    ASSERT_EQ(Doc().GetQuickInputObject()->GetName(), QStringLiteral("A"));
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(Doc().GetQuickInputObject()->GetName(), QStringLiteral("B"));
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Doc().GetQuickInputObject()->GetName(), QStringLiteral("A"));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(Doc().GetQuickInputObject()->GetName(), QStringLiteral("B"));

    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(TEtiketteTestAccess::Edited(Doc()), Doc().GetQuickInputObject());
    EXPECT_TRUE(services.Calls().contains(QStringLiteral("RequestDataEntryFocus")));
    // Cancelling undoes the edit's step; quick input goes on where it stood.
    Doc().CancelEdit();
    EXPECT_EQ(TEtiketteTestAccess::Edited(Doc()), nullptr);
    ASSERT_TRUE(Doc().IsQuickInputMode());
    EXPECT_EQ(Doc().GetQuickInputObject()->GetName(), QStringLiteral("B"));

    QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
    services.ClearCalls();
    QTest::keyClick(&window, Qt::Key_7);
    ASSERT_NE(TEtiketteTestAccess::Edited(Doc()), nullptr);
    EXPECT_EQ(TEtiketteTestAccess::Edited(Doc())->GetName(), QStringLiteral("A"));
    EXPECT_EQ(services.Calls(QStringLiteral("UpdateDataText")), QStringList{QStringLiteral("UpdateDataText 7")});
}

// The first key of quick input is whatever the keyboard types, in any layout: the key
// event's text, with Caps Lock and dead keys already applied. Control keys and shortcuts
// start nothing.
TEST_F(LabelWindow, AnyTypedCharacterStartsQuickInputButNoControlKeyOrShortcut)
{
    AddInput(QStringLiteral("Empfaenger"));
    window.setFocus();
    Doc().ToggleQuickInput();
    ASSERT_TRUE(Doc().IsQuickInputMode());

    const struct {
        const char* why;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;  // as the keyboard layout delivers it
        bool starts;
    } rows[] = {
        {"a Latin letter", Qt::Key_S, {}, QStringLiteral("s"), true},
        {"a Cyrillic capital of a Russian layout", Qt::Key_C, Qt::ShiftModifier, QStringLiteral("С"), true},
        {"a Cyrillic letter without its own key code", Qt::Key_unknown, {}, QStringLiteral("ж"), true},
        {"an umlaut", Qt::Key_Odiaeresis, Qt::ShiftModifier, QStringLiteral("Ö"), true},
        {"sharp s", Qt::Key_ssharp, {}, QStringLiteral("ß"), true},
        {"a space", Qt::Key_Space, {}, QStringLiteral(" "), true},
        {"a digit", Qt::Key_7, {}, QStringLiteral("7"), true},
        {"a numeric-pad digit", Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), true},
        {"Caps Lock: the capital comes without Shift", Qt::Key_A, {}, QStringLiteral("A"), true},
        {"a dead key's accent on the next letter", Qt::Key_E, {}, QStringLiteral("é"), true},
        {"a sign", Qt::Key_NumberSign, {}, QStringLiteral("#"), true},
        {"AltGr gives a sign without Alt", Qt::Key_At, {}, QStringLiteral("@"), true},
        {"a character beyond 16 bits", Qt::Key_unknown, {}, QString::fromUcs4(U"\U0001D538"), true},
        {"Ctrl+letter is a shortcut", Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"), false},
        {"Ctrl+Shift+letter is a shortcut", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("S"),
         false},
        {"Alt+letter is a menu key", Qt::Key_D, Qt::AltModifier, QStringLiteral("d"), false},
        {"Escape", Qt::Key_Escape, {}, QStringLiteral("\x1b"), false},
        {"Backspace", Qt::Key_Backspace, {}, QStringLiteral("\b"), false},
        {"a dead key alone types nothing yet", Qt::Key_Dead_Acute, {}, QString(), false},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, QString(), false},
        {"a function key", Qt::Key_F5, {}, QString(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        services.ClearCalls();
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, row.text);
        QCoreApplication::sendEvent(&window, &press);
        if (row.starts) {
            // Cancelling undoes the edit's step, which replaces the objects: by name.
            ASSERT_NE(TEtiketteTestAccess::Edited(Doc()), nullptr);
            EXPECT_EQ(TEtiketteTestAccess::Edited(Doc())->GetName(), QStringLiteral("Empfaenger"));
            EXPECT_EQ(services.Calls(QStringLiteral("UpdateDataText")),
                      QStringList{QStringLiteral("UpdateDataText ") + row.text});
            Doc().CancelEdit();
        } else {
            EXPECT_EQ(TEtiketteTestAccess::Edited(Doc()), nullptr);
            EXPECT_TRUE(services.Calls(QStringLiteral("UpdateDataText")).isEmpty());
        }
        ASSERT_TRUE(Doc().IsQuickInputMode());
    }
    EXPECT_EQ(Doc().GetObjectText(QStringLiteral("Empfaenger")), QStringLiteral("old"));
}

// Keys typed into a quick-input text under a box: what the window shows equals what
// it shows after painting everything.
TEST_F(LabelWindow, TypedDataShowsAsAWholePaintShowsIt)
{
    ASSERT_TRUE(exposed);
    auto* text = TEtiketteTestAccess::Add(Doc(), new TGraphText(&Doc()));
    text->SetName(QStringLiteral("A"));
    text->SetDataFieldTyp(dftDialogeingabe);
    text->StoreFontName(QStringLiteral("DejaVu Sans"));
    text->SetFontSize(5.0);
    text->SetXPos(8);
    text->SetYPos(6);
    text->SetData(QStringLiteral("old"));
    AddBox(12, 4, 10, 12);
    window.setFocus();
    Doc().ToggleQuickInput();
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_EQ(TEtiketteTestAccess::Edited(Doc()), text);
    const auto shownAfterWholePaint = [this]() {
        Doc().RedrawAll();
        window.UpdateImages();
        return Main()->grab().toImage();
    };
    shownAfterWholePaint();
    for (const char* typed : {"old and new", "o", "", "two\nlines"}) {
        Doc().SetEditData(QString::fromLatin1(typed));
        window.UpdateImages();
        const QImage shown = Main()->grab().toImage();
        EXPECT_EQ(shown, shownAfterWholePaint()) << typed;
    }
}

TEST_F(LabelWindow, HintBoxStaysBesideThePointer)
{
    ASSERT_TRUE(exposed);
    const int l = TMDIChild::kLeftRulerWidth;
    const int t = TMDIChild::kTopRulerHeight;
    struct Case {
        const char* name;
        QPoint pointer;  // in window points
    };
    const Case cases[] = {
        {"left edge", {l, t + 40}},
        {"right edge", {l + VisibleWidth() - 1, t + 40}},
        {"bottom", {l + 100, t + VisibleHeight() - 2}},
    };
    QWidget* hint = window.findChild<QWidget*>(QStringLiteral("Helper"));
    ASSERT_NE(hint, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointAt(c.pointer);
        Doc().GetPaintInterface().SetHintText(QStringLiteral("X: 12.3 mm  Y: 4.5 mm"));
        window.UpdateImages();
        ASSERT_TRUE(hint->isVisible()) << c.name;
        const QRect box = hint->geometry();
        EXPECT_GT(box.width(), 20) << c.name;
        const QLatin1String name(c.name);
        if (name == QLatin1String("left edge")) {
            EXPECT_EQ(box.left(), c.pointer.x());
        } else if (name == QLatin1String("right edge")) {
            EXPECT_LE(box.right(), c.pointer.x());
        }
        if (name == QLatin1String("bottom")) {
            EXPECT_LT(box.bottom(), c.pointer.y());
        } else {
            EXPECT_GT(box.top(), c.pointer.y()) << c.name;
        }
    }
    Doc().GetPaintInterface().ClearHintText();
    window.UpdateImages();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(LabelWindow, ActivationShowsZoomAndActions)
{
    window.SetZoomFactor(0.6);
    Doc().SetSyncMarkPrintable(true);
    services.ClearCalls();
    window.FormActivate();
    // The properties bar shows this window's selection: none.
    EXPECT_EQ(services.Calls(), (QStringList{QStringLiteral("SetZoomText 60%"), QStringLiteral("SetToolSyncChecked 1"),
                                             QStringLiteral("SetToolBorderChecked 0"),
                                             QStringLiteral("ClearPropertyInfo")}));
    EXPECT_EQ(window.GetImageCursor(), int(Qt::CrossCursor));
    window.SetZoomFactor(1.5);
    services.ClearCalls();
    window.FormActivate();
    EXPECT_EQ(services.Calls().value(0), QStringLiteral("SetZoomIndex 5"));
    Doc().Select(AddBox(5, 5, 10, 10));
    services.ClearCalls();
    window.FormActivate();
    EXPECT_TRUE(services.Calls().last().startsWith(QStringLiteral("ShowPropertyInfo"))) << services.Calls().last().toStdString();
    window.FormDeactivate();
    EXPECT_EQ(window.GetImageCursor(), int(Qt::ArrowCursor));
}

TEST_F(LabelWindow, SyncMarkAndBorderActionsAreUndoSteps)
{
    window.SetSyncMarkPrintable(true);
    EXPECT_TRUE(Doc().GetSyncMarkPrintable());
    EXPECT_TRUE(Doc().CanUndo());
    EXPECT_TRUE(window.GetCaption().endsWith(QLatin1Char('*')));
    window.SetShowBorder(true);
    EXPECT_TRUE(Doc().GetShowBorder());
    Doc().Undo();
    EXPECT_FALSE(Doc().GetShowBorder());
    Doc().Undo();
    EXPECT_FALSE(Doc().GetSyncMarkPrintable());
}

TEST_F(LabelWindow, StatusBarShowsIconAndText)
{
    window.SetStatus(2, QStringLiteral("formula broken"));
    EXPECT_EQ(window.GetStatusIcon(), 2);
    EXPECT_EQ(window.GetStatusText(), QStringLiteral("formula broken"));
    window.SetStatus(0, QString());
    EXPECT_EQ(window.GetStatusIcon(), 0);
}

TEST_F(LabelWindow, RedrawRequestIsServedByTheNextTick)
{
    TGraphRechteck* box = AddBox(1, 1, 10, 10);
    box->SetSolidFilled(true);
    window.RequestRedraw();
    window.TimerTimer();
    const QPoint p = ViewCentre(box);
    EXPECT_EQ(Main()->grab().toImage().pixel(p), QColor(Qt::black).rgb());
}

// Nobody sees a hidden or minimised window: what changes meanwhile is only marked and
// painted when the window is shown again. Paint requests wait for the next turn of the
// event loop and share it; a counter step asks for none on a label without counters
// and formulas.
TEST_F(LabelWindow, AWindowNobodySeesPaintsWhenShownAgain)
{
    ASSERT_TRUE(exposed);
    TGraphRechteck* box = AddBox(1, 1, 10, 10);
    const QPoint p = ViewCentre(box);
    const auto inked = [&] { return Main()->Bitmap()->GetPixel(p.x(), p.y()) == clBlack; };
    Doc().RedrawAll();
    window.UpdateImages();
    ASSERT_FALSE(inked());

    window.hide();
    EXPECT_FALSE(window.CanBeSeen());
    box->SetSolidFilled(true);
    Doc().RequestPaint();
    QCoreApplication::processEvents();
    EXPECT_FALSE(inked()) << "hidden: nothing painted";
    window.show();
    EXPECT_TRUE(inked()) << "shown: painted at once";

    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.CanBeSeen());
    box->SetSolidFilled(false);
    Doc().RequestPaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(inked()) << "minimised: the old picture stays";
    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.CanBeSeen());
    EXPECT_FALSE(inked()) << "restored: painted";

    // Visible: a request is served at the next turn, not at once.
    box->SetSolidFilled(true);
    Doc().RequestPaint();
    Doc().RequestPaint();
    EXPECT_FALSE(inked());
    QCoreApplication::processEvents();
    EXPECT_TRUE(inked());

    // A counter step of a label without counters or formulas paints nothing.
    box->SetSolidFilled(false);
    Doc().IncrementSerialNumbers(1, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inked());
}

TEST(LabelWindowFocus, TabStaysInTheWindow)
{
    tvtest::TTestServices services;
    QWidget frame;
    auto* before = new QWidget(&frame);
    before->setFocusPolicy(Qt::StrongFocus);
    auto* window = new TMDIChild(&frame);
    auto* after = new QWidget(&frame);
    after->setFocusPolicy(Qt::StrongFocus);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::setActiveWindow(&frame);
    window->setFocus();
    ASSERT_TRUE(window->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(window->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(window->hasFocus());
    EXPECT_FALSE(before->hasFocus() || after->hasFocus());
}
