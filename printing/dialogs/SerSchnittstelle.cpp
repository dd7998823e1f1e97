/*
 * Edits a serial port's parameter string through five combo boxes. They are created and filled
 * from the string by shared helpers, and on OK the string is put together again from the boxes and
 * handed to Finish.
 */
#include "printing/dialogs/SerSchnittstelle.h"

#include "printing/dialogs/SerialPortFields.h"

#include <QComboBox>

namespace {

constexpr char kForm[] = "FRMSERSCHNITTSTELLE";

}  // namespace

TfrmSerSchnittstelle::TfrmSerSchnittstelle(const QString& printerName, QString* parameter, QWidget* parent)
    : TPortTextDialogFrame(kForm, "TfrmSerSchnittstelle", printerName, parameter, parent)
{
    const TSerialPortFields fields = CreateSerialPortFields(this);
    // The members keep the boxes for the OK handler, as the local struct ends with the
    // constructor.
    cboBitsProSekunde = fields.cboBitsProSekunde;
    cboDatenbits = fields.cboDatenbits;
    cboParitaet = fields.cboParitaet;
    cboStopbits = fields.cboStopbits;
    cboFlusssteuerung = fields.cboFlusssteuerung;

    Rows().Add("lblBitsProSekunde", cboBitsProSekunde);
    Rows().Add("lblDatenbits", cboDatenbits);
    Rows().Add("lblParitaet", cboParitaet);
    Rows().Add("lblStopbits", cboStopbits);
    Rows().Add("lblFlusssteuerung", cboFlusssteuerung);
    FinishLayout();

    ShowSerialPortParameter(fields, Parameter());
}

void TfrmSerSchnittstelle::cmdOkClick()
{
    // The boxes are passed by position, so their order here must stay as it is.
    Finish(SerialPortParameterOf({cboBitsProSekunde, cboDatenbits, cboParitaet, cboStopbits, cboFlusssteuerung}));
}

int ShowSerSchnittstelleDialog(const QString& printerName, QString& parameter)
{
    return RunPortDialog<TfrmSerSchnittstelle>(printerName, &parameter);
}
