// The installed report entries: the busy cursor while a report is built, the preview
// with every page of the report, and what the overview takes from a label document.

#include "common/TestServices.h"
#include "data/Druckgeschichte.h"
#include "data/ReportDruckliste.h"
#include "data/ReportEntries.h"
#include "data/ReportPdf.h"
#include "data/Startwert.h"
#include "document/Etikette.h"
#include "document/ViewFixture.h"
#include "gui/data/ReportPreview.h"
#include "gui/widgets/DialogSupport.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// What the preview showed when the runner ran.
struct TPreviewSeen {
    int runs = 0;
    // -1 means that the value was never read. A preview without pages would give 0, so the two
    // cases stay apart.
    int pages = -1;
    int busyDepth = -1;
    bool visible = false;
    QString title;
};

// A runner that shows the report's preview, runs look on it and closes it.
TModalDialogRunner OnPreview(const std::function<void(QPrintPreviewDialog&)>& look)
{
    // Copies look into the runner, because the reference passed in may be gone by the time a
    // dialog is shown.
    return [look](QDialog& modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&modal);
        // Any other dialog is recorded as a failure and rejected at once, so the caller gets an
        // answer and the test does not hang.
        if (!preview) {
            ADD_FAILURE() << "not the preview";
            return int(QDialog::Rejected);
        }
        preview->show();
        // The preview is shown without a modal loop of its own, so its pending events have to be
        // handled here before look can find laid-out pages.
        QCoreApplication::processEvents();
        look(*preview);
        preview->close();
        return preview->result();
    };
}

// Installs the report entries and a runner that stands in for the user: it shows the preview,
// notes what it finds in m_seen and closes it. The entry called by a test then returns, and the
// test compares the notes.
class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Show functions reach their reports through the installed entries, so this has to
        // come before any test calls one.
        InstallReportEntries();
        // Shows the preview, lets it draw its pages, reads them and closes it.
        m_oldRunner = SetModalDialogRunner([this](QDialog& modal) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(&modal);
            if (!preview) {
                ADD_FAILURE() << "not the preview";
                return int(QDialog::Rejected);
            }
            QPrintPreviewDialog& dialog = *preview;
            ++m_seen.runs;
            dialog.show();
            QCoreApplication::processEvents();
            // The page count comes from the preview's own widget. If there is none, pages stays at
            // -1 and the comparison in the test fails.
            if (auto* pages = dialog.findChild<QPrintPreviewWidget*>())
                m_seen.pages = pages->pageCount();
            m_seen.visible = dialog.isVisible();
            m_seen.title = dialog.windowTitle();
            // Read while the preview is still open, because after it closes the depth would be 0
            // in any case.
            m_seen.busyDepth = m_services.GetBusyDepth();
            dialog.close();
            return dialog.result();
        });
    }
    void TearDown() override
    {
        // The runner refers to this fixture, which is destroyed after the test, so the previous
        // one has to be put back.
        SetModalDialogRunner(m_oldRunner);
        SetReportEntryTable({});
    }

    tvtest::TTestServices m_services;
    TPreviewSeen m_seen;
    TModalDialogRunner m_oldRunner;
};

}  // namespace

TEST_F(ReportPreviewTest, PrintListPreviewHasThePagesOfThePdfAndReturnsWhenClosed)
{
    TStartwert table;
    // 40 fields with 12 entries each make 480 values, enough for a list of several pages.
    for (int row = 0; row < 40; ++row) {
        const QString name = QStringLiteral("Feld%1").arg(row);
        table.AddZeile(name, row, 0, false, nullptr);
        for (int entry = 0; entry < 12; ++entry)
            table.AddValue(name, QStringLiteral("%1-%2").arg(row).arg(entry), entry);
    }
    ShowDrucklisteReport(QStringLiteral("lager"), table, true);

    QTemporaryDir dir;
    // A second report built from the same table serves as the measure: the preview must have as
    // many pages as this one writes to the PDF.
    TrptDruckliste report(&table, QStringLiteral("lager"));
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    const int pdfPages = tvtest::PrintReportToPdf(report, pdf);
    // With a single page the comparison could not show a preview that stops after the first one.
    ASSERT_GT(pdfPages, 1) << "a list long enough for several pages";
    // Print's own count is checked against the file, so that a wrong return value is not used as
    // the measure below.
    EXPECT_EQ(tvtest::PdfPageCount(pdf), pdfPages);

    EXPECT_EQ(m_seen.runs, 1);
    EXPECT_TRUE(m_seen.visible);
    EXPECT_EQ(m_seen.pages, pdfPages);
    EXPECT_EQ(m_seen.title, "Druckliste");
    EXPECT_EQ(m_seen.busyDepth, 0) << "the preview runs with the normal cursor";
    // Together with the two depths this gives the order: busy while building, normal during the
    // preview and still normal at the end.
    EXPECT_GE(m_services.GetBusyShown(), 1) << "the busy cursor while the report was built";
    EXPECT_EQ(m_services.GetBusyDepth(), 0) << "and gone afterwards";
}

TEST_F(ReportPreviewTest, OverviewAndHistoryEntriesOpenTheirPreview)
{
    TDruckgeschichte history;
    TDruckgeschichteZeile pass;
    pass.SetName(QStringLiteral("anna"));
    history.Add(pass);
    ShowDruckgeschichteReport(QStringLiteral("etikette"), history, true);
    EXPECT_EQ(m_seen.runs, 1);
    EXPECT_EQ(m_seen.pages, 1);
    EXPECT_EQ(m_seen.title, "Druckrapport");

    TEtikette document;
    ShowKurzuebersichtReport(&document, TBitmap(40, 20), true);
    // The count goes on from the history preview above, so 2 means that this call opened one more.
    EXPECT_EQ(m_seen.runs, 2);
    EXPECT_EQ(m_seen.pages, 1);
    EXPECT_EQ(m_seen.title, "Auftragsrapport");
    EXPECT_EQ(m_services.GetBusyDepth(), 0);

    try {
        // The missing document is refused with an error that names the parameter, and not with an
        // empty report.
        ShowKurzuebersichtReport(nullptr, TBitmap(40, 20), true);
        ADD_FAILURE() << "no error";
    } catch (const EInternalError& e) {
        EXPECT_EQ(e.Member(), "pEtikette");
    }
    EXPECT_EQ(m_seen.runs, 2) << "no preview without a document";
    // The depth must return to 0 on the way out through the exception too, or the program would be
    // left with a busy cursor.
    EXPECT_EQ(m_services.GetBusyDepth(), 0);
}

TEST_F(ReportPreviewTest, OverviewTakesTheLabelsFileSizeNotesCaptionsAndPicture)
{
    TEtikette document;
    // Stands in for the label's window, from which the overview gets the file name.
    tvtest::TFakeWindow window;
    window.fileName = QStringLiteral("/home/anna/etiketten/versand.tv");
    document.SetOwnerWindow(&window);
    document.SetLabelWidth(80);
    document.SetLabelHeight(40);
    document.SetFolie(QStringLiteral("PE weiss"));
    document.SetLaminat(QStringLiteral("matt"));
    document.SetFarbband(QStringLiteral("Harz"));
    document.SetStanze(QStringLiteral("S-17"));
    document.SetBemerkung(QStringLiteral("Ecken rund"));
    // Switches on the label's own text for the first caption. The second one is left alone, so it
    // has to come from GetInfoCaption2.
    document.SetLabelSpecInfo1(true);
    document.SetLabelSpecInfo1Data(QStringLiteral("Material"));
    TBitmap picture(60, 30);
    // One pixel is set so that the comparison of the pictures covers their content as well as
    // their size.
    picture.SetPixel(1, 1, 0x000000);

    const TKurzuebersichtData data = MakeKurzuebersichtData(document, picture);
    EXPECT_EQ(data.fileName, window.fileName);
    EXPECT_DOUBLE_EQ(data.width, 80);
    EXPECT_DOUBLE_EQ(data.height, 40);
    EXPECT_EQ(QStringList({data.folie, data.laminat, data.farbband, data.stanze, data.bemerkung}),
              QStringList({"PE weiss", "matt", "Harz", "S-17", "Ecken rund"}));
    EXPECT_EQ(data.captions[0], "Material") << "the label's own caption";
    EXPECT_EQ(data.captions[1], document.GetInfoCaption2()) << "else the settings' caption";
    EXPECT_EQ(data.picture, picture.Image());

    // The window is declared after the document and so destroyed before it. Detaching it covers
    // the case without a file name and also ends the document's link to it in time.
    document.SetOwnerWindow(nullptr);
    EXPECT_TRUE(MakeKurzuebersichtData(document, picture).fileName.isEmpty()) << "a label without a window";
}

TEST_F(ReportPreviewTest, NoPreviewWhileTheProgramRunsQuiet)
{
    // Set before the entries are called, since they have to decide before building a report
    // whether a preview can open.
    m_services.SetQuiet(true);
    TStartwert table;
    ShowDrucklisteReport(QStringLiteral("lager"), table, true);
    ShowDruckgeschichteReport(QStringLiteral("lager"), TDruckgeschichte(), true);
    EXPECT_EQ(m_seen.runs, 0);
    EXPECT_EQ(m_services.GetBusyShown(), 0) << "nothing is built for a preview that cannot open";
}

// The reports are laid out on A4 portrait: the preview offers no orientation switch and
// no page set-up (they would change nothing), a switch made anyway leaves the pages
// portrait, and a device set to landscape still gets A4 portrait pages in the PDF.
TEST_F(ReportPreviewTest, TheReportsKeepA4PortraitAndThePreviewOffersNoSwitch)
{
    TStartwert table;
    for (int row = 0; row < 3; ++row) {
        const QString name = QStringLiteral("Feld%1").arg(row);
        table.AddZeile(name, row, 0, false, nullptr);
        for (int entry = 0; entry < 60; ++entry)
            table.AddValue(name, QString::number(entry), entry);
    }
    // The counts start at -1, so a runner that was never called fails the test instead of passing
    // for no actions shown.
    int hidden = -1;
    int shown = -1;
    // Starts with the wrong answer on purpose: the expected portrait can only come from the
    // preview itself.
    QPageLayout::Orientation after = QPageLayout::Landscape;
    // Takes the place of the fixture's runner for one call. It writes to local variables by
    // reference, so it must be taken out again before they go.
    const TModalDialogRunner fixtureRunner = SetModalDialogRunner(OnPreview([&](QPrintPreviewDialog& preview) {
        QPrintPreviewDialog* dialog = &preview;
        const QList<QAction*> actions = PageSetupActions(*dialog);
        hidden = int(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return !a->isVisible(); }));
        shown = int(actions.size()) - hidden;
        // The action is found by its text, translated in Qt's own context, so the search also
        // works when a Qt translation is loaded.
        for (QAction* action : actions)
            if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Landscape"))
                action->trigger();
        // Gives the preview the chance to react to the switch before its orientation is read.
        QCoreApplication::processEvents();
        if (auto* pages = dialog->findChild<QPrintPreviewWidget*>())
            after = pages->orientation();
    }));
    ShowDrucklisteReport(QStringLiteral("lager"), table, true);
    SetModalDialogRunner(fixtureRunner);
    EXPECT_EQ(hidden, 3) << "portrait, landscape and page set-up";
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(after, QPageLayout::Portrait);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("landscape.pdf"));
    {
        // The writer lives in a block of its own, so the PDF is complete and closed before its
        // page sizes are read.
        QPdfWriter writer(pdf);
        writer.setPageOrientation(QPageLayout::Landscape);
        TrptDruckliste report(&table, QStringLiteral("lager"));
        ASSERT_GT(report.Print(writer), 0);
    }
    const QList<QSizeF> sizes = tvtest::PdfPageSizes(pdf);
    ASSERT_FALSE(sizes.isEmpty());
    for (const QSizeF& size : sizes) {
        // A4 in points of 1/72 inch: 210 mm / 25.4 * 72 is about 595.3 and 297 mm gives about
        // 841.9. The tolerance of 1 allows for rounding, while swapped sides would miss by about
        // 247.
        EXPECT_NEAR(size.width(), 595.0, 1.0);
        EXPECT_NEAR(size.height(), 842.0, 1.0);
    }
}

// The preview's print button opens the system print dialog; its printer properties offer
// no orientation there either, since the reports print A4 portrait whatever is chosen.
TEST_F(ReportPreviewTest, ThePrintDialogOfThePreviewOffersNoOrientation)
{
    TStartwert table;
    table.AddZeile(QStringLiteral("Feld"), 0, 0, false, nullptr);
    table.AddValue(QStringLiteral("Feld"), QStringLiteral("1"), 0);
    int choices = -1;
    int shownChoices = -1;
    bool printDialogSeen = false;
    const TModalDialogRunner fixtureRunner = SetModalDialogRunner(OnPreview([&](QPrintPreviewDialog& shownPreview) {
        QPrintPreviewDialog* preview = &shownPreview;
        QAction* print = nullptr;
        for (QAction* action : preview->findChildren<QAction*>())
            if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                print = action;
        if (!print) {
            ADD_FAILURE() << "no print action";
            return;
        }
        // The print dialog runs modally: looked at, and its properties opened, from the
        // event loop it runs.
        QTimer::singleShot(0, preview, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // If no further dialog has opened, the active one is still the preview or none, and
            // the test fails on this flag afterwards.
            printDialogSeen = dialog && dialog != preview;
            if (!printDialogSeen)
                return;
            auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
            if (!properties) {
                ADD_FAILURE() << "no printer properties button";
                // The print dialog has to be closed on this path too, or trigger would wait for it
                // without end.
                dialog->reject();
                return;
            }
            // The same pattern one level deeper: the click below opens the properties as a modal
            // dialog, so the code that inspects and closes it must be queued beforehand.
            QTimer::singleShot(0, dialog, [&] {
                auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!shown)
                    return;
                const QList<QWidget*> found = OrientationChoices(*shown);
                choices = int(found.size());
                // isVisible tells something here only because the properties dialog is open. In a
                // closed dialog its children would count as invisible anyway.
                shownChoices = int(std::count_if(found.begin(), found.end(), [](QWidget* w) { return w->isVisible(); }));
                shown->reject();
            });
            properties->click();
            // Runs once the properties have closed and the click has returned, and lets the print
            // dialog end without printing.
            dialog->reject();
        });
        print->trigger();
    }));
    ShowDrucklisteReport(QStringLiteral("lager"), table, true);
    SetModalDialogRunner(fixtureRunner);
    // Checked first, since the counts below mean nothing if the print dialog never appeared.
    ASSERT_TRUE(printDialogSeen);
    // The four choices must be found for the next check to count: a search that found nothing
    // would also report none as shown.
    EXPECT_EQ(choices, 4) << "portrait, landscape and their reverses";
    EXPECT_EQ(shownChoices, 0);
}
