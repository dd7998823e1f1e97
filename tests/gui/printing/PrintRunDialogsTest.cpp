// Print runs through the real dialogs: the print dialog confirmed by the test's modal
// runner, the real progress window and job information, against the printer simulator
// on TCP. A timer stands for the user's click while the run waits for the printer; it
// is delivered by the run's own waits. Also the event-loop waits themselves.

#include "printing/PrintRunWait.h"

#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"
#include "printing/PrintDialogs.h"
#include "printing/ZwPrinter.h"
#include "gui/printing/Druckinfo.h"
#include "gui/printing/Drucken.h"
#include "gui/printing/PrintDialogForms.h"
#include "gui/printing/PrintProgress.h"

#include "SimPrinter.h"
#include "common/ModalRunner.h"
#include "document/PrintRunFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace tvtest;
using printersim::TModes;
using printersim::TState;

namespace {

// The progress window has no Qt parent, so it is looked for among the application's top-level
// windows. The visibility test skips one that is hidden after a cancel; the result is null when
// none is on screen.
TfrmPrintProgress* ShownProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmPrintProgress*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// The every-kind label (its formula makes single jobs) and the printer "Sim" on the
// simulator, with the program's print dialogs installed against a shown main window.
struct TDialogRun {
    // dpi is the resolution the printer is set up for. The simulator reports 203, so another value
    // provokes the wrong-resolution stop.
    explicit TDialogRun(int dpi = 203)
    {
        TTranslator::Instance().SetLanguage(TTranslator::German);
        main.setGeometry(50, 50, 900, 700);
        main.show();
        f.LoadEveryKind();
        printer = f.AddPrinter(QStringLiteral("Sim"), dpi, true);
        // The simulator picks a free loopback port and reports it through address, so the port
        // parameter can be built only after the start.
        QString address;
        EXPECT_TRUE(sim.StartTcpOnFreeLoopback(address));
        printer->SetPort(QStringLiteral("NET001"));
        // The DNS name and the print server stay empty, and TRUE selects the address in the first
        // field.
        printer->SetPortParameter(address + QStringLiteral(",,,TRUE"));
        // The dialogs and the progress factory are installed program-wide and work against main,
        // so the destructor has to take them out again.
        InstallPrintDialogs(&main);
    }
    ~TDialogRun()
    {
        // Both are cleared in the destructor's body, while main still exists; the members are
        // destroyed only after it, and a later test must not find dialogs tied to a window that is
        // gone.
        SetPrintDialogTable({});
        SetPrintProgressFactory({});
        sim.Stop();
    }
    // Copying is ruled out because the address of main has been handed to the installed dialogs.
    TDialogRun(const TDialogRun&) = delete;
    TDialogRun& operator=(const TDialogRun&) = delete;

    // The print dialog asks for labels; the job information prints.
    static void Drive(QDialog& dialog, int labels)
    {
        // The runner calls this for each dialog of a run, so the dialog's class decides the
        // answer; any other class is left unanswered.
        if (auto* form = qobject_cast<TfrmDrucken*>(&dialog)) {
            form->edAnzahlEtiketten->setValue(labels);
            ClickButton(dialog, "cmdOk");
        } else if (qobject_cast<TfrmDruckinfo*>(&dialog)) {
            ClickButton(dialog, "cmdOk");
        }
    }

    // Declared first and therefore destroyed last, after the fixture and the simulator.
    QMainWindow main;
    TPrintRunFixture f;
    printersim::TSimPrinter sim;
    TZwPrinter* printer = nullptr;
};

TEST(PrintRunDialogs, CancelWhileThePrinterPacesTheJobStopsItAtOnce)
{
    TDialogRun r;
    r.f.services.GetEinstellungen()->SetDruckInfoLevel(3);
    // At 100 ms a label, 25 labels take about 2.5 seconds, long enough for the click at the tenth
    // label to fall in the middle of the job.
    r.sim.SetModes([](TModes& m) { m.msPerLabel = 100; });
    TScopedModalRunner runner([](QDialog& dialog) { TDialogRun::Drive(dialog, 25); });

    bool clicked = false;
    bool progressWasModal = false;
    bool mainEnabledDuringRun = true;
    std::uint8_t secondStatus = 0;
    // Starts at -1 so that the 0 expected for the refused run can only come from the call.
    int secondPrinted = -1;
    QString progressText;
    QTimer user;
    // Many ticks fall within one label, so the click follows the tenth label closely.
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        TfrmPrintProgress* progress = ShownProgressWindow();
        // The tick does nothing until a progress window is visible and the simulator has printed
        // ten labels, which guarantees a run that is under way when it is cancelled.
        if (clicked || !progress || r.sim.Snapshot().labelsPrinted < 10)
            return;
        // Set, and the timer stopped, before the calls below: they may process events, and another
        // tick would otherwise start the sequence again inside this one.
        clicked = true;
        user.stop();
        // The window's state is read before the click, because cancelling hides it and enables the
        // main window.
        progressWasModal = QApplication::activeModalWidget() == progress;
        mainEnabledDuringRun = r.main.isEnabled();
        progressText = progress->lblAusdruckEx->text();
        // Called from within the first run's wait, so that run is still on the stack. It is silent
        // and therefore asks nothing; it must come back with 0 labels and status 6.
        secondPrinted = r.f.doc.Print(nullptr, true, QString(), 1, 1, 0, &secondStatus);
        QTest::mouseClick(progress->cmdAbbrechen, Qt::LeftButton);
    });
    user.start();

    // The count before the run is also the index of the entry the run will add.
    const int historyBefore = r.f.doc.GetDruckgeschichte().GetCount();
    std::uint8_t status = 9;
    // Does not return until the run is over; the timer's click is delivered inside this call.
    const int printed = r.f.doc.Print(nullptr, false, QString(), 1, 1, 0, &status);
    // Needed when the click never came, so that the timer does not go on firing during the checks.
    user.stop();

    // Checked first and fatally, since the values recorded in the callback mean nothing without
    // the click.
    ASSERT_TRUE(clicked) << "the click came while the run waited for the printer";
    EXPECT_TRUE(progressWasModal);
    EXPECT_FALSE(mainEnabledDuringRun);
    EXPECT_EQ(secondPrinted, 0) << "a second run is refused while one runs";
    EXPECT_EQ(secondStatus, 6);
    EXPECT_TRUE(progressText.endsWith(QStringLiteral(" / 25"))) << progressText.toStdString();

    const TState state = r.sim.Snapshot();
    // In ZPL, ~JA cancels all jobs the printer holds and ~DN aborts a graphic download. Both must
    // have arrived; their order is not checked.
    const qsizetype ja = state.requests.indexOf(QStringLiteral("~JA"));
    ASSERT_GE(state.requests.indexOf(QStringLiteral("~DN")), 0);
    ASSERT_GE(ja, 0);
    // Starts behind the first ~JA: a format sent later would still be printed and undo the cancel.
    for (qsizetype i = ja + 1; i < state.requests.size(); ++i)
        EXPECT_FALSE(state.requests.at(i).startsWith(QStringLiteral("FORMAT"))) << "a format after the cancel";
    // The loop counts what the printer's last status reply reported, which may trail
    // the simulator by a request interval.
    EXPECT_GT(printed, 0);
    EXPECT_LT(printed, 25);
    // The count may lag but never lead: if the last reply said 10 while the simulator has reached
    // 11, the run returns 10.
    EXPECT_LE(printed, state.labelsPrinted) << "only labels the printer reported count";
    // Exactly one more entry: the cancelled run is recorded, marked as such, and the refused
    // second run leaves none.
    ASSERT_EQ(r.f.doc.GetDruckgeschichte().GetCount(), historyBefore + 1);
    TDruckgeschichteZeile entry;
    r.f.doc.GetDruckgeschichte().GetZeile(historyBefore, entry);
    EXPECT_TRUE(entry.GetCanceled());
    EXPECT_TRUE(r.main.isEnabled());
    EXPECT_EQ(ShownProgressWindow(), nullptr);
}

TEST(PrintRunDialogs, MessagesAndJobInformationDuringARunCanBeAnswered)
{
    // A printer set up for 300 dpi against the 203-dpi simulator: the run stops with the
    // wrong-resolution message, shown in a real box over the disabled main window.
    {
        TDialogRun r(300);
        TScopedModalRunner runner([](QDialog& dialog) { TDialogRun::Drive(dialog, 1); });
        bool shown = false, buttonEnabled = false, boxIsModal = false;
        QString text;
        // Stands in for the program's message function and builds the box itself. show() instead
        // of exec() returns at once, so the box can be examined and clicked in the same function.
        SetMessageBoxHandler([&](const QString& message, const QString& caption, TMsgIcon, int) {
            // The parent is the main window, which the run has disabled; the checks below show
            // that the box can be answered all the same.
            QMessageBox box(QMessageBox::Warning, caption, message, QMessageBox::Ok, &r.main);
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            shown = true;
            text = message;
            // Read before the click, which closes the box.
            buttonEnabled = box.button(QMessageBox::Ok)->isEnabled() && box.isEnabled();
            boxIsModal = QApplication::activeModalWidget() == &box;
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            return mrOk;
        });
        // 9 is none of the statuses expected in these tests, so a Print that left the variable
        // alone would fail the check.
        std::uint8_t status = 9;
        r.f.doc.Print(nullptr, false, QString(), 1, 1, 0, &status);
        // The handler refers to locals of this block and has to go before they do.
        SetMessageBoxHandler(nullptr);
        EXPECT_EQ(status, 6);
        ASSERT_TRUE(shown);
        // The resolution the printer reports comes first, the one it is set up for second.
        EXPECT_EQ(text, FormatTranslatedText(QStringLiteral("IDT_WRONGDPI"), {"203", "300"}));
        EXPECT_TRUE(buttonEnabled);
        EXPECT_TRUE(boxIsModal);
        EXPECT_TRUE(r.main.isEnabled());
    }
    // Level 1 shows the job information over the progress window.
    {
        TDialogRun r;
        r.f.services.GetEinstellungen()->SetDruckInfoLevel(1);
        bool answerable = false, modal = false, progressShown = false;
        TScopedModalRunner runner([&](QDialog& dialog) {
            // The callback also runs for the print dialog; the flags are taken only at the job
            // information, when the progress window is already on screen.
            if (qobject_cast<TfrmDruckinfo*>(&dialog)) {
                auto& info = static_cast<TfrmDruckinfo&>(dialog);
                progressShown = ShownProgressWindow() != nullptr;
                answerable = dialog.isEnabled() && info.cmdOk->isEnabled() && info.cmdAbbrechen->isEnabled();
                modal = QApplication::activeModalWidget() == &dialog;
            }
            // Comes last because it closes the dialog whose state was just read.
            TDialogRun::Drive(dialog, 2);
        });
        std::uint8_t status = 9;
        const int printed = r.f.doc.Print(nullptr, false, QString(), 1, 1, 0, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(printed, 2);
        EXPECT_TRUE(progressShown);
        EXPECT_TRUE(answerable);
        EXPECT_TRUE(modal);
        EXPECT_EQ(runner.Dialogs(), (QStringList{"TfrmDrucken", "TfrmDruckinfo"}));
    }
}

TEST(PrintRunDialogs, ConfirmingWithoutPrintersSaysSo)
{
    QMainWindow main;
    // No printer is added to this fixture, which is what makes both runs below fail.
    TPrintRunFixture f;
    InstallPrintDialogs(&main);
    TScopedModalRunner runner([](QDialog& dialog) { ClickButton(dialog, "cmdOk"); });
    std::vector<QString> texts;
    // Collects the messages instead of showing them, so the run goes on without anyone to answer a
    // box.
    SetMessageBoxHandler([&](const QString& text, const QString&, TMsgIcon, int) {
        texts.push_back(text);
        return mrOk;
    });
    std::uint8_t status = 9;
    EXPECT_EQ(f.doc.Print(nullptr, false, QString(), 1, 1, 0, &status), 0);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(texts, std::vector<QString>{GetTranslatedText("IDT_NOPRINTER")});
    // Emptied so that the check after the silent run sees only that run's messages.
    texts.clear();
    EXPECT_EQ(f.doc.Print(nullptr, true, QString(), 1, 1, 0, &status), 0);
    EXPECT_EQ(status, 5);
    EXPECT_TRUE(texts.empty()) << "a silent run reports status 5 only";
    // The handler refers to texts, and the dialogs to main; all of them are removed before those
    // variables go out of scope.
    SetMessageBoxHandler(nullptr);
    SetPrintDialogTable({});
    SetPrintProgressFactory({});
}

TEST(PrintRunWaitTest, AConditionSetFromAnotherThreadEndsTheWait)
{
    // Atomic because the other thread writes it while this one polls it; taken needs no such care,
    // as the wake handler is expected to run in the waiting thread.
    std::atomic<bool> flag{false};
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread other([&] {
        // The pause lets the wait begin first, so the change arrives while it is under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set before the byte is written, so the flag already holds when the pipe wakes the wait.
        flag = true;
        const char byte = 1;
        (void)::write(fds[1], &byte, 1);
    });
    bool taken = false;
    // The 20 seconds are only an upper limit for a failing test; normally the wait ends soon after
    // the 30 ms pause. It returns true when the condition held and false when the deadline came
    // first.
    const bool done = WaitInEventLoop(
        // Both: the 5 ms poll may see the flag before the wake source's handler has run.
        TRunWaitClock::now() + std::chrono::seconds(20), [&] { return flag.load() && taken; }, false,
        {{fds[0], [&] {
              char byte;
              taken = ::read(fds[0], &byte, 1) == 1;
          }}});
    // Joined before the checks and before the pipe is closed, since the thread uses flag and fds.
    other.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(WaitInEventLoop(TRunWaitClock::now() + std::chrono::milliseconds(20), [] { return false; }, false))
        << "the deadline ends a wait whose condition never holds";
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
