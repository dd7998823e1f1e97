/*
 * Carries the common course of the port dialogs: the base constructor sets up the caption and the
 * grid, the derived constructor adds its rows, and FinishLayout closes the window with the
 * buttons. The text variant keeps a pointer to the caller's string and writes through it in
 * Finish. The network variant reads the port into the address rows and writes them back in
 * StoreAddress, which needs AddAddressRows to have run.
 */
#include "gui/printing/PortDialogFrame.h"

#include "gui/printing/NetAddressRows.h"
#include "gui/widgets/WidgetHelpers.h"
#include "platform/Types.h"
#include "printing/ports/NetPort.h"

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
    // The member is initialized before any grid exists, so it starts with a null one and is
    // replaced here; rows can be added only after this.
    m_Rows = TFieldRows(grid, form);
}

void TPortDialogFrame::FinishLayout()
{
    m_pLayout->addStretch(1);
    // The button pointers are null until this call, so the connects have to follow it.
    m_pLayout->addWidget(MakeOkCancelHelpButtons(this, cmdOk, cmdAbbrechen, cmdHelp));
    // The slot is virtual, so a click runs the override of the concrete dialog.
    connect(cmdOk, &QPushButton::clicked, this, &TPortDialogFrame::cmdOkClick);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &TPortDialogFrame::cmdHelpClick);
}

void TPortDialogFrame::cmdHelpClick()
{
    ShowDialogHelp(kHelpContext);
}

TPortTextDialogFrame::TPortTextDialogFrame(const char* form, const char* objectName, const QString& printerName,
                                           QString* parameter, QWidget* parent)
    : TPortDialogFrame(form, objectName, printerName, parent), m_pParameter(parameter)
{
    TV_ASSERT(parameter, "m_pParameter");
}

void TPortTextDialogFrame::Finish(const QString& parameter)
{
    TV_ASSERT(m_pParameter, "m_pParameter");
    *m_pParameter = parameter;
    accept();
}

TNetPortDialogFrame::TNetPortDialogFrame(const char* form, const char* objectName, TNetPort* port, QWidget* parent)
    : TPortDialogFrame(form, objectName, port ? port->GetName() : QString(), parent), m_pNetPort(port)
{
    // The base class is initialized before this check runs, which is why the initializer list
    // tests port itself before asking for its name.
    TV_ASSERT(port, "m_pNetPort");
}

QString TNetPortDialogFrame::AddAddressRows()
{
    m_pAddress = new TNetAddressRows(this, Form(), Rows());
    QString ipAddress, dnsName, printServer;
    bool useIp = false;
    m_pNetPort->GetParameterParts(ipAddress, dnsName, printServer, useIp);
    m_pAddress->Fill(ipAddress, dnsName, useIp);
    return printServer;
}

void TNetPortDialogFrame::StoreAddress(const QString& printServer)
{
    TV_ASSERT(m_pNetPort, "m_pNetPort");
    m_pAddress->Store(*m_pNetPort, printServer);
}
