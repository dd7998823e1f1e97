#pragma once
// The frame of a dialog whose fields stand on pages: its page control (PageControl) above
// the OK, Cancel and Help buttons of MakeOkCancelHelpButtons. The buttons run only the
// dialog's cmdOkClick, cmdAbbrechenClick and cmdHelpClick, not the box's accepted or
// rejected: the dialog itself decides whether it closes.

#include "gui/widgets/WidgetHelpers.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

template <class TDialog>
void LayOutPagesAndButtons(TDialog* dialog)
{
    QDialogButtonBox* buttons = MakeOkCancelHelpButtons(dialog, dialog->cmdOk, dialog->cmdAbbrechen, dialog->cmdHelp);
    QObject::connect(dialog->cmdOk, &QPushButton::clicked, dialog, &TDialog::cmdOkClick);
    QObject::connect(dialog->cmdAbbrechen, &QPushButton::clicked, dialog, &TDialog::cmdAbbrechenClick);
    QObject::connect(dialog->cmdHelp, &QPushButton::clicked, dialog, &TDialog::cmdHelpClick);

    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(dialog->PageControl, 1);
    layout->addWidget(buttons);
}
