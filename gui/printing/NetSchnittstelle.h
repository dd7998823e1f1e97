#pragma once
// The network port dialog: description, print server, and IP address or DNS name of a
// network port. OK sets the port's parameter and description.

#include "gui/printing/PortDialogFrame.h"

class QLineEdit;

class TfrmNetSchnittstelle : public TNetPortDialogFrame {
    Q_OBJECT
public:
    // port may not be null; it changes only on OK.
    explicit TfrmNetSchnittstelle(TNetPort* port, QWidget* parent = nullptr);

    QLineEdit* edtBeschreibung = nullptr;
    QLineEdit* edtDruckerserver = nullptr;

public slots:
    void cmdOkClick() override;
};

// Shows the dialog for the port; 1 on OK (its description and parameter changed), 2
// otherwise (also while the program is quiet).
int ShowNetSchnittstelleDialog(TNetPort* port);
