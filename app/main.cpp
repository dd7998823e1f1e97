#include "app/MainForm.h"
#include "core/TraceThread.h"
#include "data/dialogs/DatabaseDialogForms.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>

#include <clocale>
#include <csignal>

int main(int argc, char** argv)
{
    // A file size limit must make a save fail with an error, not kill the program with
    // the unsaved label.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // Qt takes the locale from the environment; numbers are always read and written
    // in the "C" form ("^BY2.0" must never become "2,0").
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Trivanta"));

    SetMessageBoxHandler([](const QString& text, const QString& caption, TMsgIcon icon, int buttons) {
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
        QMessageBox box(qicon, caption, text, qbuttons);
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
    });

    InstallDatabaseDialogs();

    TMainForm mainForm;
    mainForm.CreateDmSocket();
    mainForm.FormCreate();
    // The window frame with its MDI area; menus, tool bars and label windows are
    // added as the shell is built.
    QMainWindow window;
    window.setWindowTitle(mainForm.GetCaption());
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(1024, 768);
    window.show();
    const int result = app.exec();
    mainForm.DestroyDmSocket();
    return result;
}
