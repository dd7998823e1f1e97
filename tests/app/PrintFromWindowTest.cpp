// Printing the active label window through the menu command, offscreen and without
// menus: the real print dialog (driven by the test's modal runner) into an output file.
// And a silent run of a label open in a window, which takes no input while it waits.

#include "app/MainForm.h"

#include "AppTestFiles.h"
#include "SimPrinter.h"
#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestUtil.h"
#include "common/WaitUntil.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "gui/data/StartwerteDruckliste.h"
#include "gui/data/StartwerteGrid.h"
#include "gui/document/MDIChild.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "gui/printing/Drucken.h"
#include "gui/printing/PrintDialogForms.h"
#include "platform/Registry.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test an empty current-user registry store and its own folder, and takes back the
// process-wide dialog hooks afterwards. The forms are locals of the test bodies, so they are
// already destroyed when TearDown clears the tables.
class PrintFromWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRegistry::ResetCache();
        // Both the cached copy and the file have to go; with either one left, a test could still
        // see printers or settings stored by an earlier one.
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // The runners set by the tests capture a local path by reference. Emptying the static hook
        // here keeps it from outliving that path, also when a failed ASSERT has left the body
        // early.
        TfrmDrucken::SetSaveDialogRunner({});
        SetPrintDialogTable({});
        SetPrintProgressFactory({});
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Runs the whole path from the menu command through the dialog to the file, then checks the job
// text, the label's print history and that the main window is enabled again.
TEST_F(PrintFromWindow, FilePrintWritesTheChosenLabelsIntoTheChosenFile)
{
    TMainForm form;
    InstallPrintDialogs(&form);
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Example"));
    printer->SetDpi(300);
    printer->SetWidth(104);
    printer->SetPort(QStringLiteral("LPT1"));
    printer->SetPortParameter(QStringLiteral("UNI"));
    printer->SetDefault(true);
    form.GetPrinters()->Add(printer);
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    form.OpenLabelFile(Path(QStringLiteral("box.tv")), false);
    ASSERT_NE(form.GetActiveLabelWindow(), nullptr);
    TEtikette* label = &form.GetActiveLabelWindow()->GetEtikette();
    // The history is compared with this count and not with zero. As rows are counted from 0, the
    // old count is also the index of the row the print adds.
    const int historyBefore = label->GetDruckgeschichte().GetCount();

    const QString output = Path(QStringLiteral("out.txt"));
    // Answers the question for the output file without opening a file dialog; the path must stay
    // alive until the print has ended, as it is captured by reference.
    TfrmDrucken::SetSaveDialogRunner([&output](QWidget*) { return output; });
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        tvtest::Control<QSpinBox>(dialog, "edAnzahlEtiketten")->setValue(3);
        tvtest::Control<QCheckBox>(dialog, "chkInFile")->setChecked(true);
        tvtest::ClickButton(dialog, "cmdOk");
    });
    tvtest::TMessageCapture messages;
    form.FilePrintExecute();

    EXPECT_EQ(runner.Dialogs(), QStringList{"TfrmDrucken"}) << "no job information for a file";
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    const QByteArray job = tvtest::ReadFileBytes(output);
    QList<QByteArray> lines = job.split('\n');
    // A job that ends in a line feed splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Without that piece, last() is the last real line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // An empty job leaves no lines after the step above, so this must stop the test before first()
    // and last() are called on an empty list.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), "^XA^IDR:*.GRF^XZ");
    EXPECT_TRUE(lines.last().startsWith("^XA^PW")) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().endsWith("^XZ"));
    // The 3 set in the dialog arrives as the ZPL print quantity.
    EXPECT_TRUE(job.contains("^PQ3"));
    // ~HS and ~HM ask a printer for its status and its memory, and a file can't answer, so neither
    // may stand in the job.
    EXPECT_FALSE(job.contains("~HS"));
    EXPECT_FALSE(job.contains("~HM"));
    EXPECT_FALSE(job.contains('\r')) << "LF line ends";
    // Each ZPL format that is opened must be closed, so the two counts have to agree.
    EXPECT_EQ(job.count("^XA"), job.count("^XZ"));

    ASSERT_EQ(label->GetDruckgeschichte().GetCount(), historyBefore + 1);
    TDruckgeschichteZeile entry;
    label->GetDruckgeschichte().GetZeile(historyBefore, entry);
    EXPECT_EQ(entry.GetItemsPrinted(), 3);
    EXPECT_FALSE(entry.GetCanceled());
    EXPECT_TRUE(form.isEnabled());
}

// The file option is ticked and a path is ready, so the Cancel button alone decides that no file
// appears. The label is new, which is why its history can be compared with 0 here.
TEST_F(PrintFromWindow, CancelInThePrintDialogPrintsNothing)
{
    TMainForm form;
    InstallPrintDialogs(&form);
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Example"));
    printer->SetPort(QStringLiteral("LPT1"));
    form.GetPrinters()->Add(printer);
    form.FileNewExecute();
    TEtikette* label = &form.GetActiveLabelWindow()->GetEtikette();
    const QString output = Path(QStringLiteral("never.txt"));
    TfrmDrucken::SetSaveDialogRunner([&output](QWidget*) { return output; });
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        tvtest::Control<QCheckBox>(dialog, "chkInFile")->setChecked(true);
        tvtest::ClickButton(dialog, "cmdAbbrechen");
    });
    form.FilePrintExecute();
    EXPECT_EQ(runner.Dialogs(), QStringList{"TfrmDrucken"});
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(label->GetDruckgeschichte().GetCount(), 0);
    // A cancelled print must not leave an undo step on the label either.
    EXPECT_FALSE(label->CanUndo());
}

// A silent run (command line, automation) takes no user input while it waits for the
// printer: a key press and a mouse press posted to the label window meanwhile (as an
// accessibility bridge or a test tool posts them) leave the label as it was until the
// run has ended, and arrive after it, in order.
TEST_F(PrintFromWindow, ASilentRunLeavesInputUntilItHasEnded)
{
    // Declared before the form, so it is destroyed after it and the printer's address stays served
    // for as long as the form lives.
    printersim::TSimPrinter sim;
    QString address;
    ASSERT_TRUE(sim.StartTcpOnFreeLoopback(address));
    sim.SetModes([](printersim::TModes& m) { m.latencyMs = 300; });  // a status wait to speak of
    TMainForm form;
    InstallPrintDialogs(&form);
    form.CreateDmSocket();
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Sim"));
    printer->SetModel(QStringLiteral("SIM-203"));
    printer->SetPort(QStringLiteral("NET001"));
    printer->SetPortParameter(address + QStringLiteral(",,,TRUE"));
    printer->SetDpi(203);
    printer->SetWidth(104);
    printer->SetDefault(true);
    form.GetPrinters()->Add(printer);
    ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("box.tv"))));
    form.OpenLabelFile(Path(QStringLiteral("box.tv")), false);
    TMDIChild* window = form.GetActiveLabelWindow();
    ASSERT_NE(window, nullptr);
    TEtikette& label = window->GetEtikette();
    TGraphAtom* text = label.FindObjectByName(QStringLiteral("T1"));
    ASSERT_NE(text, nullptr);
    // The arrow key acts on the selection. With nothing selected the label would stay as it was in
    // any case, and the comparisons below would prove nothing.
    ASSERT_TRUE(label.Select(text));
    const TRect before = text->GetPixelRect(1.0);

    // Notes each key or mouse press at the moment it reaches the window, with the value the run
    // flag has then. It watches without interfering: returning false lets the event go on to the
    // window.
    struct TArrivals : QObject {
        bool* running = nullptr;
        std::vector<std::pair<QEvent::Type, bool>> seen;  // type, during the run
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
                seen.emplace_back(event->type(), *running);
            return false;
        }
    } arrivals;
    bool running = false;
    bool postedDuringRun = false;
    arrivals.running = &running;
    window->installEventFilter(&arrivals);
    // The user's input, posted from inside the run's first turn of events.
    QTimer::singleShot(0, window, [&] {
        // The timer fires in the first event loop that turns. The flag is true here just when that
        // loop is the one inside Print, and a later check relies on this.
        postedDuringRun = running;
        // Posted events are queued and belong to Qt from here on, so they are created with new and
        // not deleted by the test.
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
        const QPointF at(10, 10);
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, at, window->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    });

    running = true;
    // Starts at a value other than the expected 0, so the check below shows that Print has really
    // written it.
    std::uint8_t status = 9;
    const int printed = label.Print(nullptr, true, QString(), 1, 1, 0, &status);
    running = false;

    // Without this the next checks could pass for the wrong reason: input posted after the run
    // can't arrive during it.
    ASSERT_TRUE(postedDuringRun) << "the input came while the run waited";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(arrivals.seen.empty()) << "nothing reached the window during the run";
    EXPECT_EQ(text->GetPixelRect(1.0), before) << "the label is as it was when the run ends";

    // Turns the event loop until both held-back events have come, for at most 30 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return arrivals.seen.size() >= 2; }, 30000));
    window->removeEventFilter(&arrivals);
    const std::vector<std::pair<QEvent::Type, bool>> expected = {{QEvent::KeyPress, false},
                                                                 {QEvent::MouseButtonPress, false}};
    EXPECT_EQ(arrivals.seen, expected) << "after the run, in the order posted";
    EXPECT_NE(text->GetPixelRect(1.0), before) << "the key moved the selection once it arrived";
    form.DestroyDmSocket();
}

// The start values asked for before printing (Ctrl+P) change what the label shows: the
// view shows the new value at once, whether the print dialog is then cancelled or
// confirmed, with nothing left for a later repaint (a zoom step) to bring.
TEST_F(PrintFromWindow, TheViewShowsTheStartValuesGivenBeforeThePrintDialog)
{
    // The cancelled pass has to come first. SetUp runs once for both passes, so the file written
    // by the printing pass would still be in the folder and break the check that cancelling writes
    // none.
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "printed" : "print dialog cancelled");
        TMainForm form;
        InstallPrintDialogs(&form);
        // TearDown does not clear this entry, so the end of the loop body sets it back to null.
        ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowStartwerteDrucklisteDialog = RunStartwerteDrucklisteDialog; });
        auto* printer = new TZwPrinter();
        printer->SetName(QStringLiteral("Example"));
        printer->SetPort(QStringLiteral("LPT1"));
        printer->SetDefault(true);
        form.GetPrinters()->Add(printer);
        // Makes the print command ask for the start values first, which gives two dialogs per
        // pass.
        form.GetEinstellungen()->SetDialogVorDruck(true);
        ASSERT_TRUE(tvtest::WriteBoxLabel(Path(QStringLiteral("input.tv"))));
        form.OpenLabelFile(Path(QStringLiteral("input.tv")), false);
        TMDIChild* window = form.GetActiveLabelWindow();
        ASSERT_NE(window, nullptr);
        TEtikette& label = window->GetEtikette();
        // A dialog input of at least 6 characters: "Über" breaks the rule and shows red.
        auto* text = dynamic_cast<TGraphText*>(label.FindObjectByName(QStringLiteral("T1")));
        ASSERT_NE(text, nullptr);
        text->SetDataFieldTyp(dftDialogeingabe);
        text->SetCheckMinLen(true);
        text->SetMinLen(6);
        text->SetData(QStringLiteral("Über"));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QWidget* image = window->findChild<QWidget*>(QStringLiteral("MainImage"));
        ASSERT_NE(image, nullptr);
        // Brings the view fully up to date before the picture is taken; otherwise a late repaint
        // of the old value could pass for the change awaited below.
        label.RedrawAll();
        window->UpdateImages();
        const QImage before = image->grab().toImage();

        const QString output = Path(QStringLiteral("input.zpl"));
        TfrmDrucken::SetSaveDialogRunner([&output](QWidget*) { return output; });
        // Called for both dialogs in turn. The one with the grid is the start value dialog, the
        // other is the print dialog.
        tvtest::TScopedModalRunner runner([print](QDialog& dialog) {
            if (auto* grid = dialog.findChild<TStartwerteGrid*>(QStringLiteral("sgData"))) {
                ASSERT_TRUE(grid->SelectCell(1, 1));
                // Selecting the cell may already have opened its editor; F2 is sent only if it has
                // not.
                if (!grid->Editor())
                    QTest::keyClick(grid, Qt::Key_F2);
                ASSERT_NE(grid->Editor(), nullptr);
                grid->Editor()->selectAll();
                // "Ueberall" has 8 characters and meets the minimum of 6, which "Über" with its 4
                // does not, so both the text and its red marking change.
                QTest::keyClicks(grid->Editor(), QStringLiteral("Ueberall"));
                tvtest::ClickButton(dialog, "cmdOk");
                return;
            }
            if (print)
                tvtest::Control<QCheckBox>(dialog, "chkInFile")->setChecked(true);
            tvtest::ClickButton(dialog, print ? "cmdOk" : "cmdAbbrechen");
        });
        tvtest::TMessageCapture messages;
        form.FilePrintExecute();
        EXPECT_EQ(runner.Dialogs().size(), 2) << runner.Dialogs().join('|').toStdString();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        // Holds in both passes: cancelling the print dialog does not take the entered value back.
        EXPECT_EQ(text->GetData().toStdString(), "Ueberall");
        EXPECT_EQ(QFile::exists(output), print);

        EXPECT_TRUE(tvtest::WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return image->grab().toImage() != before;
            },
            "the view to show the new value"));
        // Keeps what the view shows by itself, then forces a full redraw. If the two pictures
        // differ, the print command had left part of the update undone.
        const QImage shown = image->grab().toImage();
        label.RedrawAll();
        window->UpdateImages();
        QCoreApplication::processEvents();
        EXPECT_TRUE(image->grab().toImage() == shown) << "a repaint shows nothing new";
        // The runner refers to this pass's path, which ends with the loop body.
        TfrmDrucken::SetSaveDialogRunner({});
        ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowStartwerteDrucklisteDialog = nullptr; });
    }
}

}  // namespace
