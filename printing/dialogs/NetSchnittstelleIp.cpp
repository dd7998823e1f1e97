/*
 * Edits just the address of a network port in a modal dialog: the constructor fills the address
 * rows from the port's parameter, and OK stores them back and accepts.
 */
#include "printing/dialogs/NetSchnittstelleIp.h"

#include "dialogs/DialogSupport.h"
#include "platform/Types.h"
#include "printing/dialogs/NetAddressRows.h"
#include "printing/ports/NetPort.h"

namespace {
constexpr char kForm[] = "FRMNETSCHNITTSTELLEIP";
}

TfrmNetSchnittstelleIp::TfrmNetSchnittstelleIp(TNetPort* port, QWidget* parent)
    : TPortDialogFrame(kForm, "TfrmNetSchnittstelleIp", port ? port->GetName() : QString(), parent), m_pNetPort(port)
{
    TV_ASSERT(port, "m_pNetPort");
    m_pAddress = new TNetAddressRows(this, kForm, Rows());
    FinishLayout();
    // The print server is read only because the call hands out all the parts; no field shows it.
    QString ipAddress, dnsName, printServer;
    bool useIp = false;
    port->GetParameterParts(ipAddress, dnsName, printServer, useIp);
    m_pAddress->Fill(ipAddress, dnsName, useIp);
}

void TfrmNetSchnittstelleIp::cmdOkClick()
{
    TV_ASSERT(m_pNetPort, "m_pNetPort");
    // The empty string takes the place of the print server, so one read from the port above is not
    // carried over.
    m_pAddress->Store(*m_pNetPort, QString());
    accept();
}

int ShowNetSchnittstelleIpDialog(TNetPort* port)
{
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmNetSchnittstelleIp")))
        return 2;
    TfrmNetSchnittstelleIp form(port, QApplication::activeWindow());
    return RunModalDialog(form);
}
