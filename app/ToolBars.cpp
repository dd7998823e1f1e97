// The main window's six tool bars, their designed and stacked layouts, and the
// half-screen placements an automation client asks for.

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/NoCloseDockForm.h"
#include "core/TranslatedText.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

#include <algorithm>

namespace {

// Both markers share the int lists with the action ids, so no TMainActionId in the table may have
// the value -1 or -2. CreateToolBars tests for them before it casts an item to an id.
constexpr int kSeparator = -1;
// The zoom box's place among the items.
constexpr int kZoomBox = -2;

// The name serves as object name and, in upper case, as the end of the title's text key:
// "tbaTools" gives "IDT_MAINFORM_TBATOOLS".
struct TToolBarRow {
    const char* name;
    // Row first, then the place in it. SetToolBarPosition reads only the row, so the place has to
    // agree with the order of the table.
    TToolBarPosition designed;
    std::initializer_list<int> items;
};

// In the order the program handles them; the bars the font bar, data entry box and
// properties bar fill are empty here.
const TToolBarRow kToolBarRows[TMainForm::kToolBarCount] = {
    {"tbaStandard",
     {0, 0},
     {actFileNew, actFileOpen, actFileSave, kSeparator, actFilePrint, kSeparator, actEditCut, actEditCopy,
      actEditPaste, kSeparator, actEditUndo, actEditRedo, kSeparator, actWindowCascade1, actWindowTileHorizontal1,
      actWindowTileVertical1}},
    {"tbaTools",
     {0, 1},
     {actToolPointer, kSeparator, actToolText, actToolSerialNumber, actToolBarcode, actToolImage, kSeparator,
      actToolRect, actToolCirc, actToolRoundRect, actToolLine, kSeparator, actToolSync, actToolBorder, kSeparator,
      actZoomIn, actZoomOut, actZoomFit, kZoomBox}},
    {"tbaSchrift", {1, 0}, {}},
    {"tbaAlignTools",
     {1, 1},
     {actAlignLeft, actAlignRight, actAlignTop, actAlignBottom, actAlignHCenter, actAlignVCenter, actAlignHVCenter,
      kSeparator, actAlignLabelCenterH, actAlignLabelCenterV, actAlignLabelCenter}},
    {"tbaEdit", {2, 0}, {}},
    {"tbaDisplay", {2, 1}, {}},
};

// Handed out by reference so that SetWorkAreaSource can assign to it. One source serves the whole
// process, not one window.
TMainForm::TWorkAreaSource& WorkAreaSource()
{
    static TMainForm::TWorkAreaSource source;
    return source;
}

// A source that was set goes before the primary screen. Without either the result is a null
// rectangle, with position and size 0.
QRect WorkArea()
{
    if (const TMainForm::TWorkAreaSource& source = WorkAreaSource())
        return source();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

// The zoom box and the actions must exist before this runs, because the table's items are turned
// into buttons here. The loop only makes the bars and records their positions; the layout call at
// the end places and shows them.
void TMainForm::CreateToolBars()
{
    auto* dockForm = new TNoCloseDockForm(*this, this);
    dockForm->setObjectName(QStringLiteral("NoCloseDockForm"));
    for (int i = 0; i < kToolBarCount; ++i) {
        const TToolBarRow& row = kToolBarRows[i];
        const QString name = QString::fromLatin1(row.name);
        auto* bar = new QToolBar(GetTranslatedText(QStringLiteral("IDT_MAINFORM_") + name.toUpper()), this);
        bar->setObjectName(name);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setMovable(true);
        bar->setFloatable(true);
        bar->setAllowedAreas(Qt::TopToolBarArea | Qt::LeftToolBarArea);
        for (int item : row.items) {
            if (item == kSeparator)
                bar->addSeparator();
            else if (item == kZoomBox)
                bar->addWidget(m_pZoomBox);
            else
                bar->addAction(GetAction(TMainActionId(item)));
        }
        dockForm->Watch(bar);
        // A filled first slot is what RestoreToolBarLayout and StackToolBars take as the sign that
        // there are bars to lay out.
        m_ToolBars[std::size_t(i)] = bar;
        // The designed layout is recorded once and never changes.
        m_ToolBarPositions[std::size_t(i)] = row.designed;
    }
    RestoreToolBarLayout();
}

// Works for a bar docked at the top: the row is the rank of its y among the distinct tops, the
// place the number of docked bars to its left. With bars at y 0, 0 and 26, the last gets row 1,
// place 0. A y that matches no top gives row -1.
TToolBarPosition TMainForm::SaveToolBarPosition(int index) const
{
    // Rows and places follow from where the docked bars of the top area stand.
    const QToolBar* bar = GetToolBar(index);
    QList<int> rowTops;
    for (const QToolBar* other : m_ToolBars)
        if (toolBarArea(other) == Qt::TopToolBarArea && !other->isFloating() && !rowTops.contains(other->y()))
            rowTops << other->y();
    std::sort(rowTops.begin(), rowTops.end());
    TToolBarPosition position;
    position.row = int(rowTops.indexOf(bar->y()));
    for (const QToolBar* other : m_ToolBars)
        if (other != bar && toolBarArea(other) == Qt::TopToolBarArea && !other->isFloating() &&
            other->y() == bar->y() && other->x() < bar->x())
            ++position.place;
    return position;
}

// Appends the bar to the top area, so the calls must come in layout order and start with
// m_iLastPlacedRow at -1. The designed rows 0, 0, 1, 1, 2, 2 give a break before the third and the
// fifth bar.
void TMainForm::SetToolBarPosition(int index, const TToolBarPosition& position)
{
    QToolBar* bar = GetToolBar(index);
    // Bars are re-added in table order: a higher row starts a new line in the top area.
    if (m_iLastPlacedRow >= 0 && position.row != m_iLastPlacedRow)
        addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, bar);
    m_iLastPlacedRow = position.row;
}

// All bars are taken out before the first goes back, since SetToolBarPosition can only append.
// m_bLayingOutToolBars is up from the first hide to the last show; a return added in between would
// leave it set.
void TMainForm::RestoreToolBarLayout()
{
    if (!m_ToolBars[0])
        return;
    m_bLayingOutToolBars = true;
    for (QToolBar* bar : m_ToolBars) {
        bar->hide();
        removeToolBar(bar);
    }
    // No row placed yet, which keeps a break from being put before the first bar.
    m_iLastPlacedRow = -1;
    for (int i = 0; i < kToolBarCount; ++i) {
        SetToolBarPosition(i, m_ToolBarPositions[std::size_t(i)]);
        GetToolBar(i)->show();
    }
    m_bLayingOutToolBars = false;
}

// Gives each bar a line of its own by using its index as the row. The recorded positions stay
// untouched, so RestoreToolBarLayout can bring the designed layout back.
void TMainForm::StackToolBars()
{
    if (!m_ToolBars[0])
        return;
    m_bLayingOutToolBars = true;
    for (QToolBar* bar : m_ToolBars) {
        bar->hide();
        removeToolBar(bar);
    }
    m_iLastPlacedRow = -1;
    for (int i = 0; i < kToolBarCount; ++i) {
        SetToolBarPosition(i, TToolBarPosition{i, 0});
        GetToolBar(i)->show();
    }
    m_bLayingOutToolBars = false;
}

// The bar goes to the end of the top area, not back to its designed place. It has to be shown
// again because removeToolBar hides it.
void TMainForm::DockClosedToolBar(QToolBar* bar)
{
    m_bLayingOutToolBars = true;
    removeToolBar(bar);
    addToolBar(Qt::TopToolBarArea, bar);
    bar->show();
    m_bLayingOutToolBars = false;
}

// An empty source brings the primary screen's area back.
void TMainForm::SetWorkAreaSource(TWorkAreaSource source) { WorkAreaSource() = std::move(source); }

// Placement 4 is the lower half, 5 the upper, 6 the left and 7 the right; other values do nothing.
// In an area of 1920 x 1040 at (0, 0), 4 gives 1920 x 520 at (0, 520) and 7 gives 960 x 1040 at
// (960, 0).
void TMainForm::PlaceOnScreenHalf(int placement)
{
    if (placement < 4 || placement > 7)
        return;
    const QRect area = WorkArea();
    const int left = area.x();
    const int top = area.y();
    const int width = area.width();
    const int height = area.height();
    QRect target;
    switch (placement) {
    case 4:
        target = QRect(left, top + height / 2, width, height / 2);
        break;
    case 5:
        target = QRect(left, top, width, height / 2);
        break;
    case 6:
        target = QRect(left, top, width / 2, height);
        break;
    // Only 7 gets here, as the range test at the top has sent other values away.
    default:
        target = QRect(left + width / 2, top, width / 2, height);
        break;
    }
    if (target.x() < 0 || target.y() < 0 || target.width() < 0 || target.height() < 0)
        return;
    // A maximised or minimised window has to be normal again before its frame is measured and its
    // size set.
    setWindowState(Qt::WindowNoState);
    // The rectangle holds the frame, title bar included.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int extraWidth = frame.width() - client.width();
    const int extraHeight = frame.height() - client.height();
    // resize() sets the size without the frame, while move() places the frame's corner. A target
    // 960 wide and a frame adding 16 give a client width of 944.
    resize(std::max(0, target.width() - extraWidth), std::max(0, target.height() - extraHeight));
    move(target.topLeft());
    // The upper and lower halves have the full width and take the designed rows; the narrow left
    // and right halves get one bar per line.
    if (placement <= 5)
        RestoreToolBarLayout();
    else
        StackToolBars();
}
