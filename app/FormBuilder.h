#pragma once
// Building the program shell's own forms in code: captions looked up by the key
// "IDT_<FORM>_<COMPONENT>" in the active language (form and component upper-cased, as
// "IDT_FRMEINSTELLUNGEN_CHKRASTEREIN"), controls named after their components, rows of
// caption and field, pages of groups one below the other, and the dialog buttons.

#include <QDialogButtonBox>
#include <QString>

#include <initializer_list>

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

// The translated caption of component on form ("frmEinstellungen", "chkRasterEin").
QString FormCaption(const char* form, const char* component);

// Names the widget (objectName) and returns it, so a form can build and name a control
// in one expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label named name showing the caption of the component of that name.
QLabel* CaptionLabel(const char* form, const char* name, QWidget* parent);

// Puts caption and field into a row of the grid, with the unit text after the field
// when one is given.
void AddCaptionRow(QGridLayout* grid, int row, QWidget* caption, QWidget* field, const char* unit = nullptr);

// A page named name with the groups one below the other and the free space below them.
QWidget* StackedPage(QWidget* parent, const char* name, std::initializer_list<QWidget*> groups);

// The buttons below a form: "OK" (the default button), and "Abbrechen" and "&Hilfe"
// where asked for, named cmdOk, cmdAbbrechen and cmdHelp; null where not asked for.
struct TFormButtons {
    QDialogButtonBox* box = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;
};
TFormButtons AddFormButtons(QDialog* form, bool cancel, bool help);
