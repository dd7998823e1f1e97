/*
 * Checks that no pointer to a label object survives the object's departure, and that sizes are
 * committed at the right moment. The first tests set up the document's object pointers and a
 * half-finished move, then let undo, redo or ForgetObject take the objects away and play further
 * events over the result. The clipboard tests destroy the source document and clone its objects
 * into another one. The last tests play mouse and key gestures and watch when objects are
 * adjusted, using a logging box and a barcode whose size does not fit its data.
 */
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "document/EditFixture.h"
#include "document/ObjectClipboard.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"

#include <memory>
#include <utility>
#include <vector>

using namespace tvtest;

namespace {

// Presses, moves, keys and releases over the whole label.
std::vector<TEditEvent> Stir()
{
    std::vector<TEditEvent> events;
    // The six starting points run diagonally from (30, 40) to (680, 540), so the events hit
    // objects as well as bare label. Each round drags by (17, 9) and then presses again where the
    // drag ended.
    for (int i = 0; i < 6; ++i) {
        const int x = 30 + i * 130, y = 40 + i * 100;
        events.insert(events.end(), {Move(x, y), Key(27, x, y), Down(x, y), Move(x + 17, y + 9), Up(x + 17, y + 9),
                                     Event(TEditKind::kDoubleClick), Down(x + 17, y + 9), Up(x + 17, y + 9),
                                     Event(TEditKind::kArrow, 39), Key(1, x, y), Key(32, x, y), Key(32, x, y)});
    }
    return events;
}

}  // namespace

TEST(ForgetObject, UndoAndRedoLeaveNoPointerBehind)
{
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        TEditFixture f;
        f.services.SetLastTool(5);
        f.doc.PushUndo();
        // Undoing at once moves the fresh snapshot over to the redo stack; without this the redo
        // round would have nothing to restore.
        if (redo)
            f.doc.Undo();
        // The text edited, BIG pinned by Esc, SMALL current, INPUT filled by quick input
        // (nothing here records a snapshot, which would empty the redo stack).
        auto* text = static_cast<TGraphText*>(f.Obj("TEXT"));
        text->SetEditing(true);
        // The edit is faked by setting the text's own flag and the document's pointer together,
        // since the two describe one state.
        TEtiketteTestAccess::Edited(f.doc) = text;
        f.Play({Move(225, 185), Key(27, 225, 185)});
        ASSERT_EQ(TEtiketteTestAccess::Pinned(f.doc), f.Obj("BIG"));
        TEtiketteTestAccess::QuickInput(f.doc) = f.Obj("INPUT");
        // The button stays down here, so the undo or redo below strikes in the middle of a gesture
        // with its feedback on screen.
        f.Play({Move(240, 200), Down(240, 200), Move(260, 230)});  // a move under way

        ASSERT_TRUE(redo ? f.doc.CanRedo() : f.doc.CanUndo());
        if (redo)
            f.doc.Redo();
        else
            f.doc.Undo();
        std::string which;
        EXPECT_TRUE(PointersAreValid(f.doc, &which)) << which;
        EXPECT_EQ(TEtiketteTestAccess::Current(f.doc), nullptr);
        EXPECT_FALSE(TEtiketteTestAccess::FeedbackShown(f.doc));

        // The release belongs to a move that the restore has already ended; it must find no object
        // to act on.
        f.Play({Up(300, 300)});
        f.Play(Stir());
        EXPECT_TRUE(PointersAreValid(f.doc, &which)) << which;
        // The image built up step by step must equal a complete redraw. A frame erased twice, or
        // one never erased, would show up as a difference.
        const QByteArray closing = Pixels(f.main);
        f.doc.RedrawAll();
        EXPECT_EQ(closing, Pixels(f.main));
    }
}

TEST(ForgetObject, AnObjectLeavingEndsTheGestureThatHoldsIt)
{
    TEditFixture f;
    f.Play({Move(225, 185), Down(225, 185)});  // SMALL selected and pressed
    // Taken after the press but before any movement, so it holds no move frames. Ending the
    // gesture has to bring back exactly these pixels.
    const QByteArray pressed = Pixels(f.main);
    f.Play({Move(240, 200), Move(260, 230)});
    ASSERT_TRUE(TEtiketteTestAccess::FeedbackShown(f.doc));

    TGraphAtom* small = f.Obj("SMALL");
    // ForgetObject drops the document's references but leaves the main list to the caller, so the
    // test erases and deletes the object itself afterwards. The call has to come first, while the
    // object is still alive.
    f.doc.ForgetObject(small);
    // The frames went with the gesture; nothing points to the object any more.
    EXPECT_FALSE(TEtiketteTestAccess::FeedbackShown(f.doc));
    EXPECT_EQ(Pixels(f.main), pressed);
    EXPECT_FALSE(small->IsInSelection());
    EXPECT_TRUE(TEtiketteTestAccess::Selection(f.doc).empty());
    EXPECT_EQ(TEtiketteTestAccess::Current(f.doc), nullptr);
    // The object leaves the list and is gone; the events that follow run on.
    auto& main = TEtiketteTestAccess::Main(f.doc);
    main.erase(std::find(main.begin(), main.end(), small));
    delete small;
    f.Play({Move(280, 250), Up(280, 250)});
    EXPECT_FALSE(f.doc.CanUndo());  // the ended move committed nothing
    f.Play(Stir());
    EXPECT_TRUE(PointersAreValid(f.doc));
}

TEST(ObjectClipboard, ObjectsOutliveTheirDocument)
{
    struct Saved {
        TGraphAtomType type;
        double x, y, w, h;
        QString name;
        QString data;
    };
    TObjectClipboard clipboard;
    std::vector<Saved> saved;
    {
        // Held by a unique_ptr inside its own block, so the document is destroyed before the
        // clipboard's objects are looked at.
        auto source = std::make_unique<TEtikette>();
        TEtikette& doc = *source;
        auto place = [&doc](TGraphAtom* a, const char* name, double x, double y, double w, double h) {
            TEtiketteTestAccess::Add(doc, a);
            a->SetName(QString::fromLatin1(name));
            a->SetXPos(x);
            a->SetYPos(y);
            a->SetWidth(w);
            a->SetHeight(h);
            return a;
        };
        auto* text = new TGraphText(&doc);
        text->StoreFontName(QStringLiteral("DejaVu Sans"));
        text->StoreFontSize(4);
        text->StoreFontSizeX(4);
        text->SetData(QStringLiteral("Inhalt"));
        // The text keeps the size it already has: its width and height are read before the call
        // and written back unchanged.
        place(text, "T", 1, 2, text->GetWidth(), text->GetHeight());
        auto* barcode = new TGraphBarcode(&doc);
        barcode->SetData(QStringLiteral("12345"));
        place(barcode, "B", 3, 4, 20, 10);
        place(new TGraphBild(&doc), "G", 5, 6, 7, 8);
        auto* line = new TGraphLinie(&doc);
        line->SetVectorBeginXPosMm(1);
        line->SetVectorBeginYPosMm(1);
        line->SetVectorEndXPosMm(11);
        line->SetVectorEndYPosMm(6);
        // The line's box comes from its two end points, so it is adjusted first and place() then
        // stores the resulting position and size again.
        line->AdjustToSize(0);
        place(line, "L", line->GetXPos(), line->GetYPos(), line->GetWidth(), line->GetHeight());
        place(new TGraphKreis(&doc), "C", 7, 8, 9, 9);
        place(new TGraphRechteck(&doc), "R", 9, 10, 11, 12);
        for (int i = 0; i < doc.GetObjectCount(); ++i) {
            TGraphAtom* a = doc.GetObject(i);
            const auto* field = dynamic_cast<const TDataField*>(a);
            // The values are noted before copying. Objects that are no TDataField get an empty
            // string here, and their data is not compared later.
            saved.push_back({a->GetType(), a->GetXPos(), a->GetYPos(), a->GetWidth(), a->GetHeight(), a->GetName(),
                             field ? field->GetData() : QString()});
            // Both marks are set on purpose so that the checks below can prove that the
            // clipboard's copies do not carry them.
            a->SetInSelection(true);
            a->SetMouseOver(true);
            ASSERT_TRUE(clipboard.AddCopyOf(a));
        }
        // A cut hands the object itself over.
        auto& main = TEtiketteTestAccess::Main(doc);
        TGraphAtom* cut = main.back();
        // Taking the object out of the list ends the document's ownership. Were it still listed,
        // the document and the clipboard would both hold it when the block ends.
        main.pop_back();
        doc.ForgetObject(cut);
        clipboard.Add(cut);
        // The cut object is the rectangle placed last, so its values equal the last entry. Six
        // copies and one cut object make seven entries, in the same order as the clipboard's list.
        saved.push_back(saved.back());
    }  // the document is gone

    ASSERT_EQ(clipboard.GetObjects().size(), saved.size());
    TEtikette target;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        TGraphAtom* a = clipboard.GetObjects()[i];
        SCOPED_TRACE(a->GetName().toStdString());
        // A back pointer to the source would dangle by now, so the clipboard has to clear it for
        // copied and cut objects alike.
        EXPECT_EQ(a->GetEtikette(), nullptr);
        EXPECT_FALSE(a->IsInSelection());
        EXPECT_FALSE(a->IsMouseOver());
        // What pasting does with them.
        a->ResetState();
        a->AdjustToSize(1);
        TGraphObjPtrVectType pasted;
        TGraphAtom* copy = a->Clone(pasted, &target);
        ASSERT_NE(copy, nullptr);
        // The clone is not put into the target's main list here, so the test frees it at the end
        // of each round.
        std::unique_ptr<TGraphAtom> owned(copy);
        EXPECT_EQ(copy->GetEtikette(), &target);
        EXPECT_EQ(copy->GetType(), saved[i].type);
        EXPECT_EQ(copy->GetName(), saved[i].name);
        EXPECT_DOUBLE_EQ(copy->GetXPos(), saved[i].x);
        EXPECT_DOUBLE_EQ(copy->GetYPos(), saved[i].y);
        EXPECT_DOUBLE_EQ(copy->GetWidth(), saved[i].w);
        EXPECT_DOUBLE_EQ(copy->GetHeight(), saved[i].h);
        if (const auto* field = dynamic_cast<const TDataField*>(copy)) {
            EXPECT_EQ(field->GetData(), saved[i].data);
        }
    }
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasObjects());
}

TEST(ObjectClipboard, TheProgramsClipboard)
{
    // This clipboard is shared by the whole process, so objects left by an earlier test must go
    // before the first check.
    ClearObjectClipboard();
    EXPECT_FALSE(HasClipboardObjects());
    {
        TEtikette doc;
        auto* box = new TGraphRechteck(&doc);
        // The box never enters the document's list. From here on the clipboard holds it, which is
        // why it outlasts the document's block.
        AddToObjectClipboard(box);
        EXPECT_EQ(box->GetEtikette(), nullptr);
    }
    EXPECT_TRUE(HasClipboardObjects());
    EXPECT_EQ(GetObjectClipboard().size(), 1u);
    ClearObjectClipboard();
    EXPECT_TRUE(GetObjectClipboard().empty());
}

namespace {

// A box that notes every adjustment with the document's change count at that moment.
class TAdjustSpy : public TGraphRechteck {
public:
    TAdjustSpy(TEtikette* doc, std::vector<std::pair<int, int>>* log) : TGraphRechteck(doc), m_doc(doc), m_log(log) {}
    void AdjustToSize(std::uint8_t kind) override
    {
        // Logged before the base class runs, so the entry shows the change count as the adjustment
        // begins.
        m_log->emplace_back(kind, TEtiketteTestAccess::ChangeCount(*m_doc));
        TGraphRechteck::AdjustToSize(kind);
    }

private:
    // Both pointers are borrowed: the document and the log have to be alive whenever the box is
    // adjusted.
    TEtikette* m_doc;
    std::vector<std::pair<int, int>>* m_log;
};

}  // namespace

TEST(SelectionAdjustment, SizesAreCommittedOnlyAfterASnapshotOfARealChange)
{
    struct Case {
        const char* what;
        std::vector<TEditEvent> events;
        bool commits;  // an adjustment of kind 1 follows
    };
    // All cases start by pressing inside the spy box except Ctrl+A, which selects from the
    // keyboard. Moving to (760, 640) and back to (735, 625) leaves no net change and so must
    // commit nothing. The resize first selects the box, then grabs its corner grip at (757, 667).
    const Case cases[] = {
        {"a click", {Move(735, 625), Down(735, 625), Up(735, 625)}, false},
        {"a second click", {Move(735, 625), Down(735, 625), Up(735, 625), Down(735, 625), Up(735, 625)}, false},
        {"moved away and back", {Move(735, 625), Down(735, 625), Move(760, 640), Move(735, 625), Up(735, 625)},
         false},
        {"Ctrl+A", {Key(1, 880, 680)}, false},
        {"a drag", {Move(735, 625), Down(735, 625), Move(760, 640), Up(760, 640)}, true},
        {"a key move", {Move(735, 625), Down(735, 625), Up(735, 625), Event(TEditKind::kArrow, 37)}, true},
        {"a corner resize", {Move(735, 625), Down(735, 625), Up(735, 625), Move(757, 667), Down(757, 667),
                             Move(790, 680), Up(790, 680)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEditFixture f;
        std::vector<std::pair<int, int>> log;
        // (70, 60) mm, 5 x 5: pixels (700, 610)..(750, 660); its bottom right grip at (753..761, 663..671).
        auto* spy = TEtiketteTestAccess::Add(f.doc, new TAdjustSpy(&f.doc, &log));
        spy->SetXPos(70);
        spy->SetYPos(60);
        spy->SetWidth(5);
        spy->SetHeight(5);
        f.Play(c.events);
        int commits = 0;
        for (const auto& [kind, changeCount] : log) {
            // Adjustments of other kinds may happen at any time, even on a plain click, so they
            // are left out of the count.
            if (kind != 1)
                continue;
            ++commits;
            // A new document's count rises when a change is recorded. A zero here would mean the
            // new size was stored first, and undo would then bring back the wrong state.
            EXPECT_GT(changeCount, 0) << "committed before its snapshot";
        }
        // Whether a commit happened is what matters; one gesture may adjust the box more than
        // once.
        EXPECT_EQ(commits > 0, c.commits);
        EXPECT_EQ(f.doc.CanUndo(), c.commits);
    }
}

TEST(SelectionAdjustment, ABarcodeKeepsItsModuleWidthAndRatioWhileSelectedAndMoved)
{
    TEditFixture f;
    // A box that disagrees with what the data and module width would make.
    auto* barcode = TEtiketteTestAccess::Add(f.doc, new TGraphBarcode(&f.doc));
    barcode->SetBarcodeType(BarcodeTypeFromName(QStringLiteral("Code 128")));
    barcode->SetData(QStringLiteral("4711"));
    barcode->SetModuleWidth(4);
    barcode->SetPrintRatio(2.5);
    barcode->SetXPos(70);
    barcode->SetYPos(60);
    barcode->SetWidth(7);
    barcode->SetHeight(3);
    f.PaintAll();
    const std::vector<TEditEvent> gestures = {
        Move(735, 625), Down(735, 625), Up(735, 625),                      // click
        Down(735, 625), Up(735, 625), Move(880, 680), Down(880, 680), Up(880, 680),  // press-release, edit ended
        Key(1, 880, 680),                                                 // Ctrl+A
        Move(735, 625), Down(735, 625), Move(760, 640), Up(760, 640),     // drag
        Event(TEditKind::kArrow, 37),                                     // key move
    };
    for (const TEditEvent& e : gestures) {
        f.Play({e});
        // The barcode was added last, so it is looked up as the last object, anew after each event
        // instead of through the earlier pointer. Checking after single events shows which one
        // changed the values.
        auto* now = static_cast<TGraphBarcode*>(f.doc.GetObject(f.doc.GetObjectCount() - 1));
        ASSERT_EQ(now->GetType(), TGraphAtomType::eBarcode);
        EXPECT_EQ(now->GetModuleWidth(), 4);
        EXPECT_EQ(now->GetPrintRatio(), 2.5);
    }
    // Proves that the gestures really changed the label; otherwise the unchanged module width and
    // ratio would say nothing.
    EXPECT_TRUE(f.doc.CanUndo());
}
