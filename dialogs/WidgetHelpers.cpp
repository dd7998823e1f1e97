#include "dialogs/WidgetHelpers.h"

#include "core/TranslatedText.h"
#include "core/Units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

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

TDialogButtons CreateDialogButtons(QWidget* parent)
{
    TDialogButtons buttons;
    buttons.box = new QDialogButtonBox(parent);
    buttons.ok = buttons.box->addButton(GetTranslatedText("IDT_BTNOK"), QDialogButtonBox::AcceptRole);
    buttons.cancel = buttons.box->addButton(GetTranslatedText("IDT_BTNCANCEL"), QDialogButtonBox::RejectRole);
    buttons.help = buttons.box->addButton(GetTranslatedText("IDT_BTNHELP"), QDialogButtonBox::HelpRole);
    buttons.ok->setObjectName(QStringLiteral("cmdOk"));
    buttons.cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    buttons.help->setObjectName(QStringLiteral("cmdHelp"));
    buttons.ok->setDefault(true);
    return buttons;
}
