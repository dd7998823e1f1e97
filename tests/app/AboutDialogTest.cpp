// The about box: the three versions, the hidden button sequence that opens the test form,
// and the two links.

#include "app/AboutDialog.h"

#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "platform/UrlOpener.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tvtest::Control;

namespace {

// Records the addresses the links open while it lives.
struct TOpenedUrls {
    QStringList opened;
    TOpenedUrls()
    {
        SetUrlOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    ~TOpenedUrls() { SetUrlOpener(nullptr); }
    TOpenedUrls(const TOpenedUrls&) = delete;
    TOpenedUrls& operator=(const TOpenedUrls&) = delete;
};

}  // namespace

TEST(AboutDialog, ShowsTheVersionsOfTheProgramAndItsTwoLibraries)
{
    tvtest::TTestServices services;
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        EXPECT_EQ(Control<QLabel>(dialog, "lblSwVersionData")->text(), QStringLiteral("1.9 / 29.01.2010"));
        EXPECT_EQ(Control<QLabel>(dialog, "lblQuorbexVersionData")->text(), QStringLiteral("1.2 / 31.10.2008"));
        EXPECT_EQ(Control<QLabel>(dialog, "lblTessmetVersionData")->text(), QStringLiteral("1.2 / 15.05.2008"));
        EXPECT_EQ(Control<QLabel>(dialog, "imgIcon")->pixmap().size(), QSize(145, 145));
        // A fixed size: the box cannot be resized.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    });
    ShowAboutDialog();
    EXPECT_EQ(runner.Dialogs(), QStringList({QStringLiteral("frmAbout")}));
}

// Presses (P) and releases (R) of the left (L) and right (r) button over the panel or the
// picture: holding the left button, two right clicks and letting the left go opens the
// test form, once per sequence; anything else starts over.
TEST(AboutDialog, ButtonSequenceOpensTheTestFormOncePerSequence)
{
    struct Case {
        const char* what;
        const char* events;  // pairs: "LP" left pressed, "rR" right released, ...
        const char* where;   // "Panel1" or "imgIcon"
        int openings;
        int state;
    };
    const Case cases[] = {
        {"the full sequence", "LP rP rR rP rR LR", "Panel1", 1, 6},
        {"the full sequence over the picture", "LP rP rR rP rR LR", "imgIcon", 1, 6},
        {"twice, started over between", "LP rP rR rP rR LR rP rR LP rP rR rP rR LR", "Panel1", 2, 6},
        {"right clicks without the left button held", "rP rR rP rR", "Panel1", 0, 0},
        {"the left button let go before the second right click", "LP rP rR LR rP rR", "Panel1", 0, 0},
        {"one right click only", "LP rP rR LR", "Panel1", 0, 0},
        {"a false start, then the full sequence", "rP rR LP rP rR rP rR LR", "Panel1", 1, 6},
        {"a press after the sequence starts over", "LP rP rR rP rR LR rP", "Panel1", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tvtest::TTestServices services;
        int state = -1;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            if (dialog.objectName() != QStringLiteral("frmAbout"))
                return;  // the test form: counted by the runner
            auto* about = static_cast<TfrmAbout*>(&dialog);
            QWidget* target = Control<QWidget>(dialog, c.where);
            const QPoint at(10, 10);
            for (const QString& event : QString::fromLatin1(c.events).split(QLatin1Char(' '))) {
                const Qt::MouseButton button = event[0] == QLatin1Char('L') ? Qt::LeftButton : Qt::RightButton;
                if (event[1] == QLatin1Char('P'))
                    QTest::mousePress(target, button, Qt::NoModifier, at);
                else
                    QTest::mouseRelease(target, button, Qt::NoModifier, at);
            }
            state = about->GetSequenceState();
        });
        ShowAboutDialog();
        EXPECT_EQ(runner.Dialogs().count(QStringLiteral("frmTest")), c.openings);
        EXPECT_EQ(state, c.state);
    }
}

TEST(AboutDialog, LinksOpenTheMakersAndTheProductsAddress)
{
    tvtest::TTestServices services;
    TOpenedUrls urls;
    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        QTest::mouseClick(Control<QLabel>(dialog, "lblMakerLink"), Qt::LeftButton);
        QTest::mouseClick(Control<QLabel>(dialog, "lblProductLink"), Qt::LeftButton);
        QTest::mouseClick(Control<QLabel>(dialog, "lblSwVersionData"), Qt::LeftButton);  // no link
    });
    ShowAboutDialog();
    EXPECT_EQ(urls.opened, QStringList({QStringLiteral("https://zelvorn.example/"),
                                   QStringLiteral("https://zelvorn.example/trivanta/")}));
}

// Return and Escape close the box without opening a link: OK holds the focus. A link
// reached with Tab on purpose opens on Return; F1 asks for the start page.
TEST(AboutDialog, ReturnAndEscapeCloseTheBoxAndOpenNoLink)
{
    tvtest::TTestServices services;
    TOpenedUrls urls;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        bool closed = false;
        QString focused;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
            closed = !dialog.isVisible();
        });
        ShowAboutDialog();
        EXPECT_EQ(focused, QStringLiteral("cmdOk"));
        EXPECT_TRUE(closed);
    }
    EXPECT_TRUE(urls.opened.isEmpty());

    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        QWidget* link = Control<QLabel>(dialog, "lblMakerLink");
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_F1);
    });
    ShowAboutDialog();
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("https://zelvorn.example/")});
    EXPECT_EQ(services.GetHelpContexts(), std::vector<int>{131200});
}
