#pragma once
// Small widget helpers shared by the dialogs.

#include <QString>

class QComboBox;
class QTabWidget;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QWidget;
class TFloatSpinField;

// The widget with its object name set, for the forms built in code.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
// A named caption, the label of buddy when given.
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy = nullptr);
// A named number field with its range, decimals and step.
TFloatSpinField* NamedFloatField(QWidget* parent, const char* name, double minimum, double maximum, int decimals,
                                 double step);

// Clears the combo box and adds one item per token of the ";"-separated list.
void FillComboBoxFromList(QComboBox* comboBox, const QString& list);
// A named page control whose tabs all show whole: the dialog grows to its tab row
// rather than hide tabs behind scroll arrows or cut their captions.
QTabWidget* NewPageControl(QWidget* parent, const char* name);
// Gives the combo box its designed width, or more when its longest item needs it, and
// opens its list at least as wide as that item (a narrow editable box would cut it).
void SetComboWidthForItems(QComboBox* comboBox, int designedWidth);
// The open list of a combo box as wide as its widest item (the item view's size hints).
void FitComboListToItems(QComboBox* comboBox);
// Switches a check box between editable and read-only; a read-only box keeps its
// state and shows it greyed.
void SetCheckEditReadOnly(QCheckBox* checkBox, bool readOnly);
// The OK, Cancel and Help buttons below a dialog, captioned by the shared keys and
// named cmdOk (the default button), cmdAbbrechen and cmdHelp.
QDialogButtonBox* MakeOkCancelHelpButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel,
                                          QPushButton*& help);

// Paints an edit (line edit, memo, spin field, list) in the read-only colour, the
// window's, or in the normal one again; whether it takes input is left alone.
void PaintEditReadOnly(QWidget* edit, bool readOnly);
// Switches a line edit, memo or spin field between editable and read-only, painted
// accordingly. A read-only field leaves the Tab order (a click still focuses it, so its
// text can be selected and copied) and is back in it when editable again.
void SetEditReadOnly(QWidget* edit, bool readOnly);

// Makes Tab stop once in an exclusive group of buttons, on its checked button (the arrow
// keys choose another, as in any such group), also when the focus comes from the
// other side; a button whose property "readOnly" is true takes no focus at all.
void KeepTabStopOnCheckedButton(QButtonGroup* group);
// Sets the focus of the group's buttons by that rule again (after "readOnly" changed).
void UpdateButtonTabStops(QButtonGroup* group);

// Widens a window to what its title needs in a window manager's title bar (the title
// in the bold form of the application's font, beside the window's icon and buttons),
// and keeps it at least so wide.
void KeepTitleVisible(QWidget* window);
// The width a window needs for its whole title so.
int WidthForTitle(const QString& title);
