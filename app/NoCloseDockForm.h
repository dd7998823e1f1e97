#pragma once
// Keeps the main window's tool bars: a floating bar has no close button of its own,
// but the window manager can still close its window (Alt+F4, the window menu). Such a
// close is refused and the bar docks back into the top area; a bar hidden while it
// floats by anything but the main window's own layout steps comes back the same way.

#include <QObject>

class QToolBar;
class TMainForm;

class TNoCloseDockForm : public QObject {
    Q_OBJECT

public:
    TNoCloseDockForm(TMainForm& form, QObject* parent);
    // Watches the bar from now on.
    void Watch(QToolBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainForm& m_Form;
};
