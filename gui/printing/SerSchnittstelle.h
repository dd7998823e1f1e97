#pragma once
// The serial port dialog: baud rate, data bits, parity, stop bits and flow control of
// a serial parameter text ("9600,E,7,1,X"). Only the selected list items count; OK
// writes the text made of them into the caller's text.

#include "gui/printing/PortDialogFrame.h"

class QComboBox;

class TfrmSerSchnittstelle : public TPortTextDialogFrame {
    Q_OBJECT
public:
    // parameter may not be null; it changes only on OK.
    TfrmSerSchnittstelle(const QString& printerName, QString* parameter, QWidget* parent = nullptr);

    QComboBox* cboBitsProSekunde = nullptr;
    QComboBox* cboDatenbits = nullptr;
    QComboBox* cboParitaet = nullptr;
    QComboBox* cboStopbits = nullptr;
    QComboBox* cboFlusssteuerung = nullptr;

public slots:
    void cmdOkClick() override;
};

// Shows the dialog for the printer's serial parameter text; 1 on OK (the text
// changed), 2 otherwise (also while the program is quiet).
int ShowSerSchnittstelleDialog(const QString& printerName, QString& parameter);
