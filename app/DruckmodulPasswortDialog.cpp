/*
 * Builds one password form for both modes and settles what OK does with the typed text. The
 * caller's string is held by reference: define mode replaces it with a new verifier, ask mode only
 * compares against it, and Cancel leaves it as it was. OK and Cancel both end in done(), while a
 * failed OK returns to the open form. ShowDruckmodulPasswortDialog() creates the form on the stack
 * and runs it modally, so the string must outlive that call only.
 */
#include "app/DruckmodulPasswortDialog.h"

#include "app/FormBuilder.h"
#include "app/MainForm.h"
#include "app/UnlockPassword.h"
#include "core/TranslatedText.h"
#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/HelpKey.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr const char* kForm = "frmDruckmodulPasswort";

}  // namespace

TfrmDruckmodulPasswort::TfrmDruckmodulPasswort(TUnlockPwdMode mode, QString& password, QWidget* parent)
    : QDialog(parent), m_Mode(mode), m_Password(password)
{
    setObjectName(QString::fromLatin1(kForm));
    SetFormHelpContext(this, kHelpContext);
    setWindowTitle(FormCaption(kForm, "Caption"));

    auto* layout = new QVBoxLayout(this);
    // The lines of both modes share one place; the other mode's lines are hidden.
    for (int i = 0; i < 4; ++i) {
        // The component names count from 1 and the arrays from 0: i = 0 gives lblDefine1 and
        // lblAsk1.
        const QByteArray define = "lblDefine" + QByteArray::number(i + 1);
        const QByteArray ask = "lblAsk" + QByteArray::number(i + 1);
        lblDefine[i] = CaptionLabel(kForm, define.constData(), this);
        lblAsk[i] = CaptionLabel(kForm, ask.constData(), this);
        lblDefine[i]->setVisible(mode == TUnlockPwdMode::Define);
        lblAsk[i]->setVisible(mode == TUnlockPwdMode::Ask);
        layout->addWidget(lblDefine[i]);
        layout->addWidget(lblAsk[i]);
    }

    auto* row = new QGridLayout;
    lblKennwort = CaptionLabel(kForm, "lblKennwort", this);
    edtKennwort = Named(new QLineEdit(this), "edtKennwort");
    edtKennwort->setEchoMode(QLineEdit::Password);
    lblKennwort->setBuddy(edtKennwort);
    row->addWidget(lblKennwort, 0, 0);
    row->addWidget(edtKennwort, 0, 1);
    layout->addLayout(row);

    const TFormButtons buttons = AddFormButtons(this, true, false);
    cmdOk = buttons.cmdOk;
    cmdAbbrechen = buttons.cmdAbbrechen;
    connect(cmdOk, &QPushButton::clicked, this, &TfrmDruckmodulPasswort::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons.box);
    edtKennwort->setFocus();
}

void TfrmDruckmodulPasswort::cmdOkClick()
{
    const QString typed = edtKennwort->text();
    // Emptied before the outcome is known, so that after an error the user starts again with a
    // blank field.
    edtKennwort->clear();
    if (m_Mode == TUnlockPwdMode::Define) {
        try {
            // If making the verifier throws, the assignment does not take place: the caller keeps
            // the old verifier and the form stays open after the message.
            m_Password = MakeUnlockPwdVerifier(typed);
        } catch (const std::exception& error) {
            ShowMessageBox(QString::fromUtf8(error.what()), windowTitle(), TMsgIcon::Error);
            return;
        }
        accept();
        return;
    }
    if (CheckUnlockPwd(typed, m_Password)) {
        accept();
        return;
    }
    ShowMessageBox(GetTranslatedText("IDT_UNLOCKPWDWRONG"), windowTitle(), TMsgIcon::Error);
    edtKennwort->setFocus();
}

void TfrmDruckmodulPasswort::done(int result)
{
    // Whatever ends the dialog, the typed text does not stay in the field.
    edtKennwort->clear();
    QDialog::done(result);
}

int ShowDruckmodulPasswortDialog(TUnlockPwdMode mode, QString& password)
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmDruckmodulPasswort")))
        return mrCancel;
    // The settings dialog is itself open modally when it asks for the password, so the form has to
    // belong to that dialog and not to the main window behind it.
    TfrmDruckmodulPasswort form(mode, password, QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                                  : static_cast<QWidget*>(MainForm));
    return RunModalDialog(form);
}
