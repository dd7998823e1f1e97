#pragma once
// The IP address dialog of a network port added by hand: IP address or DNS name. OK
// sets the port's parameter from them, with an empty print server.

#include "gui/printing/PortDialogFrame.h"

class TfrmNetSchnittstelleIp : public TNetPortDialogFrame {
    Q_OBJECT
public:
    // port may not be null; it changes only on OK.
    explicit TfrmNetSchnittstelleIp(TNetPort* port, QWidget* parent = nullptr);

public slots:
    void cmdOkClick() override;
};

// Shows the dialog for the port; 1 on OK (its parameter changed), 2 otherwise (also
// while the program is quiet).
int ShowNetSchnittstelleIpDialog(TNetPort* port);
