/*
 * Fills combo boxes, switches check boxes to read-only and builds button rows from what the caller
 * passes in; nothing is kept between calls.
 */
#include "dialogs/WidgetHelpers.h"

#include "core/TranslatedText.h"
#include "core/Units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

void FillComboBoxFromList(QComboBox* comboBox, const QString& list)
{
    // The old items go first, since addItems appends and a refill would otherwise lengthen the
    // list.
    comboBox->clear();
    comboBox->addItems(ListTokens(list));
}

void SetCheckEditReadOnly(QCheckBox* checkBox, bool readOnly)
{
    // The check box takes no mouse or keyboard input while read-only.
    checkBox->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    // Ignoring the mouse alone would leave the space key working, so focus is refused too; code
    // can still change the state.
    checkBox->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    checkBox->setProperty("readOnly", readOnly);
    checkBox->setStyleSheet(readOnly ? QStringLiteral("QCheckBox { color: gray; }") : QString());
}

QDialogButtonBox* MakeOkCancelHelpButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel,
                                          QPushButton*& help)
{
    // The box owns its three buttons and a given parent owns the box; no signal is connected here.
    auto* buttons = new QDialogButtonBox(parent);
    ok = buttons->addButton(GetTranslatedText("IDT_BTNOK"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(GetTranslatedText("IDT_BTNCANCEL"), QDialogButtonBox::RejectRole);
    help = buttons->addButton(GetTranslatedText("IDT_BTNHELP"), QDialogButtonBox::HelpRole);
    ok->setObjectName(QStringLiteral("cmdOk"));
    cancel->setObjectName(QStringLiteral("cmdAbbrechen"));
    help->setObjectName(QStringLiteral("cmdHelp"));
    ok->setDefault(true);
    return buttons;
}
