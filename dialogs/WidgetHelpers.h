#pragma once
// Small widget helpers shared by the dialogs.

#include <QString>

class QComboBox;
class QCheckBox;
class QDialogButtonBox;
class QPushButton;
class QWidget;

// Clears the combo box and adds one item per token of the ";"-separated list.
void FillComboBoxFromList(QComboBox* comboBox, const QString& list);
// Switches a check box between editable and read-only; a read-only box keeps its
// state and shows it greyed.
void SetCheckEditReadOnly(QCheckBox* checkBox, bool readOnly);
// The OK, Cancel and Help buttons below a dialog, captioned by the shared keys and
// named cmdOk (the default button), cmdAbbrechen and cmdHelp.
QDialogButtonBox* MakeOkCancelHelpButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel,
                                          QPushButton*& help);
