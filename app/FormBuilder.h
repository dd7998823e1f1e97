#pragma once
// Building the program shell's own forms in code: captions looked up by the key
// "IDT_<FORM>_<COMPONENT>" in the active language (form and component upper-cased, as
// "IDT_FRMEINSTELLUNGEN_CHKRASTEREIN"), controls named after their components, rows of
// caption and field, pages of groups one below the other, and the dialog buttons.

#include "gui/widgets/WidgetHelpers.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <initializer_list>

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class TFloatSpinField;
class QWidget;

// The translated caption of component on form ("frmEinstellungen", "chkRasterEin").
QString FormCaption(const char* form, const char* component);

// A label named name showing the caption of the component of that name.
QLabel* CaptionLabel(const char* form, const char* name, QWidget* parent);

// Puts caption and field into a row of the grid, with the unit after the field (the
// translated text of unitKey) when one is given.
void AddCaptionRow(QGridLayout* grid, int row, QWidget* caption, QWidget* field, const char* unitKey = nullptr);

// A size field of the settings dialogs named name: minimum .. 100, page step 10,
// decimals and step as given (millimetres mostly, points for the font size).
TFloatSpinField* SizeField(const char* name, double minimum, int decimals, double step, QWidget* parent);

// The radio buttons side by side in a row of their own, one choice among them (their
// group belongs to groupParent).
QHBoxLayout* RadioButtonRow(QWidget* groupParent, std::initializer_list<QRadioButton*> buttons);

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

// Finishes a form with pages: its PageControl above the OK, Cancel and Help buttons,
// which become the form's cmdOk, cmdAbbrechen and cmdHelp and call its handlers of the
// same names.
template <class Form>
void AddPagesAndFormButtons(Form* form)
{
    const TFormButtons buttons = AddFormButtons(form, true, true);
    form->cmdOk = buttons.cmdOk;
    form->cmdAbbrechen = buttons.cmdAbbrechen;
    form->cmdHelp = buttons.cmdHelp;
    QObject::connect(form->cmdOk, &QPushButton::clicked, form, &Form::cmdOkClick);
    QObject::connect(form->cmdAbbrechen, &QPushButton::clicked, form, &Form::cmdAbbrechenClick);
    QObject::connect(form->cmdHelp, &QPushButton::clicked, form, &Form::cmdHelpClick);

    auto* layout = new QVBoxLayout(form);
    layout->addWidget(form->PageControl);
    layout->addWidget(buttons.box);
}
