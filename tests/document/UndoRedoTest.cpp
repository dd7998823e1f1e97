/*
 * Exercises the undo and redo history of a label document. PushUndo stores a snapshot of the
 * layout before an edit, and Undo and Redo swap the current layout with a stored one. A change
 * counter moves along with them; compared with its value at the last save, it decides whether the
 * document is modified and the caption carries a star. The tests also cover what a restore resets,
 * a snapshot that throws, and titles with and without a window.
 */
#include <gtest/gtest.h>

#include "document/ViewFixture.h"
#include "model/GraphLabel.h"
#include "model/GraphRechteck.h"

#include <new>

using tvtest::TViewFixture;

namespace {

// A change of the layout as the editing code makes it: snapshot first, then the box
// moves and the page grows.
void Change(TEtikette& doc, double x)
{
    // Taken after the edit, the snapshot would already hold the new state and an undo would show
    // no difference.
    doc.PushUndo();
    doc.GetObject(0)->SetXPos(x);
    // The width is tied to x, for example 61 at x 11, so a step that restored the box but not the
    // page would be noticed.
    doc.SetLabelWidth(50 + x);
}

// An object whose copy cannot be made.
class TUncopyable : public TGraphAtom {
public:
    using TGraphAtom::TGraphAtom;
    // Throwing here makes PushUndo fail while it is copying the layout.
    TGraphAtom* Clone(TGraphObjPtrVectType&, TLabelContext*) override { throw std::bad_alloc(); }
};

}  // namespace

TEST(UndoRedo, TenStepsBackAndForth)
{
    TViewFixture f;
    auto* box = TEtiketteTestAccess::Add(f.doc, new TGraphRechteck(&f.doc));
    box->SetType(TGraphAtomType::eBox);
    EXPECT_FALSE(f.doc.CanUndo());

    enum Op { kChange, kUndo, kRedo, kSave };
    struct Step {
        const char* what;
        Op op;
        int times;
        double x;      // the box's position afterwards (the page is 50 mm wider)
        int count;     // change counter
        int undo, redo;
        bool modified;
    };
    // Each step continues from the one before. Snapshot n holds the state before change n, so of
    // eleven the one with the untouched layout is dropped and those with x 1 to 10 remain. Ten
    // undos therefore end at x 1 with the counter at 11 - 10 = 1, and the untouched layout is out
    // of reach. The save happens at counter 2, so the document is unmodified whenever undo or redo
    // returns to 2.
    const Step steps[] = {
        {"eleven changes: the first snapshot is dropped", kChange, 11, 11, 11, 10, 0, true},
        {"ten undos give the state after the first change", kUndo, 10, 1, 1, 0, 10, true},
        {"one undo more does nothing", kUndo, 1, 1, 1, 0, 10, true},
        {"redo", kRedo, 1, 2, 2, 1, 9, true},
        {"saved", kSave, 1, 2, 2, 1, 9, false},
        {"undo after the save", kUndo, 1, 1, 1, 0, 10, true},
        {"redo to the saved state", kRedo, 1, 2, 2, 1, 9, false},
        {"a new change empties redo", kChange, 1, 20, 3, 2, 0, true},
        {"undo it", kUndo, 1, 2, 2, 1, 1, false},
        {"redo it", kRedo, 1, 20, 3, 2, 0, true},
        {"one redo more does nothing", kRedo, 1, 20, 3, 2, 0, true},
    };
    int next = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i < s.times; ++i) {
            switch (s.op) {
            // A single change takes its position from the step, here 20; the run of eleven takes 1
            // to 11 from next.
            case kChange: Change(f.doc, s.op == kChange && s.times == 1 ? s.x : next++); break;
            case kUndo: f.doc.Undo(); break;
            case kRedo: f.doc.Redo(); break;
            case kSave:
                // Stands in for a save: the current counter becomes the saved one, then the
                // caption is refreshed to lose its star.
                TEtiketteTestAccess::SetSavedChangeCount(f.doc, TEtiketteTestAccess::ChangeCount(f.doc));
                f.doc.UpdateCaption();
                break;
            }
            // The limit of ten covers both stacks together and is checked after every operation,
            // not just at the end of a step.
            EXPECT_LE(TEtiketteTestAccess::UndoCount(f.doc) + TEtiketteTestAccess::RedoCount(f.doc), 10);
        }
        ASSERT_EQ(f.doc.GetObjectCount(), 1);
        // The box is fetched from the document again because a restore can bring in a different
        // instance than the one first added.
        EXPECT_EQ(f.doc.GetObject(0)->GetXPos(), s.x);
        EXPECT_EQ(f.doc.GetLabelWidth(), 50 + s.x);  // the page is undone with the objects
        EXPECT_EQ(TEtiketteTestAccess::ChangeCount(f.doc), s.count);
        EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), s.undo);
        EXPECT_EQ(TEtiketteTestAccess::RedoCount(f.doc), s.redo);
        EXPECT_EQ(f.doc.CanUndo(), s.undo > 0);
        EXPECT_EQ(f.doc.CanRedo(), s.redo > 0);
        EXPECT_EQ(f.doc.IsModified(), s.modified);
        EXPECT_EQ(f.window.caption, s.modified ? QStringLiteral("Label1*") : QStringLiteral("Label1"));
        EXPECT_EQ(f.doc.GetTitle(), QStringLiteral("Label1"));
    }
}

TEST(UndoRedo, RestoringForgetsSelectionAndCurrentObjects)
{
    TViewFixture f;
    auto* box = TEtiketteTestAccess::Add(f.doc, new TGraphRechteck(&f.doc));
    box->SetType(TGraphAtomType::eBox);
    // The snapshot is taken while sync mark and border are off, and both are switched on
    // afterwards. Undo must therefore report 0 for both actions and redo 1.
    f.doc.PushUndo();
    f.doc.SetSyncMarkPrintable(true);
    f.doc.SetLabelShowBorder(true);
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "undo" : "redo");
        TGraphAtom* current = f.doc.GetObject(0);
        TEtiketteTestAccess::Select(f.doc, {current});
        current->SetMouseOver(true);
        // These pointers all refer to an object that the restore takes out of the layout; any that
        // was kept would point outside the current document content.
        TEtiketteTestAccess::Current(f.doc) = current;
        TEtiketteTestAccess::Pinned(f.doc) = current;
        TEtiketteTestAccess::Edited(f.doc) = current;
        TEtiketteTestAccess::QuickInput(f.doc) = current;
        f.services.ClearCalls();
        // Leaves a repaint pending, so finding the flag down afterwards proves that the restore
        // painted.
        f.doc.InvalidateMain();

        if (step == 0)
            f.doc.Undo();
        else
            f.doc.Redo();

        EXPECT_TRUE(TEtiketteTestAccess::Selection(f.doc).empty());
        EXPECT_EQ(TEtiketteTestAccess::Current(f.doc), nullptr);
        EXPECT_EQ(TEtiketteTestAccess::Pinned(f.doc), nullptr);
        EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), nullptr);
        EXPECT_EQ(TEtiketteTestAccess::QuickInput(f.doc), nullptr);
        // The restored objects carry no selection or mouse state.
        EXPECT_FALSE(f.doc.GetObject(0)->IsInSelection());
        EXPECT_FALSE(f.doc.GetObject(0)->IsMouseOver());
        EXPECT_FALSE(TEtiketteTestAccess::RepaintMain(f.doc));  // repainted
        // The sync-mark and border actions follow the restored label.
        const QString on = step == 0 ? QStringLiteral("0") : QStringLiteral("1");
        const QStringList expected = {QStringLiteral("SetToolSyncChecked ") + on,
                                      QStringLiteral("SetToolBorderChecked ") + on};
        // The shared prefix catches both actions, so this checks their order and that each is set
        // just once.
        EXPECT_EQ(f.services.Calls(QStringLiteral("SetTool")), expected);
        EXPECT_TRUE(f.services.Calls().contains(QStringLiteral("ClearPropertyInfo")));
        EXPECT_EQ(f.doc.GetSyncMarkPrintable(), step == 1);
        EXPECT_EQ(f.doc.GetShowBorder(), step == 1);
    }
}

TEST(UndoRedo, ASnapshotThatCannotBeMadeChangesNothing)
{
    TViewFixture f;
    f.doc.PushUndo();
    f.doc.PushUndo();
    // Two snapshots and one undo leave one entry on each stack and the counter at 2 - 1 = 1.
    f.doc.Undo();
    // The slot addresses are remembered because equal counts alone would not reveal a snapshot
    // that had been replaced or shifted.
    const TGraphObjPtrVectType* undo0 = TEtiketteTestAccess::UndoSlot(f.doc, 0);
    const TGraphObjPtrVectType* redo0 = TEtiketteTestAccess::RedoSlot(f.doc, 0);
    // Added without a snapshot, so the object exists in the current layout but in neither stored
    // one.
    TEtiketteTestAccess::Add(f.doc, new TUncopyable(&f.doc))->SetType(TGraphAtomType::eBox);

    EXPECT_THROW(f.doc.PushUndo(), std::bad_alloc);
    EXPECT_EQ(TEtiketteTestAccess::UndoSlot(f.doc, 0), undo0);
    EXPECT_EQ(TEtiketteTestAccess::RedoSlot(f.doc, 0), redo0);
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 1);
    EXPECT_EQ(TEtiketteTestAccess::RedoCount(f.doc), 1);
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(f.doc), 1);

    // Undo and redo hand objects over without copying them, so they still work.
    f.doc.Undo();
    // The stored layout dates from before the object was added, so it is empty. The redo below
    // brings the uncopyable object back, which would throw if a copy were needed.
    EXPECT_EQ(f.doc.GetObjectCount(), 0);
    f.doc.Redo();
    ASSERT_EQ(f.doc.GetObjectCount(), 1);
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(f.doc), 1);
}

TEST(UndoRedo, CaptionWithoutWindowOrStar)
{
    TEtikette alone;
    alone.PushUndo();  // no window: nothing to update
    EXPECT_TRUE(alone.IsModified());
    EXPECT_EQ(alone.GetTitle(), QString());

    TViewFixture f;
    f.window.caption = QStringLiteral("A**");
    EXPECT_EQ(f.doc.GetTitle(), QStringLiteral("A*"));  // only one trailing star goes
    // An empty caption has no last character to test for a star and gives an empty title.
    f.window.caption = QString();
    EXPECT_EQ(f.doc.GetTitle(), QString());
}
