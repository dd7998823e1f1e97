// The label document's small commands: page and database dialogs, sync mark and
// border switches, refitting and the sorted object names.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "document/ViewFixture.h"
#include "model/GraphRechteck.h"
#include "model/GraphSync.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"

namespace {

using tvtest::TViewFixture;

// Installs the page and database dialogs as stand-ins answering result.
class DialogStandIns {
public:
    // Both lambdas record their arguments in this object and return the fixed result without
    // showing anything. They capture this, so the object has to stay where it is as long as the
    // table is installed.
    explicit DialogStandIns(int result)
    {
        TObjectDialogTable table;
        table.ShowSeiteneigenschaftenDialog = [this, result](TLabelContext* doc, int page) {
            pageCalls << page;
            document = doc;
            return result;
        };
        table.ShowDatenbanksetupDialog = [this, result](TLabelContext* doc, TZwDatabase* definition) {
            document = doc;
            database = definition;
            return result;
        };
        SetObjectDialogTable(table);
    }
    ~DialogStandIns() { SetObjectDialogTable({}); }
    // One entry for each page dialog call, so a repeated call shows up as a longer list.
    QList<int> pageCalls;
    TLabelContext* document = nullptr;
    TZwDatabase* database = nullptr;
};

const QString kLabel = QStringLiteral("<label width=\"80.000\" height=\"30.000\" left=\"2.000\"/>");
const QString kSync = QStringLiteral(
    "<object type=\"syncmarker\"><graphbase xposmm=\"1.000\" ysizemm=\"4.000\" name=\"S\"/><graphsync/></object>");

// The frame of 70 by 25 mm is much wider than a short text needs, so a refit shows in the width.
// datafield goes in as raw XML and must be a complete element. Both values are filled in by a
// single arg call, so a "%2" inside the name would not be replaced.
QString Text(const QString& name, const QString& datafield)
{
    return QStringLiteral("<object type=\"text\"><graphbase xposmm=\"2.000\" yposmm=\"2.000\" xsizemm=\"70.000\" "
                          "ysizemm=\"25.000\" name=\"%1\"/><graphtext font=\"$ZebraFont0$\" fontsize=\"3.000\" "
                          "fontsizex=\"3.000\" align=\"0\" orientation=\"1\">%2</graphtext></object>")
        .arg(name, datafield);
}

}  // namespace

TEST(SmallCommands, SortedObjectNamesAreUserObjectsByCharacterCode)
{
    TEtikette doc;
    // By character code the capitals come first: "A" is 65, "B 2" starts with 66, "a" is 97 and
    // "b" is 98. An order that ignores case would put "a" before "B 2".
    for (const char* name : {"b", "A", "a", "B 2"})
        tvtest::AddBox(doc, 1, 1, 2, 2)->SetName(QLatin1String(name));
    // The list starts with an entry to show that the call replaces the content instead of
    // appending to it.
    QStringList names = {QStringLiteral("left over")};
    doc.GetSortedObjectNames(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B 2"), QStringLiteral("a"), QStringLiteral("b")}));

    // A document without user objects must empty the list too. This also shows that the page and
    // the sync mark are left out.
    TEtikette empty;
    empty.GetSortedObjectNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST(SmallCommands, SyncMarkChangedChecksTheActionAndRepaints)
{
    for (const bool printable : {false, true}) {
        TViewFixture f;
        TGraphAtom* box = tvtest::AddBox(f.doc, 1, 1, 5, 5);
        f.doc.SetSyncMarkPrintable(printable);
        TEtiketteTestAccess::Select(f.doc, {box});
        // Clearing comes last in the setup, so any dirty flag found below was raised by
        // SyncMarkChanged itself.
        f.ClearDirty();
        f.doc.SyncMarkChanged();
        EXPECT_EQ(f.services.Calls(QStringLiteral("SetToolSyncChecked")),
                  QStringList{QStringLiteral("SetToolSyncChecked %1").arg(printable ? 1 : 0)});
        // Another object's selection stays; rulers and label area are painted.
        EXPECT_TRUE(f.doc.IsSelected(box));
        EXPECT_TRUE(f.doc.GetPaintInterface().IsMainDirty());
        EXPECT_TRUE(f.doc.GetPaintInterface().IsTopDirty());
    }
    // A selected sync mark is deselected.
    TViewFixture f;
    TEtiketteTestAccess::Select(f.doc, {f.doc.GetGraphSync()});
    f.doc.SyncMarkChanged();
    EXPECT_TRUE(TEtiketteTestAccess::Selection(f.doc).empty());
    // The document's selection list and the object's own flag are separate state, and both have to
    // be reset.
    EXPECT_FALSE(f.doc.GetGraphSync()->IsInSelection());
}

TEST(SmallCommands, BorderRepaintsTextFramesDoNot)
{
    TViewFixture f;
    f.ClearDirty();
    // The text frames are switched before the border, because the border marks the main view dirty
    // and the check for a clean view could no longer hold after it.
    f.doc.SetShowTextBorder(false);
    EXPECT_FALSE(f.doc.GetShowTextBorder());
    EXPECT_FALSE(f.doc.GetPaintInterface().IsMainDirty());

    f.doc.SetShowBorder(true);
    EXPECT_TRUE(f.doc.GetShowBorder());
    EXPECT_TRUE(f.doc.GetPaintInterface().IsMainDirty());
    // Neither is an undo step of its own (the window records one before the border).
    EXPECT_FALSE(f.doc.IsModified());
}

TEST(SmallCommands, PageSetupActsOnlyWhenConfirmed)
{
    // mrYes is among the answers to show that mrOk alone counts as confirmation; the other three
    // must leave the view and the sync action untouched.
    for (const int answer : {int(mrCancel), int(mrYes), int(mrNone), int(mrOk)}) {
        TViewFixture f;
        DialogStandIns dialogs(answer);
        f.doc.SetSyncMarkPrintable(true);
        f.ClearDirty();
        f.doc.EditPageSetup();
        // The dialog is asked exactly once whatever the answer, with -1 as the page.
        EXPECT_EQ(dialogs.pageCalls, QList<int>{-1}) << answer;
        EXPECT_EQ(dialogs.document, &f.doc) << answer;
        const bool confirmed = answer == mrOk;
        EXPECT_EQ(f.services.Calls(QStringLiteral("SetToolSyncChecked")).size(), confirmed ? 1 : 0) << answer;
        EXPECT_EQ(f.doc.GetPaintInterface().IsMainDirty(), confirmed) << answer;
        EXPECT_TRUE(f.window.statuses.isEmpty()) << answer;
    }
}

TEST(SmallCommands, DatabaseSetupEditsTheLabelsDefinition)
{
    TEtikette doc;
    EXPECT_EQ(doc.EditDatenbanksetup(), int(mrCancel));  // no dialog installed
    DialogStandIns dialogs(mrOk);
    EXPECT_EQ(doc.EditDatenbanksetup(), int(mrOk));
    EXPECT_EQ(dialogs.document, &doc);
    // The addresses are compared: the dialog must work on the label's own definition, not on a
    // copy whose changes would be lost.
    EXPECT_EQ(dialogs.database, &doc.GetDatabase());
}

TEST(SmallCommands, RefitAllObjectsRefitsTextsAndBarcodesOnly)
{
    const QString barcode = QStringLiteral(
        "<object type=\"barcode\"><graphbase xposmm=\"2.000\" yposmm=\"2.000\" xsizemm=\"70.000\" ysizemm=\"9.000\" "
        "name=\"B\"/><graphbarcode><graphbarcodebase type=\"Code 128\" printratio=\"3.000\" modulewidth=\"2\" "
        "orientation=\"1\"/><datafield datafieldtyp=\"0\" data=\"123\"/></graphbarcode></object>");
    const QString box = QStringLiteral(
        "<object type=\"box\"><graphbase xposmm=\"2.000\" yposmm=\"2.000\" xsizemm=\"70.000\" ysizemm=\"25.000\" "
        "name=\"X\"/><graphbox linewidthmm=\"0.500\"/></object>");
    TEtikette doc;
    ASSERT_TRUE(doc.LoadFromXmlText(
        QStringLiteral("<labeldata>") + kLabel + kSync +
        Text(QStringLiteral("T"), QStringLiteral("<datafield datafieldtyp=\"0\" data=\"Hello\"/>")) +
        Text(QStringLiteral("N"), QStringLiteral("<datafield datafieldtyp=\"3\" mask=\"####\" "
                                                 "serialnumberstart=\"123456789\" serialnumberinc=\"1\"/>")) +
        barcode + box + QStringLiteral("</labeldata>")));
    ASSERT_EQ(doc.GetObjectCount(), 4);

    // What each object's own refit gives, worked out on copies.
    auto* text = dynamic_cast<TGraphText*>(doc.GetObject(0));
    auto* counter = dynamic_cast<TGraphText*>(doc.GetObject(1));
    auto* code = dynamic_cast<TGraphBarcode*>(doc.GetObject(2));
    ASSERT_TRUE(text && counter && code);
    // The copies are made before RefitAllObjects, so they start from the same loaded size and
    // font. Refitting them leaves the originals at 70 mm.
    TGraphText textCopy(*text);
    textCopy.FitToText(QStringLiteral("Hello"));
    TGraphText counterCopy(*counter);
    // The mask has four places but the start value nine digits, and the expected width is that of
    // all nine.
    counterCopy.FitToText(QStringLiteral("123456789"));
    TGraphBarcode codeCopy(*code);
    codeCopy.RecalcSize();

    doc.RefitAllObjects();
    EXPECT_DOUBLE_EQ(text->GetWidth(), textCopy.GetWidth());
    EXPECT_DOUBLE_EQ(text->GetHeight(), textCopy.GetHeight());
    // Equality with the copy would also hold if neither had been refitted, so the width must have
    // left the loaded 70 mm as well.
    EXPECT_LT(text->GetWidth(), 70.0);
    EXPECT_DOUBLE_EQ(counter->GetWidth(), counterCopy.GetWidth());
    // A counter refits to its start value, which stays as it was.
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("123456789"));
    EXPECT_DOUBLE_EQ(code->GetWidth(), codeCopy.GetWidth());
    // Same guard for the barcode, without saying whether it becomes wider or narrower.
    EXPECT_NE(code->GetWidth(), 70.0);
    // The box has no content to fit and must keep its loaded size.
    EXPECT_DOUBLE_EQ(doc.GetObject(3)->GetWidth(), 70.0);
    EXPECT_DOUBLE_EQ(doc.GetObject(3)->GetHeight(), 25.0);
}
