/*
 * Keeps one splash window behind a global pointer. It is made without a parent, so no other widget
 * deletes it and DestroySplash has to. Hiding or closing leaves the object in place, and the free
 * functions test the pointer first.
 */
#include "app/Splash.h"

#include "app/ProgramPictures.h"

#include <QLabel>
#include <QTimer>

TfrmSplash* frmSplash = nullptr;

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    //setAttribute(Qt::WA_ShowWithoutActivating);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap picture = SplashPicture();
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kTimerInterval);
    connect(Timer, &QTimer::timeout, this, &TfrmSplash::TimerTimer);
    // The time runs from the making of the window, not from its showing.
    Timer->start();
}

void TfrmSplash::ShowOver(const QWidget* mainWindow)
{
    if (mainWindow) {
        const QRect frame = mainWindow->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    // Paints now, without waiting for the event loop, which may not run yet during the start.
    repaint();
}

void TfrmSplash::TimerTimer()
{
    // The timer would repeat otherwise; one tick is enough.
    Timer->stop();
    hide();
}

void ShowSplash(const QWidget* mainWindow)
{
    if (!frmSplash)
        frmSplash = new TfrmSplash();
    frmSplash->ShowOver(mainWindow);
}

void CloseSplash()
{
    if (frmSplash)
        frmSplash->close();
}

void HideSplash()
{
    if (frmSplash && frmSplash->isVisible())
        frmSplash->TimerTimer();
}

void DestroySplash()
{
    delete frmSplash;
    frmSplash = nullptr;
}
