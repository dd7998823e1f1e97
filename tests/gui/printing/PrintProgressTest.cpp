// The print-progress window against a main window of the test: texts and gauges, the
// main window disabled while a shown run lasts, Cancel by button, close button and
// Escape, and a silent run's window that is never shown.

#include "gui/printing/PrintProgress.h"

#include "platform/Translator.h"

#include "common/ModalRunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PrintProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected captions below are the German ones.
        TTranslator::Instance().SetLanguage(TTranslator::German);
        main.setGeometry(100, 100, 800, 600);
        // The main window is really shown, because the progress window takes its place from this
        // window's frame.
        main.show();
    }
    // A fixture member outlives the progress windows made inside the tests, which enable this
    // window again when they are destroyed.
    QMainWindow main;
};

TEST_F(PrintProgress, StartsAtZeroWithTheRedLabelsHidden)
{
    // Constructed directly and not through MakePrintProgress, so the window is never shown and
    // only its contents are tested.
    TfrmPrintProgress form(&main, false);
    for (QProgressBar* bar : {form.pbDruckerinfo, form.pbVorbereiten, form.pbSenden, form.pbAusdruck}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
    }
    EXPECT_EQ(form.lblTotalSize->text(), "0 KB");
    EXPECT_EQ(form.lblSentSize->text(), "0 KB");
    EXPECT_EQ(form.lblAusdruckEx->text(), "0 / 100");
    EXPECT_EQ(form.windowTitle(), "Druckfortschritt");
    EXPECT_EQ(form.lblDruckerinfo->text(), "Druckerinformationen ermitteln:");
    EXPECT_EQ(form.cmdAbbrechen->text(), "Abbrechen");
    // isHidden rather than isVisible: in a window that is not shown, no child is visible, so only
    // isHidden tells that the labels were hidden on purpose.
    for (QLabel* red : {form.lblNoPrinterStatus1, form.lblNoPrinterStatus2, form.lblNoPrinterStatus3})
        EXPECT_TRUE(red->isHidden());
    EXPECT_FALSE(form.IsCancelled());
}

TEST_F(PrintProgress, SettersShowTheBarsOwnValues)
{
    TfrmPrintProgress form(&main, false);
    // QProgressBar ignores a value outside its range, so the clamping has to come from the form:
    // with a plain setValue, 31 of 30 would leave the 26 of the row before. In the last row the
    // maximum -5 is raised to 0, and position 3 is then cut to 0.
    const struct {
        const char* why;
        int max, position;
        const char* text;
    } cases[] = {
        {"position within the range", 30, 26, "26 / 30"},
        {"a position past the maximum shows the maximum", 30, 31, "30 / 30"},
        {"a negative position shows 0", 30, -4, "0 / 30"},
        {"a maximum below the minimum is the minimum", -5, 3, "0 / 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The maximum goes first because a position is limited by the maximum in force when it is
        // set.
        form.SetPrintedMax(c.max);
        form.SetPrintedPosition(c.position);
        form.ShowValues();
        EXPECT_EQ(form.lblAusdruckEx->text(), c.text);
    }
    form.SetTotalSize(1234);
    form.SetSentSize(17);
    // The same clamping on another bar: position 60 against a maximum of 50 must end at 50.
    form.SetPrepareMax(50);
    form.SetPreparePosition(60);
    form.SetSendMax(1000);
    // 400 fits only because the maximum was raised from its initial 100 to 1000 just before.
    form.SetSendPosition(400);
    form.SetPrinterInfoMax(100);
    form.SetPrinterInfoPosition(7);
    form.ShowValues();
    EXPECT_EQ(form.lblTotalSize->text(), "1234 KB");
    EXPECT_EQ(form.lblSentSize->text(), "17 KB");
    EXPECT_EQ(form.pbVorbereiten->maximum(), 50);
    EXPECT_EQ(form.pbVorbereiten->value(), 50);
    EXPECT_EQ(form.pbSenden->value(), 400);
    EXPECT_EQ(form.pbDruckerinfo->value(), 7);
}

// A run of several jobs: each job reports its own labels, the bar shows them after
// those of the jobs before it.
TEST_F(PrintProgress, APrintedRangePlacesTheJobsLabelsAfterTheEarlierOnes)
{
    TfrmPrintProgress form(&main, false);
    // Two jobs of 3 and 4 labels make up the 7.
    form.SetPrintedMax(7);
    // The rows build on each other, so their order matters. After the range 3, 4 a position of 2
    // shows 3 + 2 = 5, and a position of 9 is cut to the job's 4 labels, giving 7. With the range
    // 7, 0 any position is cut to 0 and the bar stays at 7. The last row goes back to the range 0,
    // 3.
    const struct {
        const char* why;
        int before, count;  // -1: no new range
        int position;
        const char* text;
    } cases[] = {
        {"a new range starts where the earlier jobs ended", 3, 4, -1, "3 / 7"},
        {"the job's own count follows", -1, -1, 2, "5 / 7"},
        {"never beyond the job's labels", -1, -1, 9, "7 / 7"},
        {"a job of no labels (blank labels) does not move the bar", 7, 0, 2, "7 / 7"},
        {"the first job", 0, 3, 3, "3 / 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.before >= 0)
            form.SetPrintedRange(c.before, c.count);
        if (c.position >= 0)
            form.SetPrintedPosition(c.position);
        form.ShowValues();
        EXPECT_EQ(form.lblAusdruckEx->text(), c.text);
    }
}

TEST_F(PrintProgress, SitsAtTheMainWindowsLowerRight)
{
    // The window keeps 30 pixels from the right edge and 40 from the lower one: 100 + 800 - 300 -
    // 30 = 570 and 50 + 600 - 150 - 40 = 460.
    EXPECT_EQ(TfrmPrintProgress::PlacementFor(QRect(100, 50, 800, 600), QSize(300, 150)), QPoint(570, 460));
    auto progress = MakePrintProgress(&main, false);
    auto* form = static_cast<TfrmPrintProgress*>(progress.get());
    EXPECT_TRUE(form->isVisible());
    // Both rectangles are frame sizes, so window decorations, where there are any, count in the
    // placement.
    EXPECT_EQ(form->pos(), TfrmPrintProgress::PlacementFor(main.frameGeometry(), form->frameGeometry().size()));
}

TEST_F(PrintProgress, MainWindowIsDisabledUntilCancelOrDestruction)
{
    // Every way to cancel: the button, the close button, Escape.
    const std::function<void(TfrmPrintProgress&)> cancels[] = {
        [](TfrmPrintProgress& f) { QTest::mouseClick(f.cmdAbbrechen, Qt::LeftButton); },
        [](TfrmPrintProgress& f) { f.close(); },
        [](TfrmPrintProgress& f) { QTest::keyClick(&f, Qt::Key_Escape); },
    };
    for (const auto& cancel : cancels) {
        // Each way to cancel gets a fresh window, since a cancelled one stays hidden and
        // cancelled.
        auto progress = MakePrintProgress(&main, false);
        auto* form = static_cast<TfrmPrintProgress*>(progress.get());
        EXPECT_FALSE(main.isEnabled());
        EXPECT_TRUE(form->isEnabled()) << "no Qt parent: the disabled main window does not disable it";
        EXPECT_TRUE(form->cmdAbbrechen->isEnabled());
        EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
        cancel(*form);
        EXPECT_TRUE(form->IsCancelled());
        EXPECT_TRUE(form->isHidden());
        // The main window is usable from the cancel on, although the progress object still exists;
        // destroying it afterwards must leave that as it is.
        EXPECT_TRUE(main.isEnabled());
        progress.reset();
        EXPECT_TRUE(main.isEnabled());
    }
    {
        // No cancel here: leaving the block is the only thing that can enable the main window
        // again.
        auto progress = MakePrintProgress(&main, false);
        EXPECT_FALSE(main.isEnabled());
    }
    EXPECT_TRUE(main.isEnabled()) << "destruction enables the main window";
}

TEST_F(PrintProgress, SilentRunShowsNothingAndCannotBeCancelled)
{
    auto progress = MakePrintProgress(&main, true);
    auto* form = static_cast<TfrmPrintProgress*>(progress.get());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(main.isEnabled());
    // The setters keep working without a visible window, so a run need not distinguish silent from
    // shown when it reports progress.
    form->SetPrintedMax(3);
    form->SetPrintedPosition(2);
    form->ShowValues();
    EXPECT_EQ(form->lblAusdruckEx->text(), "2 / 3");
    // Called directly, as there is no button to click. A silent run has to ignore it: IsCancelled
    // stays false.
    form->Cancel();
    EXPECT_FALSE(form->IsCancelled());
    EXPECT_TRUE(main.isEnabled());
}

}  // namespace
