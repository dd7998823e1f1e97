/*
 * Translates the program's message box requests into Qt boxes and the pressed button back into the
 * program's result codes. ShowProgramMessageBox leads: it reports warnings and errors to the main
 * window and hides the splash, then either traces the text and answers at once or builds a box and
 * waits for it. Both ways read the default button from the same buttons value, so
 * DefaultMessageBoxAnswer and MakeProgramMessageBox must be changed together.
 */
#include "app/ProgramMessageBox.h"

#include "app/MainForm.h"
#include "app/Splash.h"
#include "core/TraceThread.h"
#include "gui/widgets/DialogSupport.h"

#include <QGuiApplication>
#include <QMessageBox>

bool IsHeadlessPlatform()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

int DefaultMessageBoxAnswer(int buttons)
{
    const bool second = (buttons & mbDefaultButton2) != 0;
    switch (MsgButtonsOf(buttons)) {
    case mbOKCancel: return second ? mrCancel : mrOk;
    case mbYesNo:
    case mbYesNoCancel: return second ? mrNo : mrYes;
    // Any other kind counts as a plain OK box, where the second-button flag has no effect.
    default: return mrOk;
    }
}

std::unique_ptr<QMessageBox> MakeProgramMessageBox(const QString& text, const QString& caption, TMsgIcon icon,
                                                   int buttons, QWidget* parent)
{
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
    auto box = std::make_unique<QMessageBox>(qicon, caption, text, qbuttons, parent);
    // Texts may carry label, settings or formula content: never read as markup.
    box->setTextFormat(Qt::PlainText);
    // Only a second button is set as default here; otherwise Qt picks one itself. mbYesNo with
    // mbDefaultButton2 gives No, as in DefaultMessageBoxAnswer.
    if ((buttons & mbDefaultButton2) && (kind == mbYesNo || kind == mbYesNoCancel))
        box->setDefaultButton(QMessageBox::No);
    else if (kind == mbOKCancel && (buttons & mbDefaultButton2))
        box->setDefaultButton(QMessageBox::Cancel);
    return box;
}

QWidget* MessageBoxParent()
{
    if (QWidget* owner = DialogOwner())
        return owner;
    // May still be null early in the start, and the box then has no parent.
    return MainForm;
}

int ShowProgramMessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons)
{
    // A warning or an error shown while the command line runs belongs to its result.
    if (MainForm && (icon == TMsgIcon::Warning || icon == TMsgIcon::Error))
        MainForm->NoteStartupMessage(text);
    // The splash stays on top of every window: the box would be drawn under it.
    HideSplash();
    if (IsHeadlessPlatform()) {
        // A question is traced as I, like plain information.
        const QString kind = icon == TMsgIcon::Error ? QStringLiteral("E")
                             : icon == TMsgIcon::Warning ? QStringLiteral("W")
                                                         : QStringLiteral("I");
        WriteTrace(1, kind, QStringLiteral("Automation"), text);
        return DefaultMessageBoxAnswer(buttons);
    }
    // Deleted on return although it may have a parent, as a destroyed child removes itself from
    // its parent.
    const std::unique_ptr<QMessageBox> box = MakeProgramMessageBox(text, caption, icon, buttons, MessageBoxParent());
    switch (box->exec()) {
    case QMessageBox::Ok: return int(mrOk);
    case QMessageBox::Cancel: return int(mrCancel);
    case QMessageBox::Yes: return int(mrYes);
    case QMessageBox::No: return int(mrNo);
    // Reached when exec ends without one of the four buttons.
    default: return int(mrNone);
    }
}
