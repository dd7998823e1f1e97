// The window menu's commands on the label windows and its list of them.

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "gui/document/MDIChild.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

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

void TMainForm::WindowCascade1Execute() { m_pMdiArea->cascadeSubWindows(); }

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
