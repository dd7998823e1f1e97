// The main window's tool bars and their layouts, the half-screen placements, the
// window commands and window list, the pictures and tool cursors, and the help.

#include "MainWindowTestFixture.h"

#include "app/HelpTable.h"
#include "app/ProgramPictures.h"
#include "common/MessageCapture.h"
#include "core/TranslatedText.h"
#include "gui/document/MDIChild.h"
#include "gui/document/ToolCursors.h"
#include "platform/UrlOpener.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWidgetAction>

#include <algorithm>
#include <vector>

namespace {

using tvtest::MainWindowFixture;

class MainWindowBars : public MainWindowFixture {
protected:
    QToolBar* Bar(int index) { return m_pForm->GetToolBar(index); }
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

bool HasInk(const QIcon& icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

}  // namespace

// Three designed rows of two bars in the top area; stacked, one bar a row at the left.
TEST_F(MainWindowBars, DesignedRowsAndStackedLayout)
{
    TMainForm& form = Form();
    Settle();
    const char* names[] = {"tbaStandard", "tbaTools", "tbaSchrift", "tbaAlignTools", "tbaEdit", "tbaDisplay"};
    for (int i = 0; i < TMainForm::kToolBarCount; ++i) {
        EXPECT_EQ(Bar(i)->objectName(), QLatin1String(names[i]));
        EXPECT_EQ(form.toolBarArea(Bar(i)), Qt::TopToolBarArea);
        EXPECT_TRUE(Bar(i)->isVisible());
        EXPECT_EQ(Bar(i)->allowedAreas(), Qt::TopToolBarArea | Qt::LeftToolBarArea);
    }
    EXPECT_EQ(Bar(0)->y(), Bar(1)->y());
    EXPECT_LT(Bar(1)->y(), Bar(2)->y());
    EXPECT_EQ(Bar(2)->y(), Bar(3)->y());
    EXPECT_LT(Bar(3)->y(), Bar(4)->y());
    EXPECT_EQ(Bar(4)->y(), Bar(5)->y());
    EXPECT_LT(Bar(0)->x(), Bar(1)->x());
    EXPECT_EQ(form.SaveToolBarPosition(3).row, 1);
    EXPECT_EQ(form.SaveToolBarPosition(3).place, 1);
    EXPECT_EQ(form.GetToolBar(1)->findChild<QComboBox*>(QStringLiteral("cbxZoom")), form.GetZoomBox());
    // No menu offers to hide a bar.
    EXPECT_EQ(static_cast<QMainWindow&>(form).createPopupMenu(), nullptr);

    form.StackToolBars();
    Settle();
    for (int i = 1; i < TMainForm::kToolBarCount; ++i) {
        EXPECT_EQ(Bar(i)->x(), Bar(0)->x()) << names[i];
        EXPECT_GT(Bar(i)->y(), Bar(i - 1)->y()) << names[i];
        EXPECT_TRUE(Bar(i)->isVisible());
    }
    form.RestoreToolBarLayout();
    Settle();
    EXPECT_EQ(Bar(0)->y(), Bar(1)->y());
    EXPECT_EQ(Bar(4)->y(), Bar(5)->y());
    EXPECT_LT(Bar(3)->y(), Bar(4)->y());
}

// A floating bar whose window is closed docks back at the top and stays visible.
TEST_F(MainWindowBars, ClosedFloatingBarComesBack)
{
    TMainForm& form = Form();
    Settle();
    QToolBar* bar = Bar(3);
    // Floating: a window of its own, as dragging it off the dock makes it.
    bar->setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint);
    bar->move(form.geometry().bottomRight() + QPoint(50, 50));
    bar->show();
    Settle();
    ASSERT_TRUE(bar->isFloating());

    EXPECT_FALSE(bar->close());
    Settle();
    EXPECT_FALSE(bar->isFloating());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(form.toolBarArea(bar), Qt::TopToolBarArea);

    // Hidden by anything but the window's own layout steps: back as well.
    bar->setWindowFlags(Qt::Tool);
    bar->show();
    Settle();
    ASSERT_TRUE(bar->isFloating());
    bar->hide();
    Settle();
    EXPECT_FALSE(bar->isFloating());
    EXPECT_TRUE(bar->isVisible());
    // A half-screen layout docks a floating bar like the others.
    bar->setWindowFlags(Qt::Tool);
    bar->show();
    form.StackToolBars();
    Settle();
    EXPECT_FALSE(bar->isFloating());
    EXPECT_EQ(form.toolBarArea(bar), Qt::TopToolBarArea);
}

// The half-screen placements on a replaced work area.
TEST_F(MainWindowBars, PlaceOnScreenHalfFollowsTheWorkArea)
{
    TMainForm& form = Form();
    Settle();
    const struct {
        QRect workArea;
        int placement;
        QRect expected;  // empty: nothing changes
        bool stacked;
    } cases[] = {
        {{0, 0, 1024, 738}, 6, {0, 0, 512, 738}, true},
        {{0, 0, 1024, 738}, 7, {512, 0, 512, 738}, true},
        // A task bar at the top: the bottom half starts in the middle of the work area.
        {{0, 30, 1024, 738}, 4, {0, 399, 1024, 369}, false},
        {{0, 30, 1024, 738}, 5, {0, 30, 1024, 369}, false},
        {{0, 0, 1024, 738}, 3, {}, false},
        {{0, 0, 1024, 738}, 8, {}, false},
        {{-200, 0, 1024, 738}, 6, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        form.setGeometry(100, 100, 700, 500);
        form.RestoreToolBarLayout();
        Settle();
        const QRect before = form.frameGeometry();
        TMainForm::SetWorkAreaSource([&c] { return c.workArea; });
        form.PlaceOnScreenHalf(c.placement);
        Settle();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(form.frameGeometry(), before);
            continue;
        }
        EXPECT_EQ(form.frameGeometry(), c.expected);
        EXPECT_EQ(Bar(1)->y() > Bar(0)->y(), c.stacked);
    }
}

// Tiling gives every window that is not minimised an equal share of the area; the
// minimised ones line up along the bottom edge.
TEST_F(MainWindowBars, WindowCommandsArrangeTheLabelWindows)
{
    TMainForm& form = Form();
    form.resize(900, 700);
    std::vector<QMdiSubWindow*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(qobject_cast<QMdiSubWindow*>(OpenBox()->parentWidget()));
    const QRect area = form.GetMdiArea()->viewport()->rect();
    const int third = area.height() / 3;
    Action(actWindowTileHorizontal1)->trigger();
    EXPECT_EQ(frames[0]->geometry(), QRect(0, 0, area.width(), third));
    EXPECT_EQ(frames[1]->geometry(), QRect(0, third, area.width(), third));
    EXPECT_EQ(frames[2]->geometry(), QRect(0, 2 * third, area.width(), area.height() - 2 * third));
    const int column = area.width() / 3;
    Action(actWindowTileVertical1)->trigger();
    EXPECT_EQ(frames[0]->geometry(), QRect(0, 0, column, area.height()));
    EXPECT_EQ(frames[2]->geometry(), QRect(2 * column, 0, area.width() - 2 * column, area.height()));

    Action(actWindowMinimizeAll1)->trigger();
    for (QMdiSubWindow* frame : frames)
        EXPECT_TRUE(frame->isMinimized());
    Action(actWindowArrangeAll1)->trigger();
    EXPECT_EQ(frames[0]->geometry().bottom(), area.bottom());
    EXPECT_EQ(frames[0]->x(), 0);
    EXPECT_EQ(frames[1]->x(), frames[0]->geometry().right() + 1);
    EXPECT_EQ(frames[2]->geometry().bottom(), area.bottom());
}

// Cascade lays the label windows over each other from any state: each as large as its
// own label wants, within the area, and never below half the area (unless its own size
// is smaller), one title bar further than the one before, the active one last and on top.
TEST_F(MainWindowBars, CascadeOverlapsTheWindowsAtAUsableSize)
{
    TMainForm& form = Form();
    form.resize(1000, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QMdiArea* mdi = form.GetMdiArea();
    const auto check = [&](const std::vector<QMdiSubWindow*>& frames, QMdiSubWindow* active) {
        const QRect area = mdi->viewport()->rect();
        const int step = frames.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frames.front());
        QList<QPoint> places;
        for (QMdiSubWindow* frame : frames) {
            const auto* child = qobject_cast<TMDIChild*>(frame->widget());
            const QSize own = child->NaturalFrameSize();
            EXPECT_FALSE(frame->isMinimized() || frame->isMaximized());
            EXPECT_GE(frame->width(), std::min(own.width(), area.width() / 2));
            EXPECT_GE(frame->height(), std::min(own.height(), area.height() / 2));
            EXPECT_GE(frame->width(), area.width() / 2) << "the box label's own size is larger";
            EXPECT_TRUE(area.contains(frame->geometry())) << frame->x() << "," << frame->y();
            EXPECT_GE(child->GetImageHeight(), 200) << "not a title-bar stub";
            EXPECT_EQ(frame->x(), frame->y());
            EXPECT_EQ(frame->x() % step, 0);
            places << frame->pos();
        }
        // Every title bar shows: no two windows at one place.
        for (int i = 0; i < places.size(); ++i)
            EXPECT_EQ(places.count(places[i]), 1) << "window " << i;
        EXPECT_EQ(mdi->subWindowList(QMdiArea::StackingOrder).last(), active);
        EXPECT_EQ(mdi->activeSubWindow(), active);
        for (QMdiSubWindow* frame : frames)
            EXPECT_LE(frame->x(), active->x()) << "the active window is the furthest";
    };

    // One window on a fresh start.
    std::vector<QMdiSubWindow*> frames{qobject_cast<QMdiSubWindow*>(OpenBox()->parentWidget())};
    Action(actWindowCascade1)->trigger();
    check(frames, frames[0]);
    EXPECT_EQ(frames[0]->pos(), QPoint(0, 0));

    for (int i = 0; i < 2; ++i)
        frames.push_back(qobject_cast<QMdiSubWindow*>(OpenBox()->parentWidget()));
    const struct {
        const char* state;
        TMainActionId before;  // a window command that makes the state first
        bool maximise;
    } cases[] = {
        {"normal", actWindowCascade1, false},
        {"tiled", actWindowTileHorizontal1, false},
        {"tiled side by side", actWindowTileVertical1, false},
        {"minimised", actWindowMinimizeAll1, false},
        {"maximised", actWindowCascade1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Action(c.before)->trigger();
        mdi->setActiveSubWindow(frames[1]);
        if (c.maximise)
            frames[1]->showMaximized();
        Action(actWindowCascade1)->trigger();
        check(frames, frames[1]);
    }
}

// The window menu lists the label windows in opening order, the active one checked;
// choosing an entry activates its window.
TEST_F(MainWindowBars, WindowListChecksAndActivates)
{
    TMainForm& form = Form();
    TMDIChild* first = OpenBox();
    TMDIChild* second = OpenBox();
    first->SetCaption(QStringLiteral("A&B"));
    QMenu* menu = form.menuBar()->findChild<QMenu*>(QStringLiteral("Window1"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList entries;
    QAction* firstEntry = nullptr;
    for (QAction* item : menu->actions())
        if (item->objectName().startsWith(QLatin1String("WindowListItem"))) {
            entries << item->text() + (item->isChecked() ? QStringLiteral("*") : QString());
            if (!firstEntry)
                firstEntry = item;
        }
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], QStringLiteral("&1 A&&B"));
    EXPECT_EQ(entries[1], QStringLiteral("&2 ") + second->GetCaption() + QStringLiteral("*"));
    firstEntry->trigger();
    EXPECT_EQ(form.GetActiveLabelWindow(), first);
    // Rebuilt at the next opening: no entry twice.
    emit menu->aboutToShow();
    int count = 0;
    for (QAction* item : menu->actions())
        if (item->objectName().startsWith(QLatin1String("WindowListItem")))
            ++count;
    EXPECT_EQ(count, 2);
}

// Every bar's action shows a picture; the label image shows the tool's own cursor.
TEST_F(MainWindowBars, PicturesAndToolCursors)
{
    TMainForm& form = Form();
    for (int i = 0; i < TMainForm::kToolBarCount; ++i)
        for (QAction* action : Bar(i)->actions()) {
            if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action)) {
                EXPECT_TRUE(HasInk(action->icon())) << action->objectName().toStdString();
            }
        }
    TMDIChild* window = OpenBox();
    form.GetAction(actToolBarcode)->trigger();
    window->ImageMouseMove(2, QPoint(300, 300), {});
    const QCursor cursor = MainImage(*window)->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), kToolCursorHotSpot);
    EXPECT_EQ(cursor.pixmap().toImage(), ToolCursor(TProgramServices::kFirstToolCursor + 3).pixmap().toImage());
    EXPECT_NE(cursor.pixmap().toImage(), ToolCursor(TProgramServices::kFirstToolCursor + 1).pixmap().toImage());
}

// The program's icon: a white label on a blue tile, in the title bars of the main
// window, a label window and a dialog once the program has installed it.
TEST_F(MainWindowBars, EveryWindowShowsTheProgramIcon)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    const QColor tile = image.pixelColor(2, 16);
    EXPECT_GT(tile.blue(), 100);
    EXPECT_LT(tile.red(), 80);
    EXPECT_EQ(image.pixelColor(6, 7), QColor(Qt::white));  // the label's corner
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);         // round outside the tile

    InstallProgramIcon();
    TMainForm& form = Form();
    TMDIChild* window = OpenBox();
    ASSERT_NE(window, nullptr);
    QDialog dialog(&form);
    const qint64 key = QApplication::windowIcon().cacheKey();
    EXPECT_EQ(form.windowIcon().cacheKey(), key);
    EXPECT_EQ(form.GetMdiArea()->currentSubWindow()->windowIcon().cacheKey(), key);
    EXPECT_EQ(dialog.windowIcon().cacheKey(), key);
    QApplication::setWindowIcon(QIcon());
}

// Help opens the page of a context number in the chosen language, the start page for
// a page not written yet, and says so when there is no help at all.
TEST_F(MainWindowBars, HelpOpensThePageOrTheIndex)
{
    QTemporaryDir help;
    ASSERT_TRUE(QDir(help.path()).mkpath(QStringLiteral("de")));
    ASSERT_TRUE(QDir(help.path()).mkpath(QStringLiteral("en")));
    for (const char* page : {"de/index.html", "en/index.html", "en/options.html"}) {
        QFile file(help.filePath(QLatin1String(page)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QList<QUrl> opened;
    SetUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    for (int language : {1, 3}) {
        TMainForm& form = Form(language);
        form.SetHelpFolders({QStringLiteral("/nonexistent/help"), help.path()});
        const QString folder = language == 1 ? QStringLiteral("de") : QStringLiteral("en");
        opened.clear();
        form.GetAction(actHelpUserhelp)->trigger();
        form.ShowHelpContext(131227);
        ASSERT_EQ(opened.size(), 2);
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(help.filePath(folder + QStringLiteral("/index.html"))));
        if (language == 3) {
            QUrl page = QUrl::fromLocalFile(help.filePath(QStringLiteral("en/options.html")));
            page.setFragment(QStringLiteral("editor"));
            EXPECT_EQ(opened[1], page);
        } else {
            EXPECT_EQ(opened[1], opened[0]);  // the German page is not written here
        }
        m_pForm.reset();
    }
    TMainForm& form = Form();
    form.SetHelpFolders({help.filePath(QStringLiteral("missing"))});
    tvtest::TMessageCapture messages;
    opened.clear();
    form.ShowHelpContext(131200);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], FormatTranslatedText(QStringLiteral("IDT_HELPNOTFOUND"),
                                                      {help.filePath(QStringLiteral("missing/de/index.html"))}));
}
