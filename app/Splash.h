#pragma once
// The splash window shown while the program starts. It comes with the about box; until
// then the program shows none and frmSplash stays null.

#include <QWidget>

class TfrmSplash : public QWidget {
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent = nullptr) : QWidget(parent) {}
};

// The splash window while it is shown; null at entry.
extern TfrmSplash* frmSplash;

// Closes the splash window when one is shown.
void CloseSplash();
