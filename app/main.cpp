#include "app/BatchRun.h"
#include "app/MainForm.h"
#include "app/Splash.h"
#include "app/TerminationSignals.h"
#include "core/TraceThread.h"
#include "data/dialogs/DatabaseDialogForms.h"
#include "dialogs/ObjectDialogForms.h"
#include "document/LabelPreview.h"
#include "platform/MessageBox.h"
#include "printing/dialogs/PrintDialogForms.h"

#include <QApplication>
#include <QMessageBox>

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

int ShowQtMessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons)
{
    // A warning or an error shown while the command line runs belongs to its result.
    if (MainForm && (icon == TMsgIcon::Warning || icon == TMsgIcon::Error))
        MainForm->NoteStartupMessage(text);
    QMessageBox::Icon qicon = QMessageBox::Information;
    switch (icon) {
    case TMsgIcon::Warning: qicon = QMessageBox::Warning; break;
    case TMsgIcon::Error: qicon = QMessageBox::Critical; break;
    case TMsgIcon::Question: qicon = QMessageBox::Question; break;
    default: break;
    }
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    const int kind = MsgButtonsOf(buttons);
    if (kind == mbOKCancel)
        qbuttons = QMessageBox::Ok | QMessageBox::Cancel;
    else if (kind == mbYesNo)
        qbuttons = QMessageBox::Yes | QMessageBox::No;
    else if (kind == mbYesNoCancel)
        qbuttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(qicon, caption, text, qbuttons, MainForm);
    // Texts may carry label, settings or formula content: never read as markup.
    box.setTextFormat(Qt::PlainText);
    if ((buttons & mbDefaultButton2) && (kind == mbYesNo || kind == mbYesNoCancel))
        box.setDefaultButton(QMessageBox::No);
    else if (kind == mbOKCancel && (buttons & mbDefaultButton2))
        box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Ok: return int(mrOk);
    case QMessageBox::Cancel: return int(mrCancel);
    case QMessageBox::Yes: return int(mrYes);
    case QMessageBox::No: return int(mrNo);
    default: return int(mrNone);
    }
}

// An unattended run keeps standard error for its messages: Qt's own notes go to the
// trace.
void TraceQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const bool severe = type == QtCriticalMsg || type == QtFatalMsg;
    WriteTrace(severe ? 1 : 3, severe ? QStringLiteral("E") : QStringLiteral("W"), QStringLiteral("Qt"), text);
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit must make a save fail with an error, not kill the program with
    // the unsaved label.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList arguments = ProgramArguments(argc, argv);
    // Chosen before the application object exists, which opens the display.
    SelectOffscreenPlatformIfHeadless(arguments);
    const bool unattended = HasQuitSwitch(arguments);
    if (unattended)
        qInstallMessageHandler(TraceQtMessage);

    QApplication app(argc, argv);
    // Qt takes the locale from the environment; numbers are always read and written
    // in the "C" form ("^BY2.0" must never become "2,0").
    std::setlocale(LC_NUMERIC, "C");
    // SIGTERM, SIGINT and SIGHUP end the program through its own orderly end.
    TTerminationSignals& terminationSignals = TTerminationSignals::Install();
    frmSplash = nullptr;
    QApplication::setApplicationName(QStringLiteral("Trivanta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Trivanta"));
    SetMessageBoxHandler(ShowQtMessageBox);
    InstallDatabaseDialogs();
    InstallObjectDialogs();
    // The label-file dialogs show label files through the registered picture format.
    RegisterLabelPreviewFormat();

    auto* mainForm = new TMainForm(arguments);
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

    if (mainForm->IsAutomation()) {
        // The automation server is not built: a start for it ends at once instead of
        // waiting hidden for a client that never comes.
        const QString text = QStringLiteral("automation server not available");
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Automation"), text);
        if (!mainForm->GetQuiet())
            std::fprintf(stderr, "%s\n", qPrintable(text));
    } else if (!mainForm->IsTerminateRequested()) {
        // A terminate request of the start-up ends the run here: quit() before exec()
        // does nothing, and a queued quit would fire inside the start-up itself.
        app.exec();
    }

    const int returnValue = mainForm->GetReturnValue();
    mainForm->WriteBatchResultFile();
    mainForm->DestroyDmSocket();
    delete mainForm;
    UnregisterLabelPreviewFormat();
    SetMessageBoxHandler(nullptr);
    return ClampExitCode(returnValue);
}
