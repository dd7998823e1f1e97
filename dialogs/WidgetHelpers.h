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

// The buttons "OK" (the default), "Abbrechen" and "Hilfe" of a dialog in a button box,
// named cmdOk, cmdAbbrechen and cmdHelp and captioned in the active language; the
// caller connects them.
struct TDialogButtons {
    QDialogButtonBox* box = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};
TDialogButtons CreateDialogButtons(QWidget* parent);
