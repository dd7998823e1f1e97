/*
 * Puts a description and a print server edit above the shared address rows and fills them all from
 * the port. OK first stores the address with the print server, then the description, and accepts.
 */
#include "gui/printing/NetSchnittstelle.h"

#include "printing/ports/NetPort.h"

#include <QLineEdit>

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

TfrmNetSchnittstelle::TfrmNetSchnittstelle(TNetPort* port, QWidget* parent)
    : TNetPortDialogFrame("FRMNETSCHNITTSTELLE", "TfrmNetSchnittstelle", port, parent)
{
    edtBeschreibung = NewEdit(this, "edtBeschreibung");
    edtDruckerserver = NewEdit(this, "edtDruckerserver");
    Rows().Add("lblBeschreibung", edtBeschreibung);
    Rows().Add("lblDruckerserver", edtDruckerserver);
    // AddAddressRows also adds its rows to the grid, so calling it after the two Add calls keeps
    // them below these edits.
    edtDruckerserver->setText(AddAddressRows());
    edtBeschreibung->setText(Port()->GetDescription());
    FinishLayout();
}

void TfrmNetSchnittstelle::cmdOkClick()
{
    StoreAddress(edtDruckerserver->text());
    Port()->SetDescription(edtBeschreibung->text());
    accept();
}

int ShowNetSchnittstelleDialog(TNetPort* port)
{
    return RunPortDialog<TfrmNetSchnittstelle>(port);
}
