// The selection commands on the editing label: the ten tests over a table of
// selections, the object clipboard within and across documents, delete, the ten
// alignments, the properties and group dialogs, locking, and no pointer left to an
// object that went.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/MessageCapture.h"
#include "core/ZwEinstellungen.h"
#include "document/DialogStandIns.h"
#include "document/EditFixture.h"
#include "document/ObjectClipboard.h"
#include "model/GraphLabel.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "platform/Types.h"

#include <functional>
#include <memory>

namespace {

using tvtest::Down;
using tvtest::Key;
using tvtest::Move;
using tvtest::TEditFixture;
using tvtest::TObjectDialogStandIns;
using tvtest::Up;

// The program's clipboard outlives every document: each test starts with it empty.
class SelectionCommands : public ::testing::Test {
protected:
    SelectionCommands() { ClearObjectClipboard(); }
    // Runs after the test body, when the labels created there are already gone. Whatever is still
    // on the clipboard is therefore released without its label.
    ~SelectionCommands() override { ClearObjectClipboard(); }
};

// Keeps the order of the list, so comparing the names also checks the order of the objects.
QStringList Names(const TGraphObjPtrVectType& list)
{
    QStringList names;
    for (const TGraphAtom* atom : list)
        names << atom->GetName();
    return names;
}

TGraphBarcode* AddBarcode(TEtikette& doc, const char* name, double x, double y)
{
    // A box that disagrees with what the data and module width would make.
    auto* barcode = TEtiketteTestAccess::Add(doc, new TGraphBarcode(&doc));
    barcode->SetName(QLatin1String(name));
    barcode->SetBarcodeType(BarcodeTypeFromName(QStringLiteral("Code 128")));
    barcode->SetData(QStringLiteral("4711"));
    barcode->SetModuleWidth(4);
    barcode->SetPrintRatio(2.5);
    barcode->SetXPos(x);
    barcode->SetYPos(y);
    // The box is set last, after data, module width and ratio, so that none of those calls can
    // replace it. If a command refits the barcode later, the width is no longer 7 and the tests
    // notice.
    barcode->SetWidth(7);
    barcode->SetHeight(3);
    return barcode;
}

}  // namespace

TEST_F(SelectionCommands, TestsOverSelectionsToolsAndModes)
{
    struct Case {
        const char* name;
        std::vector<const char*> selected;  // "SYNC" for the sync mark
        const char* current;                // null for none
        int tool;
        bool printModule;
        const char* locked;  // an object locked after it was selected
        // cut copy delete paste align alignToLabel properties group lock unlock
        const char* expected;
    };
    // Each digit answers one test in the order given above. 1111011010 for one current box reads:
    // cut, copy, delete and paste yes, align no because that takes two objects, align to label
    // yes, properties yes, group no, lock yes, unlock no. The fourth digit is 1 in every row,
    // although the test has put nothing on the clipboard.
    const Case cases[] = {
        {"nothing", {}, nullptr, 0, false, nullptr, "0001001000"},
        {"sync mark alone", {"SYNC"}, "SYNC", 0, false, nullptr, "0001001000"},
        {"one box, current", {"BIG"}, "BIG", 0, false, nullptr, "1111011010"},
        {"one box, current another", {"BIG"}, "SMALL", 0, false, nullptr, "1111011010"},
        {"one box, current locked", {"BIG"}, "LOCKED", 0, false, nullptr, "1111010001"},
        {"nothing, current locked", {}, "LOCKED", 0, false, nullptr, "0001000001"},
        {"texts, current inside", {"TEXT", "INPUT"}, "TEXT", 0, false, nullptr, "1111110100"},
        {"texts, current outside", {"TEXT", "INPUT"}, "BIG", 0, false, nullptr, "1111110000"},
        {"texts, no current", {"TEXT", "INPUT"}, nullptr, 0, false, nullptr, "1111110000"},
        {"texts, one locked", {"TEXT", "INPUT"}, "TEXT", 0, false, "INPUT", "1111110000"},
        {"mixed, current a text", {"BIG", "TEXT"}, "TEXT", 0, false, nullptr, "1111110000"},
        {"texts, box tool", {"TEXT", "INPUT"}, "TEXT", 5, false, nullptr, "1111110000"},
        {"one box, box tool", {"BIG"}, "BIG", 5, false, nullptr, "1111010000"},
        {"texts, print module", {"TEXT", "INPUT"}, "TEXT", 0, true, nullptr, "1111110000"},
        {"one box, print module", {"BIG"}, "BIG", 0, true, nullptr, "1111010000"},
        {"nothing, print module, current sync mark", {}, "SYNC", 0, true, nullptr, "0001001000"},
        {"nothing, print module, no current", {}, nullptr, 0, true, nullptr, "0001001000"},
    };
    for (const auto& c : cases) {
        TEditFixture f;
        // The sync mark is fetched by its place in the main list, index 2, and the other objects
        // by name.
        const auto obj = [&f](const char* name) {
            return QLatin1String(name) == QLatin1String("SYNC") ? TEtiketteTestAccess::Main(f.doc)[2] : f.Obj(name);
        };
        // Objects are selected one at a time, and each call adds to the selection. The rows with
        // two names count on that, because align and group need more than one object.
        for (const char* name : c.selected)
            TEtiketteTestAccess::Select(f.doc, {obj(name)});
        if (c.locked)
            obj(c.locked)->SetLocked(true);
        // Written directly and after the selecting, so the row alone decides what is current. The
        // table needs combinations such as a current object outside the selection.
        TEtiketteTestAccess::Current(f.doc) = c.current ? obj(c.current) : nullptr;
        f.services.SetTool(c.tool);
        f.services.GetEinstellungen()->SetDruckModul(c.printModule);
        // All ten tests are called through a const reference, so asking whether a command is
        // possible cannot require a label that may be changed.
        const TEtikette& d = f.doc;
        std::string got;
        // The elements of a braced list are evaluated from left to right, so the digits come out
        // in the order of the expected string.
        for (const bool b : {d.CanCut(), d.CanCopy(), d.CanDelete(), d.CanPaste(), d.CanAlign(), d.CanAlignToLabel(),
                             d.CanShowProperties(), d.CanShowGroupProperties(), d.CanLockObject(), d.CanUnlockObject()})
            got += b ? '1' : '0';
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(SelectionCommands, CommandsWhoseTestFailsDoNothing)
{
    TEditFixture f;
    TGraphAtom* sync = TEtiketteTestAccess::Main(f.doc)[2];
    // The sync mark can be selected, yet cut, copy and delete refuse it. The commands are called
    // directly here, without asking their tests first, so each has to refuse by itself and must do
    // so before it records an undo step.
    f.doc.Select(sync);
    const int objects = f.doc.GetObjectCount();
    f.doc.Cut();
    f.doc.Copy();
    f.doc.DeleteSelection();
    EXPECT_EQ(TEtiketteTestAccess::Main(f.doc)[2], sync);
    EXPECT_EQ(f.doc.GetObjectCount(), objects);
    EXPECT_FALSE(HasClipboardObjects());
    EXPECT_FALSE(f.doc.CanUndo());

    // Locking needs a current user object.
    TEtiketteTestAccess::Current(f.doc) = sync;
    f.doc.LockObject();
    EXPECT_FALSE(sync->GetLocked());
}

TEST_F(SelectionCommands, CutCopyPasteAndDelete)
{
    TEditFixture f;
    TGraphAtom* big = f.Obj("BIG");
    TGraphAtom* small = f.Obj("SMALL");
    // SMALL is selected before BIG, and this order is followed through the clipboard, the pasted
    // selection and the default names below.
    TEtiketteTestAccess::Select(f.doc, {small, big});
    TEtiketteTestAccess::Current(f.doc) = big;
    f.doc.Cut();
    EXPECT_EQ(f.Obj("BIG"), nullptr);
    EXPECT_EQ(f.Obj("SMALL"), nullptr);
    // The objects themselves, in selection order, detached from the label.
    EXPECT_EQ(GetObjectClipboard(), (TGraphObjPtrVectType{small, big}));
    // The pointer may still be used after the cut because the object was handed to the clipboard
    // and not deleted.
    EXPECT_EQ(big->GetEtikette(), nullptr);
    EXPECT_FALSE(big->IsInSelection());
    EXPECT_TRUE(f.Selected().isEmpty());
    EXPECT_EQ(TEtiketteTestAccess::Current(f.doc), nullptr);
    // Two objects went, but the cut is a single undo step.
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 1);

    // Paste twice: 2 and 4 mm right of and below where they were, names kept and then
    // replaced, the pasted ones selected.
    f.doc.Paste();
    // The cut freed both names, so the first paste can use them again.
    EXPECT_EQ(f.Selected(), (QStringList{QStringLiteral("SMALL"), QStringLiteral("BIG")}));
    EXPECT_NEAR(f.Obj("BIG")->GetXPos(), 12, 1e-9);
    EXPECT_NEAR(f.Obj("BIG")->GetYPos(), 12, 1e-9);
    // Now BIG and SMALL are taken by the first paste, so both copies get default names in
    // clipboard order: SMALL becomes BOX 0001 and BIG becomes BOX 0002.
    f.doc.Paste();
    EXPECT_EQ(f.Selected(), (QStringList{QStringLiteral("BOX 0001"), QStringLiteral("BOX 0002")}));
    // The offset grows with each paste and is counted from the place of the cut object. BIG stood
    // at 10, so its copies lie at 12 and 14.
    EXPECT_NEAR(f.Obj("BOX 0002")->GetXPos(), 14, 1e-9);
    EXPECT_NEAR(f.Obj("BOX 0001")->GetYPos(), 19, 1e-9);
    // Six objects at first, four after the cut, and two more with each of the two pastes.
    EXPECT_EQ(f.doc.GetObjectCount(), 8);
    // Each pasted copy belongs to the label; the clipboard keeps its own.
    for (TGraphAtom* atom : TEtiketteTestAccess::Selection(f.doc))
        EXPECT_EQ(atom->GetEtikette(), &f.doc);
    EXPECT_EQ(GetObjectClipboard().size(), 2u);

    // Copy after a cut empties the clipboard first; copies leave the label as it is.
    f.doc.Copy();
    EXPECT_EQ(Names(GetObjectClipboard()), (QStringList{QStringLiteral("BOX 0001"), QStringLiteral("BOX 0002")}));
    // Unlike a cut, a copy puts new objects on the clipboard. They bear the same names as the
    // originals, but they are other objects and belong to no label.
    EXPECT_NE(GetObjectClipboard()[0], f.Obj("BOX 0001"));
    EXPECT_EQ(GetObjectClipboard()[0]->GetEtikette(), nullptr);
    // One step for the cut and one for each paste; copying adds none.
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 3);

    f.doc.DeleteSelection();
    EXPECT_EQ(f.Obj("BOX 0001"), nullptr);
    EXPECT_EQ(f.doc.GetObjectCount(), 6);
    EXPECT_TRUE(f.Selected().isEmpty());
    EXPECT_TRUE(tvtest::PointersAreValid(f.doc));
    // One undo brings back both deleted objects, from six to eight.
    f.doc.Undo();
    EXPECT_EQ(f.doc.GetObjectCount(), 8);
}

TEST_F(SelectionCommands, LockedObjectIsPastedLockedAndUnselected)
{
    TEditFixture f;
    TGraphAtom* big = f.Obj("BIG");
    f.doc.Select(big);
    // Locking acts on the current object and not on the selection, so selecting alone would not be
    // enough.
    TEtiketteTestAccess::Current(f.doc) = big;
    f.doc.LockObject();
    ASSERT_TRUE(big->GetLocked());
    // Locking records no step and does not count as a change.
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_FALSE(f.doc.CanUndo());
    // A lock does not prevent cutting: the object is still selected and leaves the label like any
    // other.
    f.doc.Cut();
    f.doc.Paste();
    ASSERT_NE(f.Obj("BIG"), nullptr);
    EXPECT_TRUE(f.Obj("BIG")->GetLocked());
    EXPECT_TRUE(f.Selected().isEmpty());

    // The pasted object is not selected, so it is made current by hand. Unlocking needs nothing
    // more than that.
    TEtiketteTestAccess::Current(f.doc) = f.Obj("BIG");
    f.doc.UnlockObject();
    EXPECT_FALSE(f.Obj("BIG")->GetLocked());
}

TEST_F(SelectionCommands, PasteIntoAnotherLabelAfterTheFirstIsGone)
{
    // Held by a pointer so that the first label can be destroyed in the middle of the test while
    // the clipboard lives on.
    auto first = std::make_unique<TEditFixture>();
    TGraphAtom* text = first->Obj("TEXT");
    TGraphAtom* big = first->Obj("BIG");
    TEtiketteTestAccess::Select(first->doc, {text, big});
    first->doc.Copy();
    // The cut replaces what the copy had put on the clipboard. Were it added instead, four objects
    // would be pasted below and not two.
    first->doc.Cut();
    // The cut objects must survive this. If the label still owned them, or they still referred to
    // it, the paste would work on freed memory.
    first.reset();

    TEditFixture second;
    second.doc.Paste();
    // The names clash with the second label's own objects: default names, no message.
    EXPECT_EQ(second.Selected(), (QStringList{QStringLiteral("TXT 0001"), QStringLiteral("BOX 0001")}));
    for (TGraphAtom* atom : TEtiketteTestAccess::Selection(second.doc))
        EXPECT_EQ(atom->GetEtikette(), &second.doc);
    // TEXT stood at 55 in the first label. The offset of 2 mm applies in another label too.
    EXPECT_NEAR(second.Obj("TXT 0001")->GetXPos(), 57, 1e-9);
    EXPECT_TRUE(tvtest::PointersAreValid(second.doc));
    // Painting makes the pasted objects work with their new label, which would show a reference
    // left over from the old one.
    second.PaintAll();
}

TEST_F(SelectionCommands, BarcodeKeepsModuleWidthAndRatioWhenPastedOrAligned)
{
    TEditFixture f;
    TGraphBarcode* barcode = AddBarcode(f.doc, "BC", 70, 50);
    f.doc.Select(barcode);
    f.doc.Copy();
    f.doc.Paste();
    // The original BC is still on the label, so the copy bears the first free default name for
    // barcodes.
    auto* pasted = dynamic_cast<TGraphBarcode*>(f.Obj("BAR 0001"));
    ASSERT_NE(pasted, nullptr);
    for (TGraphBarcode* b : {barcode, pasted}) {
        EXPECT_EQ(b->GetModuleWidth(), 4);
        EXPECT_EQ(b->GetPrintRatio(), 2.5);
        EXPECT_EQ(b->GetWidth(), 7);
    }
    // Adds BIG to the selection that the paste left, so two objects are aligned and the pasted
    // barcode, selected first, is the reference.
    TEtiketteTestAccess::Select(f.doc, {f.Obj("BIG")});
    // Runs through all ten modes, including 7 to 9, which move the reference as well. Moving a
    // barcode must not fit its box again.
    for (int mode = 0; mode < 10; ++mode) {
        f.doc.Align(mode);
        EXPECT_EQ(pasted->GetModuleWidth(), 4) << mode;
        EXPECT_EQ(pasted->GetPrintRatio(), 2.5) << mode;
        EXPECT_EQ(pasted->GetWidth(), 7) << mode;
    }
}

TEST_F(SelectionCommands, AlignModesOnAnEightyBySixtyLabel)
{
    // Modes 0 to 6 move the other object to the reference: left 5, right 5 + 10 - 4 = 11, top 4,
    // bottom 4 + 8 - 2 = 10, centre across 5 + 5 - 2 = 8, centre down 4 + 4 - 1 = 7, and 6 does
    // both centres.
    struct Case {
        int mode;
        double x, y;       // of the second object
        // Modes 7 to 9 centre each object on the label. Across, the other goes to (80 - 4) / 2 =
        // 38 and the reference to (80 - 10) / 2 = 35; down, they go to 29 and 26. Mode 7 does both
        // directions, 8 only across, 9 only down.
        double refX, refY;  // of the reference (moves only towards the label's centre)
    };
    // Reference: a 10 x 8 mm box at (5, 4); the other: 4 x 2 mm at (30, 40).
    const Case cases[] = {
        {0, 5, 40, 5, 4},   {1, 11, 40, 5, 4},  {2, 30, 4, 5, 4},   {3, 30, 10, 5, 4},    {4, 8, 40, 5, 4},
        {5, 30, 7, 5, 4},   {6, 8, 7, 5, 4},    {7, 38, 29, 35, 26}, {8, 38, 40, 35, 4}, {9, 30, 29, 5, 26},
        {10, 30, 40, 5, 4},  // not a mode: only the step and the repaint
    };
    for (const auto& c : cases) {
        TEditFixture f;
        TGraphRechteck* reference = f.AddBox("REF", 5, 4, 10, 8);
        TGraphRechteck* other = f.AddBox("OTHER", 30, 40, 4, 2);
        // The object selected first is the reference, so the order of these two calls decides
        // which one the other follows.
        f.doc.Select(reference);
        f.doc.Select(other);
        // Selecting may itself ask for a repaint. Clearing here makes sure that the mark found
        // below was set by the alignment.
        f.ClearDirty();
        f.doc.Align(c.mode);
        EXPECT_NEAR(other->GetXPos(), c.x, 1e-9) << c.mode;
        EXPECT_NEAR(other->GetYPos(), c.y, 1e-9) << c.mode;
        EXPECT_NEAR(reference->GetXPos(), c.refX, 1e-9) << c.mode;
        EXPECT_NEAR(reference->GetYPos(), c.refY, 1e-9) << c.mode;
        EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 1) << c.mode;
        EXPECT_TRUE(f.doc.GetPaintInterface().IsMainDirty()) << c.mode;
        // Still selected, and shown so.
        EXPECT_EQ(f.Selected(), (QStringList{QStringLiteral("REF"), QStringLiteral("OTHER")})) << c.mode;
        EXPECT_TRUE(other->IsInSelection()) << c.mode;
        // The object is then looked up by name, so the check does not depend on the old pointer
        // outliving the undo.
        f.doc.Undo();
        EXPECT_NEAR(f.Obj("OTHER")->GetXPos(), 30, 1e-9) << c.mode;
    }
}

TEST_F(SelectionCommands, AlignWithoutSelectionIsAnInternalError)
{
    TEditFixture f;
    // Caught by hand because the text matters too: it has to contain the condition that was not
    // met.
    try {
        f.doc.Align(0);
        FAIL() << "no error";
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("m_aSelObjectVect.size() >= 1"), std::string::npos) << e.what();
    }
    // The condition is checked before the undo step is recorded, so the failed call leaves nothing
    // to undo.
    EXPECT_FALSE(f.doc.CanUndo());
}

TEST_F(SelectionCommands, PropertiesRenameFollowsIntoStartValuesAndCountSources)
{
    TEditFixture f;
    TObjectDialogStandIns dialogs(mrOk);
    tvtest::TMessageCapture messages;
    TGraphAtom* input = f.Obj("INPUT");
    // The name INPUT is now stored in two places outside the object: as the first row of the start
    // values and as the source for the number of labels. Both have to follow a rename.
    f.doc.GetStartwert().AddZeile(QStringLiteral("INPUT"), 1, 1, false, input);
    f.doc.GetGraphLabel()->SetNumLabelsField(QStringLiteral("INPUT"));
    f.doc.GetGraphLabel()->SetCopyLabelsField(QStringLiteral("SERIAL"));
    TEtiketteTestAccess::Current(f.doc) = input;

    // Stands for what the user enters before pressing OK, here a new name.
    dialogs.onOk = [](TGraphAtom* atom) { atom->SetName(QStringLiteral("Name")); };
    f.doc.ShowProperties();
    EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("Text -1")});
    EXPECT_EQ(input->GetName(), QStringLiteral("Name"));
    EXPECT_EQ(f.doc.GetStartwert().FindZeile(QStringLiteral("Name")), 0);
    EXPECT_EQ(f.doc.GetGraphLabel()->GetNumLabelsField(), QStringLiteral("Name"));
    // Only references to the old name follow. This one names another object and must stay.
    EXPECT_EQ(f.doc.GetGraphLabel()->GetCopyLabelsField(), QStringLiteral("SERIAL"));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 1);

    // A name that another object bears: the edited one gets a default name, reported once,
    // and the rename follows to that name.
    dialogs.onOk = [](TGraphAtom* atom) { atom->SetName(QStringLiteral("serial")); };
    // The name typed, serial, differs from SERIAL only in case and still counts as taken.
    f.doc.ShowProperties();
    EXPECT_EQ(input->GetName(), QStringLiteral("TXT 0001"));
    EXPECT_EQ(f.Obj("SERIAL")->GetName(), QStringLiteral("SERIAL"));
    ASSERT_EQ(messages.texts.size(), 1);
    // Each renamed object makes one "- " entry in the message, so a single entry means that the
    // clash was reported once.
    EXPECT_EQ(messages.texts[0].count(QStringLiteral("- ")), 1);
    EXPECT_EQ(f.doc.GetStartwert().FindZeile(QStringLiteral("TXT 0001")), 0);
    EXPECT_EQ(f.doc.GetGraphLabel()->GetNumLabelsField(), QStringLiteral("TXT 0001"));

    // Without a current object the page dialog opens; the sync-mark action follows.
    TEtiketteTestAccess::Current(f.doc) = nullptr;
    f.services.ClearCalls();
    f.doc.ShowProperties();
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("Seite -1"));
    EXPECT_EQ(f.services.Calls(QStringLiteral("SetToolSyncChecked")), QStringList{QStringLiteral("SetToolSyncChecked 1")});

    // A locked current object has no properties command.
    TEtiketteTestAccess::Current(f.doc) = f.Obj("LOCKED");
    f.doc.ShowProperties();
    // Two text dialogs and one page dialog were opened before; the locked object adds no fourth.
    EXPECT_EQ(dialogs.calls.size(), 3);
}

TEST_F(SelectionCommands, GroupPropertiesRepaintWhateverTheAnswer)
{
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        TEditFixture f;
        TObjectDialogStandIns dialogs(answer);
        TGraphAtom* text = f.Obj("TEXT");
        f.doc.Select(text);
        f.doc.Select(f.Obj("INPUT"));
        TEtiketteTestAccess::Current(f.doc) = text;
        // Done after the selecting, so that the dirty marks below come from the group command.
        f.ClearDirty();
        f.doc.ShowGroupProperties();
        EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("Textgruppe 2")}) << answer;
        EXPECT_TRUE(dialogs.countRaised);
        // The dialog must be signed off on both ways out. A count left over after Cancel would
        // make the label believe that a dialog is still open.
        EXPECT_FALSE(f.doc.HasOpenDialogs());
        EXPECT_TRUE(f.doc.GetPaintInterface().IsMainDirty()) << answer;
        EXPECT_TRUE(f.doc.GetPaintInterface().IsTopDirty()) << answer;
        // The repaint happens either way, but an undo step remains only after OK.
        EXPECT_EQ(f.doc.CanUndo(), answer == mrOk);
    }
}

TEST_F(SelectionCommands, CutOfTheEditedObjectLeavesNoPointerToIt)
{
    TEditFixture f;
    TGraphAtom* text = f.Obj("TEXT");
    // The text's rectangle at scale 1; its middle is used so that the clicks surely hit the text.
    const TRect r = text->GetPixelRect(1.0);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // Two clicks start editing the text; Ctrl+A then selects it with the rest.
    f.Play({Move(x, y), Down(x, y), Up(x, y), Down(x, y), Up(x, y)});
    ASSERT_EQ(TEtiketteTestAccess::Edited(f.doc), text);
    f.Play({Key(1, x, y)});
    ASSERT_TRUE(f.doc.IsSelected(text));
    f.doc.Cut();
    EXPECT_TRUE(tvtest::PointersAreValid(f.doc));
    EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), nullptr);
    // The cut object lives on in the clipboard, so the old pointer may be asked. Its edit mode has
    // to end with the cut.
    EXPECT_FALSE(static_cast<TGraphText*>(text)->IsEditing());
    // Nothing is being edited any more, so neither call may reach the text that was cut.
    f.doc.SetEditData(QStringLiteral("gone"));
    f.doc.EndEdit();
    // Clicks where the text was, then Escape (27), Ctrl+A (1) and an undo: each of them could
    // touch a pointer that the cut had failed to clear.
    f.Play({Move(x, y), Down(x, y), Up(x, y), Key(27, x, y), Key(1, x, y), tvtest::Event(tvtest::TEditKind::kUndo)});
    // The text is back as it was before the cut, but nothing is edited now.
    ASSERT_NE(f.Obj("TEXT"), nullptr);
    EXPECT_FALSE(static_cast<TGraphText*>(f.Obj("TEXT"))->IsEditing());
    // The redo takes the text away again, and the drag then starts on the spot it has left.
    f.Play({tvtest::Event(tvtest::TEditKind::kRedo), Down(x, y), Move(x + 20, y + 20), Up(x + 20, y + 20)});
    EXPECT_TRUE(tvtest::PointersAreValid(f.doc));
    // The pasted copy is an ordinary text again, not one in its edit mode.
    f.doc.Paste();
    // The redone cut freed the name, so the pasted copy is called TEXT again.
    auto* pasted = dynamic_cast<TGraphText*>(f.Obj("TEXT"));
    ASSERT_NE(pasted, nullptr);
    EXPECT_FALSE(pasted->IsEditing());
}

TEST_F(SelectionCommands, PasteSelectsInClipboardOrderAndShowsTheBarOnce)
{
    TEditFixture f;
    for (int i = 0; i < 30; ++i)
        f.AddBox(QString::asprintf("B%02d", i).toLatin1().constData(), i, 1, 1, 1);
    f.Play({Key(1)});
    f.doc.Copy();
    // The number is read and not assumed, so the test does not depend on how many of the fixture's
    // own objects Ctrl+A takes along with the 30 boxes.
    const int selected = int(TEtiketteTestAccess::Selection(f.doc).size());
    f.services.ClearCalls();
    f.doc.Paste();
    const TGraphObjPtrVectType& sel = TEtiketteTestAccess::Selection(f.doc);
    // The loop below subtracts this size from that of the main list, so a wrong count has to stop
    // the test first.
    ASSERT_EQ(int(sel.size()), selected);
    const TGraphObjPtrVectType& main = TEtiketteTestAccess::Main(f.doc);
    for (std::size_t i = 0; i < sel.size(); ++i) {
        // Pasted objects form the end of the main list in the order of the selection. With 10
        // objects of which 4 are selected, sel[0] would be main[6] and sel[3] main[9].
        EXPECT_EQ(sel[i], main[main.size() - sel.size() + i]);
        EXPECT_TRUE(sel[i]->IsInSelection());
        // The tracking position has to follow the offset of the paste. Otherwise a later drag
        // would start from the place of the original.
        EXPECT_EQ(sel[i]->GetTrackingXPos(), sel[i]->GetXPos());
    }
    // The bar is updated once for the whole paste and not once for each object, and the text of
    // that one call ends with the full count.
    EXPECT_EQ(f.services.Calls(QStringLiteral("ShowPropertyInfo")).size(), 1);
    EXPECT_TRUE(f.services.Calls(QStringLiteral("ShowPropertyInfo"))[0].endsWith(QStringLiteral("|%1|").arg(selected)));
}
