/*
 * Drags the page's ruler indicators through direct mouse calls and checks the page value, the
 * hint, the undo slots and the repaint of the label area along the way. MouseDown takes the start
 * value, MouseMove changes the page at once, and MouseUp ends the drag, where a changed value
 * leaves one snapshot and one counted change. The first test gives each case a new document; the
 * second keeps one document throughout, so its later steps build on the value the earlier ones
 * left.
 */
#include <gtest/gtest.h>

#include "document/EtiketteTestAccess.h"
#include "model/GraphIndicator.h"
#include "model/GraphLabel.h"
#include "platform/Bitmap.h"

#include <functional>

namespace {

// The document's indicators: "RitterRand" and "RitterBreite" in the top ruler list,
// "RitterHöhe" and "RitterAbstand" in the left one.
TGraphIndicator* FindIndicator(TEtikette& doc, TGraphAtomType type)
{
    // Gives nullptr when neither list holds the type or the atom found is no TGraphIndicator, so
    // the tests assert on the result before they use it.
    for (auto* list : {&TEtiketteTestAccess::Top(doc), &TEtiketteTestAccess::Left(doc)})
        for (TGraphAtom* atom : *list)
            if (atom->GetType() == type)
                return dynamic_cast<TGraphIndicator*>(atom);
    return nullptr;
}

// The page value the snapshot (a list of clones) holds.
const TGraphLabel* SnapshotPage(const TGraphObjPtrVectType* snapshot)
{
    // Looks at the front of the list alone. A null or empty snapshot, or one that begins with
    // another type, gives nullptr, so a caller must know that the slot is filled before it reads a
    // value.
    return snapshot && !snapshot->empty() ? dynamic_cast<const TGraphLabel*>(snapshot->front()) : nullptr;
}

}  // namespace

TEST(IndicatorDrag, EachIndicatorChangesItsValueWithOneUndoStep)
{
    using Getter = std::function<double(const TGraphLabel&)>;
    const Getter left = [](const TGraphLabel& p) { return p.GetLeft(); };
    const Getter width = [](const TGraphLabel& p) { return p.GetWidth(); };
    const Getter height = [](const TGraphLabel& p) { return p.GetHeight(); };
    const Getter space = [](const TGraphLabel& p) { return p.GetSpace(); };
    // Points are view pixels and the scroll offsets are passed beside them, so the length of a
    // drag is the change of point plus scroll. A millimetre is 10 pixels at zoom 1 and 20 at zoom
    // 2. The height case goes 30 pixels up while the scroll grows by 50, a net 20 pixels down: 40
    // mm becomes 42.
    struct Case {
        const char* what;
        TGraphAtomType type;
        Getter value;
        double zoom;
        TPoint press, release;
        TPoint pressScroll, moveScroll;
        double before, after;
        const char* hint;
    };
    // A new label: 60 x 40 mm, left margin 10 mm, gap 20 mm.
    const Case cases[] = {
        {"margin 30 pixels right at zoom 1", TGraphAtomType::eXOfs, left, 1.0, {100, 12}, {130, 12}, {}, {}, 10, 13,
         "Rand: 13.00 mm"},
        {"width 20 pixels left at zoom 2", TGraphAtomType::eXSize, width, 2.0, {1400, 12}, {1380, 12}, {}, {}, 60,
         59, "Breite: 59.00 mm"},
        {"height while the view scrolls", TGraphAtomType::eYSize, height, 1.0, {12, 410}, {12, 380}, {0, 0}, {0, 50},
         40, 42, "Höhe: 42.00 mm"},
        {"gap dragged past its end", TGraphAtomType::eYOfs, space, 0.5, {12, 310}, {12, 0}, {}, {}, 20, 0,
         "Abstand:  0.00 mm"},
        {"width dragged past the margin", TGraphAtomType::eXSize, width, 1.0, {700, 12}, {-500, 12}, {}, {}, 60, 0,
         "Breite:  0.00 mm"},
    };
    // Two of the cases end at the lower limit: 310 pixels at zoom 0.5 are 62 mm and would take the
    // gap from 20 to -42 mm, and 1200 pixels at zoom 1 would take the width to -60 mm. Both stop
    // at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEtikette doc;
        TGraphIndicator* indicator = FindIndicator(doc, c.type);
        ASSERT_NE(indicator, nullptr);
        TBitmap bitmap(800, 800);
        TRect dirty;
        indicator->MouseDown(&bitmap, dirty, c.press.x, c.press.y, c.pressScroll.x, c.pressScroll.y, c.zoom, mbLeft);
        EXPECT_EQ(indicator->GetStartValue(), c.before);
        EXPECT_TRUE(doc.GetPaintInterface().HasHintText());

        indicator->MouseMove(&bitmap, dirty, c.release.x, c.release.y, c.moveScroll.x, c.moveScroll.y, c.zoom);
        EXPECT_DOUBLE_EQ(c.value(*doc.GetGraphLabel()), c.after);  // follows the mouse at once
        EXPECT_EQ(doc.GetPaintInterface().GetHintText(), QString::fromUtf8(c.hint));
        // No snapshot shows up while the button is down, so a drag of many moves still ends as a
        // single undo step.
        EXPECT_EQ(TEtiketteTestAccess::UndoSlot(doc, 0), nullptr);
        EXPECT_FALSE(TEtiketteTestAccess::RepaintMain(doc));  // the label area waits for the release

        indicator->MouseUp(&bitmap, dirty, c.release.x, c.release.y, c.moveScroll.x, c.moveScroll.y, c.zoom, mbLeft);
        EXPECT_DOUBLE_EQ(c.value(*doc.GetGraphLabel()), c.after);
        EXPECT_FALSE(doc.GetPaintInterface().HasHintText());
        EXPECT_TRUE(TEtiketteTestAccess::RepaintMain(doc));
        EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), 1);
        // One snapshot, holding the value from before the drag.
        const TGraphLabel* saved = SnapshotPage(TEtiketteTestAccess::UndoSlot(doc, 0));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(c.value(*saved), c.before);
        EXPECT_EQ(TEtiketteTestAccess::UndoSlot(doc, 1), nullptr);
        EXPECT_EQ(indicator->GetDragState(), dsIdle);
    }
}

TEST(IndicatorDrag, NoChangeNoUndo)
{
    TEtikette doc;
    TGraphIndicator* indicator = FindIndicator(doc, TGraphAtomType::eXSize);
    ASSERT_NE(indicator, nullptr);
    TBitmap bitmap(800, 30);
    TRect dirty;

    // Pressed and released without moving.
    indicator->MouseDown(&bitmap, dirty, 700, 10, 0, 0, 1.0, mbLeft);
    indicator->MouseUp(&bitmap, dirty, 700, 10, 0, 0, 1.0, mbLeft);
    EXPECT_EQ(TEtiketteTestAccess::UndoSlot(doc, 0), nullptr);
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), 0);

    // Moved away and back: the same value, no undo step.
    indicator->MouseDown(&bitmap, dirty, 700, 10, 0, 0, 1.0, mbLeft);
    indicator->MouseMove(&bitmap, dirty, 650, 10, 0, 0, 1.0);
    EXPECT_EQ(doc.GetLabelWidth(), 55.0);
    indicator->MouseMove(&bitmap, dirty, 700, 10, 0, 0, 1.0);
    indicator->MouseUp(&bitmap, dirty, 700, 10, 0, 0, 1.0, mbLeft);
    EXPECT_EQ(doc.GetLabelWidth(), 60.0);
    EXPECT_EQ(TEtiketteTestAccess::UndoSlot(doc, 0), nullptr);

    // The right button does not drag.
    indicator->MouseDown(&bitmap, dirty, 700, 10, 0, 0, 1.0, mbRight);
    // If the right button had started a drag, these 100 pixels would leave the width at 50 mm.
    indicator->MouseMove(&bitmap, dirty, 600, 10, 0, 0, 1.0);
    indicator->MouseUp(&bitmap, dirty, 600, 10, 0, 0, 1.0, mbRight);
    EXPECT_EQ(doc.GetLabelWidth(), 60.0);
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), 0);

    // Two drags: two steps, each holding the value before its own drag.
    for (const int from : {700, 690}) {
        indicator->MouseDown(&bitmap, dirty, from, 10, 0, 0, 1.0, mbLeft);
        indicator->MouseMove(&bitmap, dirty, from - 10, 10, 0, 0, 1.0);
        indicator->MouseUp(&bitmap, dirty, from - 10, 10, 0, 0, 1.0, mbLeft);
    }
    EXPECT_EQ(doc.GetLabelWidth(), 58.0);
    // Slot 0 is the newest step. The first drag takes 60 to 59 mm and the second 59 to 58, so the
    // slots hold 59 and 60.
    EXPECT_EQ(SnapshotPage(TEtiketteTestAccess::UndoSlot(doc, 0))->GetWidth(), 59.0);
    EXPECT_EQ(SnapshotPage(TEtiketteTestAccess::UndoSlot(doc, 1))->GetWidth(), 60.0);
}
