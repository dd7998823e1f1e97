#pragma once
// The five lists of a serial port's settings (baud rate, data bits, parity, stop bits,
// flow control), shared by the serial settings dialog and the new-printer wizard so
// both read and write the port parameter ("9600,E,7,2,X") the same way.

#include <QString>

class QComboBox;
class QWidget;

struct TSerialPortFields {
    QComboBox* cboBitsProSekunde = nullptr;
    QComboBox* cboDatenbits = nullptr;
    QComboBox* cboParitaet = nullptr;
    QComboBox* cboStopbits = nullptr;
    QComboBox* cboFlusssteuerung = nullptr;
};

// Creates the five named lists with their items (parity and flow control translated).
TSerialPortFields CreateSerialPortFields(QWidget* parent);
// Selects the items of a port parameter; what it lacks or the lists do not hold gets
// the default settings (an empty parameter selects them all).
void ShowSerialPortParameter(const TSerialPortFields& fields, const QString& parameter);
// The port parameter of the selected items.
QString SerialPortParameterOf(const TSerialPortFields& fields);

// The lists of a form that holds them as members of these names.
template <class TForm>
TSerialPortFields SerialPortFieldsOf(const TForm& form)
{
    return {form.cboBitsProSekunde, form.cboDatenbits, form.cboParitaet, form.cboStopbits, form.cboFlusssteuerung};
}
// Creates the lists into a form's members of these names.
template <class TForm>
void CreateSerialPortFieldsOf(TForm& form, QWidget* parent)
{
    const TSerialPortFields fields = CreateSerialPortFields(parent);
    form.cboBitsProSekunde = fields.cboBitsProSekunde;
    form.cboDatenbits = fields.cboDatenbits;
    form.cboParitaet = fields.cboParitaet;
    form.cboStopbits = fields.cboStopbits;
    form.cboFlusssteuerung = fields.cboFlusssteuerung;
}
