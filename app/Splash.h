#pragma once
// The splash window shown while the program starts: the splash picture alone, without
// border or caption, always on top, centred on the main window. The main window makes,
// shows and paints it in its constructor unless the program starts for automation or
// minimised; the first tick of its timer (2000 ms, so only once events are processed)
// hides it, and closing the main window closes it. It stays (hidden) until the main
// window is destroyed.

#include <QWidget>

class QLabel;
class QTimer;

class TfrmSplash : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTimerInterval = 2000;

    explicit TfrmSplash(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QTimer* Timer = nullptr;

    // Shows the splash centred on the main window's frame and paints it at once.
    void ShowOver(const QWidget* mainWindow);

public slots:
    // Hides the window; it stays hidden.
    void TimerTimer();
};

// The splash window; null until the main window makes it and after it is destroyed.
extern TfrmSplash* frmSplash;

// Makes the splash window, shows it over the main window and paints it (frmSplash).
void ShowSplash(const QWidget* mainWindow);
// Closes the splash window when one is shown.
void CloseSplash();
// Hides the splash window for good when one is shown: it stays on top of every other
// window, so a question asked while it shows (a label's lock at the start) would be
// drawn under it.
void HideSplash();
// Destroys the splash window (with the main window) and clears frmSplash.
void DestroySplash();
