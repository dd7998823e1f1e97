// The developer test form: random boxes on the active label with their undo snapshots,
// the trace level, the two font reports in the current folder.

#include "app/TestDialog.h"

#include "app/MainForm.h"
#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "gui/document/MDIChild.h"
#include "model/GraphRechteck.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// Lists the names in the document's own object order, so comparing the lists checks count, naming
// and order together.
QStringList ObjectNames(const TEtikette& document)
{
    QStringList names;
    for (int i = 0; i < document.GetObjectCount(); ++i)
        names << document.GetObject(i)->GetName();
    return names;
}

// Both ends are included: BoxNames(1, 12) gives twelve names.
QStringList BoxNames(int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QStringLiteral("Box %1").arg(i);
    return names;
}

class TestDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    }
};

// Runs the test form, types text into the field and clicks the button.
void RunTestForm(const char* field, const QString& text, const char* button)
{
    // The runner has to exist before the dialog opens, because ShowTestDialog returns only once
    // the dialog has ended; the lambda works on it in the meantime.
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
        Control<QLineEdit>(dialog, field)->setText(text);
        ClickButton(dialog, button);
        ClickButton(dialog, "cmdOk");
    });
    ShowTestDialog();
    // A list of exactly one result also proves that a single dialog was run, not none or two.
    EXPECT_EQ(runner.Results(), std::vector<int>({QDialog::Accepted}));
}

}  // namespace

TEST_F(TestDialogTest, LosAddsTheNumberOfBoxesWithASnapshotBeforeEveryTenth)
{
    TMainForm form;
    form.FormCreate();
    RunTestForm("edtAnzZufall", QStringLiteral("12"), "cmdLos");  // no label window: nothing
    form.FileNewExecute();
    TEtikette& document = form.GetActiveLabelWindow()->GetEtikette();

    // Text without leading digits counts as 0 and adds no box.
    RunTestForm("edtAnzZufall", QStringLiteral("abc"), "cmdLos");
    EXPECT_EQ(document.GetObjectCount(), 0);

    // The leading digits count, so "12abc" adds twelve boxes. Their names start at 1, so the runs
    // before used up no numbers.
    RunTestForm("edtAnzZufall", QStringLiteral("12abc"), "cmdLos");
    EXPECT_EQ(ObjectNames(document), BoxNames(1, 12));
    for (int i = 0; i < document.GetObjectCount(); ++i) {
        const auto* box = dynamic_cast<const TGraphRechteck*>(document.GetObject(i));
        ASSERT_NE(box, nullptr);
        // The comparison with the int cast demands a whole number, here from 0 to 99.
        EXPECT_TRUE(box->GetXPos() >= 0 && box->GetXPos() <= 99 && box->GetXPos() == int(box->GetXPos()));
        EXPECT_TRUE(box->GetWidth() >= 0 && box->GetWidth() <= 99 && box->GetHeight() <= 99);
        const double line = box->GetLineWidthMm();
        EXPECT_TRUE(line > 0.09 && line < 0.51) << line;
    }
    // Snapshots before boxes 1 and 11: one undo takes the last two away, the next all.
    document.Undo();
    EXPECT_EQ(ObjectNames(document), BoxNames(1, 10));
    document.Undo();
    EXPECT_TRUE(ObjectNames(document).isEmpty());
}

TEST_F(TestDialogTest, AendernSetsATraceLevelAboveZeroOnly)
{
    struct Case {
        const char* typed;
        int level;
        bool logged;
    };
    // The first three inputs are no number above 0 and leave the level at 1; only "5" changes it
    // and writes the log line.
    const Case cases[] = {{"0", 1, false}, {"-3", 1, false}, {"x", 1, false}, {"5", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int level = 0;
        const QString log = tvtest::CaptureTrace(1, [&] {
            RunTestForm("edtTraceLevel", QString::fromLatin1(c.typed), "cmdSetTraceLevel");
            // Read inside the captured call, while the level the dialog has set is still in force.
            level = Services()->GetTraceThreadShared()->GetLevel();
        });
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(log.contains(QStringLiteral("SetLevel Alt : 1 Neu : 5")), c.logged);
    }
}

TEST_F(TestDialogTest, FontReportsLandInTheCurrentFolder)
{
    tvtest::TTestServices services;
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The dialog writes its reports to the current folder, so a temporary one is made current.
    // That setting belongs to the whole process and would carry over into later tests.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        ClickButton(dialog, "cmdFontInfo");
        ClickButton(dialog, "cmdTestFontInfo");
    });
    ShowTestDialog();
    // Restored before the checks and before the temporary folder is deleted at the end of the
    // test.
    QDir::setCurrent(before);
    // QFileInfo gives size 0 for a file that does not exist, so this checks both that the report
    // is there and that it has content.
    for (const char* name : {TfrmTest::kFontInfoFile, TfrmTest::kFontTestInfoFile})
        EXPECT_GT(QFileInfo(dir.filePath(QString::fromLatin1(name))).size(), 0) << name;
}
