// The window menu's commands on the label windows and its list of them.

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "gui/document/MDIChild.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace {

// The sub-windows in the order they were opened.
QList<QMdiSubWindow*> OpenSubWindows(const QMdiArea& area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder))
        if (!window->isHidden() && qobject_cast<TMDIChild*>(window->widget()))
            windows << window;
    return windows;
}

}  // namespace

void TMainForm::WindowCascade1Execute()
{
    QList<QMdiSubWindow*> windows = OpenSubWindows(*m_pMdiArea);
    if (windows.isEmpty())
        return;
    // The active window goes last: on top of the others, one title bar further.
    QMdiSubWindow* active = m_pMdiArea->activeSubWindow();
    if (active && windows.removeOne(active))
        windows << active;
    // Minimised, maximised and tiled windows alike come back to a normal frame first,
    // so that each window's own size is known.
    for (QMdiSubWindow* window : windows)
        if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            window->showNormal();
    const QSize room = m_pMdiArea->viewport()->size();
    const QSize half(room.width() / 2, room.height() / 2);
    const int step = std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()));
    // The offsets start again at the top left before a window would have to be smaller
    // than half the area.
    const int fit = std::max(1, std::min(room.width() - half.width(), room.height() - half.height()) / step + 1);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        auto* child = qobject_cast<TMDIChild*>(window->widget());
        const int offset = (i % fit) * step;
        // The window's own size (the whole label at its zoom), no larger than what the
        // area leaves beside the offset, and no smaller than half the area unless its own
        // size is smaller.
        const QSize own = child->NaturalFrameSize();
        const QSize left = room - QSize(offset, offset);
        QSize size = own.boundedTo(left).expandedTo(own.boundedTo(half));
        window->setGeometry(QRect(QPoint(offset, offset), size));
        window->raise();
    }
    m_pMdiArea->setActiveSubWindow(windows.last());
}

void TMainForm::WindowTileHorizontal1Execute() { TileSubWindows(true); }

void TMainForm::WindowTileVertical1Execute() { TileSubWindows(false); }

void TMainForm::TileSubWindows(bool horizontal)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : OpenSubWindows(*m_pMdiArea))
        if (!window->isMinimized())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = m_pMdiArea->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized())
            window->showNormal();
        // Equal shares; the last one takes what the division left over.
        if (horizontal) {
            const int height = area.height() / count;
            const int top = i * height;
            window->setGeometry(0, top, area.width(), i == count - 1 ? area.height() - top : height);
        } else {
            const int width = area.width() / count;
            const int left = i * width;
            window->setGeometry(left, 0, i == count - 1 ? area.width() - left : width, area.height());
        }
    }
}

void TMainForm::WindowMinimizeAll1Execute()
{
    for (QMdiSubWindow* window : OpenSubWindows(*m_pMdiArea))
        window->showMinimized();
}

void TMainForm::WindowArrangeAll1Execute()
{
    const QRect area = m_pMdiArea->viewport()->rect();
    int left = 0;
    int rowBottom = area.bottom() + 1;
    for (QMdiSubWindow* window : OpenSubWindows(*m_pMdiArea)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // A full row continues above the last one.
        if (left > 0 && left + size.width() > area.width()) {
            left = 0;
            rowBottom -= size.height();
        }
        window->move(left, rowBottom - size.height());
        left += size.width();
    }
}

void TMainForm::FillWindowList()
{
    for (QAction* action : m_WindowListActions)
        delete action;
    m_WindowListActions.clear();
    const QList<QMdiSubWindow*> windows = OpenSubWindows(*m_pMdiArea);
    if (windows.isEmpty())
        return;
    m_WindowListActions.push_back(m_pWindowMenu->addSeparator());
    QMdiSubWindow* active = m_pMdiArea->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        auto* child = qobject_cast<TMDIChild*>(window->widget());
        QAction* entry =
            m_pWindowMenu->addAction(QStringLiteral("&%1 ").arg(number) + EscapeMenuText(child->GetCaption()));
        entry->setObjectName(QStringLiteral("WindowListItem%1").arg(number));
        entry->setCheckable(true);
        entry->setChecked(window == active);
        connect(entry, &QAction::triggered, this, [this, window] {
            if (OpenSubWindows(*m_pMdiArea).contains(window)) {
                if (window->isMinimized())
                    window->showNormal();
                m_pMdiArea->setActiveSubWindow(window);
            }
        });
        m_WindowListActions.push_back(entry);
    }
}
