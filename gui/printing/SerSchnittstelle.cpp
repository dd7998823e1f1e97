/*
 * Shows the five serial port lists as labelled rows, selects their items from the caller's
 * parameter text and on OK turns the selection back into such a text. The SerialPortFields
 * functions do the creating, parsing and building and reach the lists through the form's members.
 */
#include "gui/printing/SerSchnittstelle.h"

#include "gui/printing/SerialPortFields.h"

#include <QComboBox>

namespace {

constexpr char kForm[] = "FRMSERSCHNITTSTELLE";

}  // namespace

TfrmSerSchnittstelle::TfrmSerSchnittstelle(const QString& printerName, QString* parameter, QWidget* parent)
    : TPortTextDialogFrame(kForm, "TfrmSerSchnittstelle", printerName, parameter, parent)
{
    // The list members are null until this call, so it comes before the rows are added and the
    // parameter is shown.
    CreateSerialPortFieldsOf(*this, this);

    Rows().Add("lblBitsProSekunde", cboBitsProSekunde);
    Rows().Add("lblDatenbits", cboDatenbits);
    Rows().Add("lblParitaet", cboParitaet);
    Rows().Add("lblStopbits", cboStopbits);
    Rows().Add("lblFlusssteuerung", cboFlusssteuerung);
    FinishLayout();

    ShowSerialPortParameter(SerialPortFieldsOf(*this), Parameter());
}

void TfrmSerSchnittstelle::cmdOkClick()
{
    Finish(SerialPortParameterOf(SerialPortFieldsOf(*this)));
}

int ShowSerSchnittstelleDialog(const QString& printerName, QString& parameter)
{
    return RunPortDialog<TfrmSerSchnittstelle>(printerName, &parameter);
}
