#pragma once
// What the four port parameter dialogs share: the designed caption with a blank and
// the printer's or network port's name behind it, a grid of caption and field rows,
// and OK, Cancel and Help (help context 131223). OK runs the dialog's cmdOkClick, which
// writes the values back and accepts; Cancel writes nothing.

#include "dialogs/FormRows.h"

#include <QDialog>

class QPushButton;
class QVBoxLayout;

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
