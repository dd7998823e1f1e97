#include "app/ArchiveWaitFeedback.h"
#include "app/BatchRun.h"
#include "app/CmdLineParser.h"
#include "app/DisplayLoss.h"
#include "app/MainForm.h"
#include "app/ProgramMessageBox.h"
#include "app/ProgramPictures.h"
#include "app/StartupWarmUp.h"
#include "app/Splash.h"
#include "app/TerminationSignals.h"
#include "app/automation/Registration.h"
#include "core/TraceThread.h"
#include "document/LabelPreview.h"
#include "gui/data/DatabaseDialogForms.h"
#include "gui/objects/ObjectDialogForms.h"
#include "gui/printing/PrintDialogForms.h"
#include "platform/MessageBox.h"

#include <QApplication>

#include <clocale>
#include <csignal>
#include <cstdio>

namespace {

QStringList ProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// An unattended run keeps standard error for its messages: Qt's own notes go to the
// trace.
void TraceQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const bool severe = type == QtCriticalMsg || type == QtFatalMsg;
    WriteTrace(severe ? 1 : 3, severe ? QStringLiteral("E") : QStringLiteral("W"), QStringLiteral("Qt"), text);
}

// An interactive start keeps the registration current and serves clients; failures
// are warnings in the trace, never messages.
void StartServingUser(TMainForm& mainForm, const QStringList& arguments)
{
    QString why;
    if (!automation::HasSwitch(arguments, QStringLiteral("EMBEDDING")) && !automation::RefreshRegistration(&why))
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("Automation"),
                   QStringLiteral("Registrierung nicht erneuert: ") + why);
    if (!mainForm.StartAutomationServer(false, &why))
        WriteTrace(2, QStringLiteral("W"), QStringLiteral("Automation"),
                   QStringLiteral("Automatisierung nicht verfügbar: ") + why);
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit must make a save fail with an error, not kill the program with
    // the unsaved label.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList arguments = ProgramArguments(argc, argv);
    // Registering the automation server needs no display and ends the process.
    if (automation::HasRegistrationSwitch(arguments)) {
        QCoreApplication core(argc, argv);
        return automation::RunRegistrationSwitches(arguments);
    }
    // Chosen before the application object exists, which opens the display.
    SelectOffscreenPlatformIfHeadless(arguments);
    const bool unattended = HasQuitSwitch(arguments);
    // A start that would open windows where none can be seen says so and ends, instead
    // of Qt aborting or a message box waiting for nobody.
    if (!unattended && !IsAutomationStart(arguments)) {
        const QString error = HeadlessStartError(arguments);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return kHeadlessExitCode;
        }
    }
    if (unattended)
        qInstallMessageHandler(TraceQtMessage);
    // A display that goes away ends the process inside Qt: the label locks go with it.
    InstallDisplayLossCleanup();

    QApplication app(argc, argv);
    // The fonts and the picture formats are read while the main window is built. A
    // run that ends by itself may need neither: reading them anyway would only cost
    // the batch job CPU time.
    TStartupWarmUp warmUp;
    if (!unattended)
        warmUp.Start();
    // Qt takes the locale from the environment; numbers are always read and written
    // in the "C" form ("^BY2.0" must never become "2,0").
    std::setlocale(LC_NUMERIC, "C");
    // SIGTERM, SIGINT and SIGHUP end the program through its own orderly end.
    TTerminationSignals& terminationSignals = TTerminationSignals::Install();
    // A save that waits for another program's save shows it, and a signal ends the wait.
    InstallArchiveWaitFeedback();
    frmSplash = nullptr;
    // No display name: Qt would append it to every title, and a maximised label
    // window already puts the main window's caption before its own, so the program's
    // name would stand twice ("Trivanta - [Etikette1] - Trivanta").
    QApplication::setApplicationName(QStringLiteral("Trivanta"));
    // Before the first window: the splash, the main window, the label windows and
    // every dialog show it. A run that ends by itself shows none and skips loading it.
    if (!unattended)
        InstallProgramIcon();
    SetMessageBoxHandler(ShowProgramMessageBox);
    InstallDatabaseDialogs();
    InstallObjectDialogs();
    // The label-file dialogs show label files through the registered picture format.
    RegisterLabelPreviewFormat();

    auto* mainForm = new TMainForm(arguments);
    // A lost display ends the process inside Qt: a running print is cancelled and the
    // result written first.
    SetDisplayLossEnd([] {
        if (MainForm)
            MainForm->EndByDisplayLoss();
    });
    warmUp.Wait();
    QObject::connect(&terminationSignals, &TTerminationSignals::TerminationRequested, mainForm,
                     &TMainForm::EndBySignal);
    mainForm->FormCreate();
    InstallPrintDialogs(mainForm);
    // Nothing that runs while the main window is built may use the socket module.
    mainForm->CreateDmSocket();
    mainForm->RunStartupCommandLine();
    // A signal that came while no events were processed.
    if (const int signalNumber = TTerminationSignals::Received())
        mainForm->EndBySignal(signalNumber);

    bool serverFailed = false;
    if (mainForm->IsAutomation()) {
        // A server that cannot serve ends at once: a second start must never wait hidden
        // for ever.
        QString why = QStringLiteral("the start-up failed");
        if (!mainForm->IsTerminateRequested() && mainForm->StartAutomationServer(true, &why)) {
            app.exec();
        } else {
            const QString text = QStringLiteral("automation server not available: ") + why;
            WriteTrace(1, QStringLiteral("E"), QStringLiteral("Automation"), text);
            std::fprintf(stderr, "%s\n", qPrintable(text));
            serverFailed = true;
        }
    } else if (!mainForm->IsTerminateRequested()) {
        // A program started by the user serves clients too; an unattended run neither
        // registers nor serves (nobody may steer it mid-run).
        if (!mainForm->IsUnattended())
            StartServingUser(*mainForm, arguments);
        // A terminate request of the start-up ends the run here: quit() before exec()
        // does nothing, and a queued quit would fire inside the start-up itself.
        app.exec();
    }

    const int returnValue = mainForm->GetReturnValue();
    mainForm->WriteBatchResultFile();
    mainForm->DestroyDmSocket();
    SetDisplayLossEnd(nullptr);
    delete mainForm;
    UnregisterLabelPreviewFormat();
    SetMessageBoxHandler(nullptr);
    return serverFailed ? 1 : ClampExitCode(returnValue);
}
