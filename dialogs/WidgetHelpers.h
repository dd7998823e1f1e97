#pragma once
// Small widget helpers shared by the dialogs.

#include <QString>

class QComboBox;
class QCheckBox;

// Clears the combo box and adds one item per token of the ";"-separated list.
void FillComboBoxFromList(QComboBox* comboBox, const QString& list);
// Switches a check box between editable and read-only; a read-only box keeps its
// state and shows it greyed.
void SetCheckEditReadOnly(QCheckBox* checkBox, bool readOnly);
