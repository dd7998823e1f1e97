/*
 * Builds the common frame of the port dialogs in two steps: the constructor sets the caption and
 * an empty grid, the derived constructor adds its rows, and FinishLayout then puts the buttons
 * below and connects them.
 */
#include "printing/dialogs/PortDialogFrame.h"

#include "dialogs/DialogSupport.h"
#include "dialogs/WidgetHelpers.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

TPortDialogFrame::TPortDialogFrame(const char* form, const char* objectName, const QString& name, QWidget* parent)
    : QDialog(parent), m_sForm(form), m_Rows(nullptr, form)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(FormText(form, "CAPTION") + QLatin1Char(' ') + name);
    m_pLayout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    m_pLayout->addLayout(grid);
    // The rows could not get their grid in the initializer list, since it is made only in this
    // body.
    m_Rows = TFieldRows(grid, form);
}

void TPortDialogFrame::FinishLayout()
{
    m_pLayout->addStretch(1);
    m_pLayout->addWidget(MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp));
    // The call above fills the button pointers, so connecting must follow it. The slot is virtual:
    // the derived dialog's handler runs.
    connect(cmdOk, &QPushButton::clicked, this, &TPortDialogFrame::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &TPortDialogFrame::cmdHelpClick);
}

void TPortDialogFrame::cmdHelpClick()
{
    ShowDialogHelp(kHelpContext);
}
