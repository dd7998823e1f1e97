/*
 * Edits a network port's description, print server and address in a modal dialog. The constructor
 * splits the port's parameter into its parts and fills the fields; from then on the fields hold
 * the edits, and the port is written to only in the OK handler.
 */
#include "printing/dialogs/NetSchnittstelle.h"

#include "dialogs/DialogSupport.h"
#include "platform/Types.h"
#include "printing/dialogs/NetAddressRows.h"
#include "printing/ports/NetPort.h"

#include <QLineEdit>

namespace {

constexpr char kForm[] = "FRMNETSCHNITTSTELLE";

QLineEdit* NewEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

TfrmNetSchnittstelle::TfrmNetSchnittstelle(TNetPort* port, QWidget* parent)
    : TPortDialogFrame(kForm, "TfrmNetSchnittstelle", port ? port->GetName() : QString(), parent), m_pNetPort(port)
{
    // The base class has already been given the port's name by now, which is why the initializer
    // tests for null itself.
    TV_ASSERT(port, "m_pNetPort");
    edtBeschreibung = NewEdit(this, "edtBeschreibung");
    edtDruckerserver = NewEdit(this, "edtDruckerserver");
    Rows().Add("lblBeschreibung", edtBeschreibung);
    Rows().Add("lblDruckerserver", edtDruckerserver);
    m_pAddress = new TNetAddressRows(this, kForm, Rows());
    FinishLayout();

    QString ipAddress, dnsName, printServer;
    bool useIp = false;
    port->GetParameterParts(ipAddress, dnsName, printServer, useIp);
    edtBeschreibung->setText(port->GetDescription());
    edtDruckerserver->setText(printServer);
    m_pAddress->Fill(ipAddress, dnsName, useIp);
}

void TfrmNetSchnittstelle::cmdOkClick()
{
    TV_ASSERT(m_pNetPort, "m_pNetPort");
    // The print server goes along with the address, as both belong to the port's parameter; the
    // description is set separately.
    m_pAddress->Store(*m_pNetPort, edtDruckerserver->text());
    m_pNetPort->SetDescription(edtBeschreibung->text());
    accept();
}

int ShowNetSchnittstelleDialog(TNetPort* port)
{
    // Answers 2 before a form exists, so the port stays as it was.
    if (RefuseDialogWhileQuiet(QStringLiteral("TfrmNetSchnittstelle")))
        return 2;
    TfrmNetSchnittstelle form(port, QApplication::activeWindow());
    return RunModalDialog(form);
}
