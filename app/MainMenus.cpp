// The main window's actions, menu bar and label context menu.

#include "app/IdleActionTrigger.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "core/TranslatedText.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>

namespace {

// A menu's items by action id; kSeparator stands for a separator.
constexpr int kSeparator = -1;

// Each row holds a menu's object name, which also yields its caption key, and its items in display
// order.
struct TMenuRow {
    const char* name;
    // The list only refers to its elements. They last because kMenus is static, so a row must not
    // be built from a temporary list and kept.
    std::initializer_list<int> items;
};

}  // namespace

// Must run before CreateMenus, which takes its items from these actions.
void TMainForm::CreateActions()
{
    // Sized to the full count first, so that a row can be stored at its own id whatever the order
    // of the rows.
    m_Actions.resize(kMainActionCount, nullptr);
    for (const TMainActionRow& row : MainActionRows())
        m_Actions[std::size_t(row.id)] = MakeMainAction(*this, row);
    m_pToolGroup = new QActionGroup(this);
    m_pToolGroup->setObjectName(QStringLiteral("ToolGroup"));
    m_pToolGroup->setExclusive(true);
    // Counts through the ids, so the tools must stay consecutive from actToolPointer to
    // actToolLine. An id placed between them joins the group.
    for (int id = actToolPointer; id <= actToolLine; ++id)
        m_pToolGroup->addAction(GetAction(TMainActionId(id)));
    // An exclusive group starts with nothing checked, so the first tool has to be chosen here.
    GetAction(actToolPointer)->setChecked(true);
    m_pIdleTrigger = new TIdleActionTrigger(
        [this] {
            ActionListStdUpdate();
            ActionListDesignToolsUpdate();
            ActionListPopupMenuUpdate();
        },
        this);
}

// Compares object names exactly, case included, and returns null if none matches. Each slot is
// dereferenced, so every id needs its row in MainActionRows().
QAction* TMainForm::FindAction(const QString& name) const
{
    for (QAction* action : m_Actions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

void TMainForm::CreateMenus()
{
    static const TMenuRow kMenus[] = {
        {"mnuDatei",
         {actFileNew, actFileOpen, actFileClose, actFileSave, actFileSaveAs, kSeparator, actFilePageSetup,
          actDateiDruckerEinrichten, actFilePrint, kSeparator, actRecent1, actRecent2, actRecent3, actRecent4,
          kSeparator, actFileExit}},
        {"mnuBearbeiten",
         {actEditUndo, actEditRedo, kSeparator, actEditCut, actEditCopy, actEditPaste, kSeparator, actAlignLeft,
          actAlignRight, actAlignTop, actAlignBottom, actAlignHCenter, actAlignVCenter, actAlignHVCenter,
          actAlignLabelCenterH, actAlignLabelCenterV, actAlignLabelCenter}},
        {"mnuAnsicht",
         {actAnsichtZoomfaktor, kSeparator, actAnsichtTextrahmenAnzeigen, kSeparator, actAnsichtRasterAnzeigen,
          actAnsichtEinrasten}},
        {"mnuEtikette",
         {actEtiketteEingabe, actEtiketteStartwerte, actEtiketteDruckliste, actEtiketteDatenbanksetup, kSeparator,
          actEtiketteAuftragsrapport, actEtiketteDruckrapport}},
        {"mnuExtras",
         {actExtrasEinstellungen, actExtrasVorgabewerte, actExtrasKonfigurationLaden,
          actExtrasKonfigurationSpeichern}},
        {"Window1",
         {actWindowCascade1, actWindowTileHorizontal1, actWindowTileVertical1, actWindowMinimizeAll1,
          actWindowArrangeAll1}},
        {"mnuHilfe", {actHelpUserhelp, actHelpAbout}},
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Inside the window on every desktop, also where menus would move to a global bar.
    bar->setNativeMenuBar(false);
    // Leaves out the popup's update, which has its own connection below. The lambda holds only the
    // form's pointer, so the connections may keep copies of it.
    const auto updateAll = [this] {
        ActionListStdUpdate();
        ActionListDesignToolsUpdate();
    };
    for (const TMenuRow& row : kMenus) {
        const QString name = QString::fromLatin1(row.name);
        // The caption key is the upper-cased name behind a prefix: mnuDatei gives
        // IDT_MAINFORM_MNUDATEI. Renaming a row therefore needs a new text key too, and the name
        // checks below must follow.
        QMenu* menu = bar->addMenu(GetTranslatedText(QStringLiteral("IDT_MAINFORM_") + name.toUpper()));
        menu->setObjectName(name);
        for (int item : row.items) {
            // -1 is no action id and must be caught before the cast.
            if (item == kSeparator)
                menu->addSeparator();
            else
                menu->addAction(GetAction(TMainActionId(item)));
        }
        // aboutToShow comes before the menu appears, so the items already have their current state
        // when it opens.
        connect(menu, &QMenu::aboutToShow, this, updateAll);
        if (name == QLatin1String("mnuDatei"))
            connect(menu, &QMenu::hovered, this, [this, menu](QAction* action) { ShowRecentFileTip(menu, action); });
        if (name == QLatin1String("Window1")) {
            m_pWindowMenu = menu;
            // Runs after updateAll at each opening, since direct connections are called in the
            // order they were made.
            connect(menu, &QMenu::aboutToShow, this, &TMainForm::FillWindowList);
        }
    }

    m_pPopupMenu = new QMenu(this);
    m_pPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // The menu does not own the actions added to it, and one action may stand in several menus
    // with the same state.
    m_pPopupMenu->addAction(GetAction(actPopupProperty));
    m_pPopupMenu->addAction(GetAction(actPopupGrpProperty));
    m_pPopupMenu->addSeparator();
    m_pPopupMenu->addAction(GetAction(actPopupLock));
    m_pPopupMenu->addAction(GetAction(actPopupUnlock));
    connect(m_pPopupMenu, &QMenu::aboutToShow, this, &TMainForm::ActionListPopupMenuUpdate);
}

// Called for each item that gets highlighted, so moving from a recent file to another item takes
// the tip away again.
void TMainForm::ShowRecentFileTip(QMenu* menu, QAction* action)
{
    // Only the recent files: the other items' tool tips would repeat their captions.
    bool recent = false;
    // Relies on the four recent file ids being consecutive.
    for (int id = actRecent1; id <= actRecent4; ++id)
        recent = recent || action == GetAction(TMainActionId(id));
    // Beside the item, so that the items below it stay readable.
    const QRect item = menu->actionGeometry(action);
    // With a menu 200 wide and an item whose top is at 60, the tip is placed at (200, 60) in the
    // menu's coordinates. The item's rectangle makes Qt hide the tip once the mouse leaves it.
    if (recent)
        QToolTip::showText(menu->mapToGlobal(QPoint(menu->width(), item.top())), action->toolTip(), menu, item);
    else
        QToolTip::hideText();
}
