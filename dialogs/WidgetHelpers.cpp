#include "dialogs/WidgetHelpers.h"

#include "core/Units.h"

#include <QCheckBox>
#include <QComboBox>

void FillComboBoxFromList(QComboBox* comboBox, const QString& list)
{
    comboBox->clear();
    comboBox->addItems(ListTokens(list));
}

void SetCheckEditReadOnly(QCheckBox* checkBox, bool readOnly)
{
    // The check box takes no mouse or keyboard input while read-only.
    checkBox->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    checkBox->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    checkBox->setProperty("readOnly", readOnly);
    checkBox->setStyleSheet(readOnly ? QStringLiteral("QCheckBox { color: gray; }") : QString());
}
