// The splash window: shown by the main window's constructor for its time, centred on the
// main window; none for automation or an unattended run; closed with the main window.

#include "app/Splash.h"

#include "app/MainForm.h"
#include "app/ProgramMessageBox.h"
#include "platform/Registry.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void ResetRegistry()
{
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
}

}  // namespace

TEST(Splash, ShownCentredOnTheMainWindowUntilTheFirstTick)
{
    ResetRegistry();
    TMainForm form;
    ASSERT_NE(frmSplash, nullptr);
    EXPECT_TRUE(frmSplash->isVisible());
    EXPECT_EQ(frmSplash->size(), QSize(190, 190));
    EXPECT_EQ(frmSplash->Image1->pixmap().size(), QSize(190, 190));
    EXPECT_EQ(frmSplash->Image1->pos(), QPoint(0, 0));
    EXPECT_TRUE(frmSplash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(frmSplash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_LE((frmSplash->geometry().center() - form.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(frmSplash->Timer->interval(), 2000);
    EXPECT_TRUE(frmSplash->Timer->isActive());

    frmSplash->TimerTimer();
    EXPECT_FALSE(frmSplash->isVisible());
    EXPECT_NE(frmSplash, nullptr);  // hidden, not gone
}

TEST(Splash, NoneForAutomationOrAnUnattendedRun)
{
    const QStringList runs[] = {{QStringLiteral("/Automation")},
                                {QStringLiteral("-quit")},
                                {QStringLiteral("-mode"), QStringLiteral("min")}};
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        ResetRegistry();
        TMainForm form(arguments);
        EXPECT_EQ(frmSplash, nullptr);
    }
}

TEST(Splash, ClosingTheMainWindowClosesIt)
{
    ResetRegistry();
    {
        TMainForm form;
        form.FormCreate();
        ASSERT_TRUE(frmSplash && frmSplash->isVisible());
        EXPECT_TRUE(form.close());
        EXPECT_FALSE(frmSplash->isVisible());
    }
    EXPECT_EQ(frmSplash, nullptr);  // gone with the main window
}

// It stays on top of every window: a message or question of the start (a label's lock
// left by a program that was killed) hides it for good before it is shown.
TEST(Splash, AMessageHidesIt)
{
    ResetRegistry();
    TMainForm form;
    ASSERT_TRUE(frmSplash && frmSplash->isVisible());
    ShowProgramMessageBox(QStringLiteral("locked"), QStringLiteral("Trivanta"), TMsgIcon::Warning,
                          mbYesNo | mbDefaultButton2);
    EXPECT_FALSE(frmSplash->isVisible());
    frmSplash->TimerTimer();
    EXPECT_FALSE(frmSplash->isVisible()) << "its time ends later and changes nothing";
}
