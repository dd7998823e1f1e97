/*
 * Edits only the address of a network port: the print server AddAddressRows returns is dropped,
 * and OK stores an empty one.
 */
#include "gui/printing/NetSchnittstelleIp.h"

TfrmNetSchnittstelleIp::TfrmNetSchnittstelleIp(TNetPort* port, QWidget* parent)
    : TNetPortDialogFrame("FRMNETSCHNITTSTELLEIP", "TfrmNetSchnittstelleIp", port, parent)
{
    AddAddressRows();
    FinishLayout();
}

void TfrmNetSchnittstelleIp::cmdOkClick()
{
    StoreAddress(QString());
    accept();
}

int ShowNetSchnittstelleIpDialog(TNetPort* port)
{
    return RunPortDialog<TfrmNetSchnittstelleIp>(port);
}
