#pragma once
// The password dialog of print-module mode: defines the password when the mode is
// switched on (an empty one lets anyone switch it off) and asks for it when the mode is
// switched off. The password travels as its verifier (UnlockPassword.h): define mode
// gives back the verifier of the typed text, ask mode checks the typed text against the
// verifier it got. The typed text is cleared from the field once it was used.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

enum class TUnlockPwdMode { Define, Ask };

class TfrmDruckmodulPasswort : public QDialog {
    Q_OBJECT

public:
    // The help F1 opens (the form has no Help button).
    static constexpr int kHelpContext = 131405;

    // password: the verifier to check against (ask mode); receives the new verifier on
    // OK in define mode.
    TfrmDruckmodulPasswort(TUnlockPwdMode mode, QString& password, QWidget* parent = nullptr);

    // The four explanation lines of each mode; only the mode's own are shown.
    std::array<QLabel*, 4> lblDefine{};
    std::array<QLabel*, 4> lblAsk{};
    QLabel* lblKennwort = nullptr;
    QLineEdit* edtKennwort = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

public slots:
    // Define mode: the typed text becomes the password. Ask mode: closes only when the
    // typed text is the password; otherwise says so and stays open.
    void cmdOkClick();

protected:
    void done(int result) override;

private:
    TUnlockPwdMode m_Mode;
    QString& m_Password;
};

// Shows the password dialog for the mode; mrOk (1) or mrCancel (2). While the program
// runs quiet it opens nothing and gives mrCancel.
int ShowDruckmodulPasswortDialog(TUnlockPwdMode mode, QString& password);
