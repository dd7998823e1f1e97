#pragma once
// What the four port parameter dialogs share: the designed caption with a blank and
// the printer's or network port's name behind it, a grid of caption and field rows,
// and OK, Cancel and Help (help context 131223). OK runs the dialog's cmdOkClick, which
// writes the values back and accepts; Cancel writes nothing.

#include "gui/widgets/DialogSupport.h"
#include "gui/widgets/FormRows.h"

#include <QDialog>

#include <utility>

class QPushButton;
class QVBoxLayout;
class TNetAddressRows;
class TNetPort;

class TPortDialogFrame : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131223;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    virtual void cmdOkClick() = 0;
    void cmdHelpClick();

protected:
    // form: the translator's form name ("FRMSERSCHNITTSTELLE"); objectName: the form's
    // class name; name: what the caption names.
    TPortDialogFrame(const char* form, const char* objectName, const QString& name, QWidget* parent);

    const char* Form() const { return m_sForm; }
    TFieldRows& Rows() { return m_Rows; }
    // Puts the buttons below the rows; called once the rows are built.
    void FinishLayout();

private:
    const char* m_sForm;
    QVBoxLayout* m_pLayout = nullptr;
    TFieldRows m_Rows;
};

// A port dialog that edits a parameter text of the caller (serial, parallel).
class TPortTextDialogFrame : public TPortDialogFrame {
    Q_OBJECT
protected:
    // parameter may not be null; the dialog writes it only on OK.
    TPortTextDialogFrame(const char* form, const char* objectName, const QString& printerName, QString* parameter,
                         QWidget* parent);
    // Writes the text and accepts.
    void Finish(const QString& parameter);
    const QString& Parameter() const { return *m_pParameter; }

private:
    QString* m_pParameter;
};

// A port dialog that edits a network port: its address rows (rbIP, rbDNS, the IP
// address and DNS name edits) and the port itself.
class TNetPortDialogFrame : public TPortDialogFrame {
    Q_OBJECT
public:
    TNetAddressRows* Address() const { return m_pAddress; }

protected:
    // port may not be null; the dialog changes it only on OK.
    TNetPortDialogFrame(const char* form, const char* objectName, TNetPort* port, QWidget* parent);
    // Adds the address rows, filled from the port's parameter; its print server.
    QString AddAddressRows();
    // Sets the port's parameter from the address rows and the print server.
    void StoreAddress(const QString& printServer);
    TNetPort* Port() const { return m_pNetPort; }

private:
    TNetPort* m_pNetPort;
    TNetAddressRows* m_pAddress = nullptr;
};

// The show function of a port dialog: the quiet rule (named by the form's class), the
// form made of the arguments and shown modally over the active window; 1 on OK, else 2.
template <class Form, class... Args>
int RunPortDialog(Args&&... args)
{
    if (RefuseDialogWhileQuiet(QString::fromLatin1(Form::staticMetaObject.className())))
        return 2;
    Form form(std::forward<Args>(args)..., QApplication::activeWindow());
    return RunModalDialog(form);
}
