// The main window's actions: the enabling rules in every state, the commands through
// the real action objects, the idle trigger, the menus and their texts, and the
// command guard.

#include "MainWindowTestFixture.h"

#include "common/MessageCapture.h"
#include "core/PrintRunActive.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/ObjectClipboard.h"
#include "gui/document/MDIChild.h"
#include "model/ObjectDialogs.h"
#include "platform/Registry.h"
#include "platform/Translator.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include <stdexcept>

namespace {

using tvtest::MainWindowFixture;

// Adds nothing to the shared fixture; it only gives the tests below a suite name of their own.
class MainWindowActions : public MainWindowFixture {};

// Empty parts are skipped, so an empty string gives an empty list and a blank at the end does no
// harm.
QStringList Split(const char* names) { return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

// Which actions are enabled and checked in each state of the program; the box label's
// text T1 is selected wherever a label is open.
TEST_F(MainWindowActions, EnablingFollowsTheStateOfTheProgram)
{
    // One value for each row of the table. The loop below turns it into a real program state, in
    // the order window, selection, text edit, mode and print run.
    enum class State { NoWindow, Window, ReadOnly, EditingText, PrintModule, PrintRun };
    struct Case {
        const char* name;
        State state;
        const char* enabled;
        const char* checked;
    };
    // Enabled without a label window whatever the state (print-module mode: less FileNew).
    const QString always = QStringLiteral("FileOpen DateiDruckerEinrichten FileExit ExtrasEinstellungen "
                                          "ExtrasVorgabewerte ExtrasKonfigurationLaden ExtrasKonfigurationSpeichern "
                                          "HelpUserhelp HelpAbout ");
    // The enabled column is added to the names in "always", except in the print-run row, where it
    // is ignored. The first row thus expects ten actions: the nine common ones and FileNew. The
    // checked column is compared without sorting, so its names must stand in the order in which
    // CheckedActions returns them.
    const Case cases[] = {
        {"no window: the file, extras and help commands only", State::NoWindow, "FileNew", "ToolPointer"},
        {"a window with a selected text", State::Window,
         "Recent1 FileNew FileClose FileSave FileSaveAs FilePageSetup FilePrint EditCut EditCopy EtiketteEingabe "
         "EtiketteStartwerte EtiketteDruckliste EtiketteDatenbanksetup EtiketteAuftragsrapport EtiketteDruckrapport "
         "AnsichtZoomfaktor AnsichtTextrahmenAnzeigen AnsichtRasterAnzeigen AnsichtEinrasten WindowCascade1 "
         "WindowTileHorizontal1 WindowTileVertical1 WindowMinimizeAll1 WindowArrangeAll1 ToolPointer ToolText "
         "ToolSerialNumber ToolBarcode ToolImage ToolRect ToolCirc ToolRoundRect ToolLine ToolSync ToolBorder ZoomIn "
         "ZoomOut ZoomFit AlignLabelCenter AlignLabelCenterH AlignLabelCenterV PopupProperty PopupLock",
         "AnsichtTextrahmenAnzeigen ToolPointer"},
        {"read-only: no save", State::ReadOnly,
         "Recent1 FileNew FileClose FileSaveAs FilePageSetup FilePrint EditCut EditCopy EtiketteEingabe "
         "EtiketteStartwerte EtiketteDruckliste EtiketteDatenbanksetup EtiketteAuftragsrapport EtiketteDruckrapport "
         "AnsichtZoomfaktor AnsichtTextrahmenAnzeigen AnsichtRasterAnzeigen AnsichtEinrasten WindowCascade1 "
         "WindowTileHorizontal1 WindowTileVertical1 WindowMinimizeAll1 WindowArrangeAll1 ToolPointer ToolText "
         "ToolSerialNumber ToolBarcode ToolImage ToolRect ToolCirc ToolRoundRect ToolLine ToolSync ToolBorder ZoomIn "
         "ZoomOut ZoomFit AlignLabelCenter AlignLabelCenterH AlignLabelCenterV PopupProperty PopupLock",
         "AnsichtTextrahmenAnzeigen ToolPointer"},
        // Cut, copy and paste keep the state they had before the edit began (all off).
        {"a text edited in the data entry box", State::EditingText,
         "Recent1 FileNew FileClose FileSave FileSaveAs FilePageSetup FilePrint EditUndo EtiketteEingabe "
         "EtiketteStartwerte EtiketteDruckliste EtiketteDatenbanksetup EtiketteAuftragsrapport EtiketteDruckrapport "
         "AnsichtZoomfaktor AnsichtTextrahmenAnzeigen AnsichtRasterAnzeigen AnsichtEinrasten WindowCascade1 "
         "WindowTileHorizontal1 WindowTileVertical1 WindowMinimizeAll1 WindowArrangeAll1 ToolPointer ToolText "
         "ToolSerialNumber ToolBarcode ToolImage ToolRect ToolCirc ToolRoundRect ToolLine ToolSync ToolBorder ZoomIn "
         "ZoomOut ZoomFit PopupProperty PopupLock",
         "AnsichtTextrahmenAnzeigen ToolPointer"},
        // Drawing, aligning, the database and new labels are off; pointer, marks stay.
        {"print-module mode", State::PrintModule,
         "Recent1 FileClose FileSave FileSaveAs FilePageSetup FilePrint EditCut EditCopy EtiketteEingabe "
         "EtiketteStartwerte EtiketteDruckliste EtiketteAuftragsrapport EtiketteDruckrapport "
         "AnsichtZoomfaktor AnsichtTextrahmenAnzeigen AnsichtRasterAnzeigen AnsichtEinrasten WindowCascade1 "
         "WindowTileHorizontal1 WindowTileVertical1 WindowMinimizeAll1 WindowArrangeAll1 ToolPointer ToolSync "
         "ToolBorder ZoomIn ZoomOut ZoomFit",
         "AnsichtTextrahmenAnzeigen ToolPointer"},
        {"a print run: only the help", State::PrintRun, "", "AnsichtTextrahmenAnzeigen ToolPointer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No recent files from the case before.
        TRegistry::ResetCache();
        QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
        // Asked for only after the store file is gone, so the recent list starts empty. Opening
        // the box label then fills the first entry, which is why Recent1 is enabled in the rows
        // with a window but not in the first one.
        TMainForm& form = Form();
        TMDIChild* window = nullptr;
        if (c.state != State::NoWindow) {
            window = OpenBox(c.state == State::ReadOnly);
            ASSERT_NE(window, nullptr);
            // Switched on so that the toggle has a mark to show; this is the
            // AnsichtTextrahmenAnzeigen in the checked column.
            window->GetEtikette().SetShowTextBorder(true);
            // The selection is what enables cut, copy, the properties and the lock in the rows
            // that list them.
            ClickObject(*window, QStringLiteral("T1"));
        }
        TZwEinstellungen& settings = *form.GetEinstellungen();
        if (c.state == State::EditingText) {
            // A double click edits the current text in print-module mode.
            settings.SetDruckModul(true);
            window->MainImageDblClick();
            // Print-module mode is needed only to start the edit. It is left again at once, so the
            // row shows a text edit in the normal mode, with the drawing tools enabled. Update()
            // first runs after the edit has begun, so cut and copy were never switched on for the
            // selected text.
            settings.SetDruckModul(false);
            ASSERT_TRUE(window->GetEtikette().IsEditingText());
        }
        settings.SetDruckModul(c.state == State::PrintModule);
        std::unique_ptr<TPrintRunActive> run;
        // The run starts last, because opening a label and selecting its text belong to the state
        // before it. It lasts as long as this object, which therefore has to live until the checks
        // are done.
        if (c.state == State::PrintRun)
            run = std::make_unique<TPrintRunActive>();
        Update();
        // "always" ends with a blank, so the row's names can be appended directly. The buffer
        // behind qPrintable lives until the end of this statement, and Split has copied the text
        // by then.
        QStringList expected = Split(c.state == State::PrintRun ? "HelpUserhelp HelpAbout"
                                                                : qPrintable(always + QLatin1String(c.enabled)));
        QStringList actual = EnabledActions();
        // Both lists are sorted because only the set of enabled actions matters here, not their
        // order.
        expected.sort();
        actual.sort();
        EXPECT_EQ(Joined(actual), Joined(expected));
        EXPECT_EQ(Joined(CheckedActions()), std::string(c.checked));
        // The zoom box is no action and so missing from the list above. It needs a label window
        // and no print run; read-only labels, text edits and print-module mode leave it enabled.
        EXPECT_EQ(form.GetZoomBox()->isEnabled(), window && c.state != State::PrintRun);
        // "form" and "settings" refer to objects that come from the window, so their last use has
        // to come before m_pForm is reset. The next row then starts with a new window.
        settings.SetDruckModul(false);
        run.reset();
        m_pForm.reset();
    }
}

// Paste follows the object clipboard, which every label window shares: a copy in one
// window pastes into another, a second paste one offset further.
TEST_F(MainWindowActions, CopyInOneWindowPastesTwiceIntoAnother)
{
    TMainForm& form = Form();
    TMDIChild* source = OpenBox();
    TMDIChild* target = OpenBox();
    ASSERT_TRUE(source && target && source != target);
    // The area knows the frame around a label window, not the window itself, hence the parent. If
    // the cast gave null, the call would deactivate the current window instead of choosing one.
    form.GetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(source->parentWidget()));
    ClickObject(*source, QStringLiteral("T1"));
    Update();
    // The clipboard belongs to the whole program and not to a window, so this also requires that
    // it is empty when the test starts.
    EXPECT_FALSE(Action(actEditPaste)->isEnabled());

    // Ctrl+C on the main window reaches the copy action.
    form.activateWindow();
    // Qt delivers shortcuts only in the active window; without the wait the key press could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(GetObjectClipboard().size(), 1u);

    form.GetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(target->parentWidget()));
    ASSERT_EQ(form.GetActiveLabelWindow(), target);
    Update();
    EXPECT_TRUE(Action(actEditPaste)->isEnabled());
    // Pasted objects are appended, so this count is also the index of the first one, and the
    // second is at before + 1.
    const int before = target->GetEtikette().GetObjectCount();
    // Once from the menu's item, once by its shortcut.
    QMenu* edit = form.menuBar()->findChild<QMenu*>(QStringLiteral("mnuBearbeiten"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->actions().contains(Action(actEditPaste)));
    // Triggering an action that is disabled does nothing, so the Update() above is needed for both
    // ways of pasting.
    Action(actEditPaste)->trigger();
    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    TEtikette& doc = target->GetEtikette();
    ASSERT_EQ(doc.GetObjectCount(), before + 2);
    // Taken from the target, whose T1 stands at the same place as the copied one because both
    // windows show the same label. The two pastes lie 2 and 4 units away from it in both
    // directions.
    const TGraphAtom* original = Object(*target, QStringLiteral("T1"));
    EXPECT_DOUBLE_EQ(doc.GetObject(before)->GetXPos(), original->GetXPos() + 2.0);
    EXPECT_DOUBLE_EQ(doc.GetObject(before)->GetYPos(), original->GetYPos() + 2.0);
    EXPECT_DOUBLE_EQ(doc.GetObject(before + 1)->GetXPos(), original->GetXPos() + 4.0);
    EXPECT_DOUBLE_EQ(doc.GetObject(before + 1)->GetYPos(), original->GetYPos() + 4.0);
    // The target's earlier count serves for the source as well, since both opened the same label;
    // the source must not have gained an object.
    EXPECT_EQ(source->GetEtikette().GetObjectCount(), before);
}

// A drawing tool applies to every window and clears every selection; the pointer
// clears none; space in a label window toggles between the pointer and the last tool.
TEST_F(MainWindowActions, ToolsAreSharedAndSpaceTogglesTheLastOne)
{
    TMainForm& form = Form();
    TMDIChild* first = OpenBox();
    ClickObject(*first, QStringLiteral("T1"));
    TMDIChild* second = OpenBox();
    ClickObject(*second, QStringLiteral("T1"));
    // CanCopy stands for "something is selected" here and in the checks below.
    ASSERT_TRUE(first->GetEtikette().CanCopy() && second->GetEtikette().CanCopy());

    // The pointer comes first, while both selections still exist; after a drawing tool there would
    // be nothing left for it to keep.
    Action(actToolPointer)->trigger();
    EXPECT_TRUE(first->GetEtikette().CanCopy());
    Action(actToolText)->trigger();
    EXPECT_EQ(form.GetTool(), 1);
    // Drawing tool n has the cursor kFirstToolCursor + n, here n = 1 for the text tool. The
    // pointer does not follow this rule and uses the normal arrow, as checked after the first
    // space.
    EXPECT_EQ(form.GetToolCursor(), TProgramServices::kFirstToolCursor + 1);
    EXPECT_FALSE(first->GetEtikette().CanCopy());
    EXPECT_FALSE(second->GetEtikette().CanCopy());
    // The filter also lets ToolSync and ToolBorder through, so the box label must have neither
    // mark set for this to hold.
    EXPECT_EQ(Joined(CheckedActions().filter(QStringLiteral("Tool"))), "ToolText");

    // Space goes from tool 1 to 0, and the second one back to 1. The main window has to remember
    // the last drawing tool, since the current tool is 0 in between.
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(form.GetTool(), 0);
    EXPECT_EQ(form.GetToolCursor(), int(Qt::ArrowCursor));
    EXPECT_TRUE(Action(actToolPointer)->isChecked());
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(form.GetTool(), 1);
    EXPECT_TRUE(Action(actToolText)->isChecked());
}

// Picking an item zooms; typed text is put back at once and the zoom stays.
TEST_F(MainWindowActions, ZoomBoxZoomsOnlyByPickingAnItem)
{
    TMainForm& form = Form();
    TMDIChild* window = OpenBox();
    // Step 4 is 100%, and the step after it 150%, so a single Down key below must give the factor
    // 1.5.
    window->GetEtikette().SetZoomIndex(4);
    Update();
    QComboBox* box = form.GetZoomBox();
    ASSERT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentText(), QStringLiteral("100%"));

    // In a combo box that is not popped up, Down selects the next item, which counts as picking
    // one.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(window->GetEtikette().GetZoomFactor(), 1.5);
    EXPECT_EQ(box->currentText(), QStringLiteral("150%"));

    // With everything selected, the typed 7 would replace the whole text; the box has to return to
    // the current item and leave the document alone.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(box->currentText(), QStringLiteral("150%"));
    EXPECT_DOUBLE_EQ(window->GetEtikette().GetZoomFactor(), 1.5);

    // Between steps the box shows the document's text without a selection.
    window->GetEtikette().SetZoomFactor(1.2);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->currentText(), window->GetEtikette().GetZoomText());
    QTest::keyClicks(box->lineEdit(), QStringLiteral("3"));
    // With no current item there is no item text to put back, so the box ends up empty while the
    // zoom stays at 1.2.
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_DOUBLE_EQ(window->GetEtikette().GetZoomFactor(), 1.2);
}

// The view toggles change the setting or label and have every window redraw; the
// sync-mark and border marks follow the active label.
TEST_F(MainWindowActions, ViewTogglesAndMarksFollowTheActiveLabel)
{
    TMainForm& form = Form();
    TMDIChild* first = OpenBox();
    TMDIChild* second = OpenBox();
    // The two labels get opposite marks, so that a change of the active window must show in the
    // action.
    first->SetSyncMarkPrintable(true);
    second->SetSyncMarkPrintable(false);
    ASSERT_TRUE(first->GetEtikette().GetSyncMarkPrintable());
    // Read instead of assumed, so the test holds for either default of the grid setting.
    const bool grid = form.GetEinstellungen()->GetRasterSichtbar();
    Action(actAnsichtRasterAnzeigen)->trigger();
    EXPECT_EQ(form.GetEinstellungen()->GetRasterSichtbar(), !grid);
    // The grid belongs to the program's settings and not to one label, so the window that is not
    // active has to redraw too.
    EXPECT_TRUE(first->IsRedrawRequested());
    EXPECT_TRUE(second->IsRedrawRequested());
    Update();
    EXPECT_EQ(Action(actAnsichtRasterAnzeigen)->isChecked(), !grid);

    QMdiArea* area = form.GetMdiArea();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    // Checked without an Update() in between: activating the window must already bring the mark up
    // to date.
    EXPECT_TRUE(Action(actToolSync)->isChecked());
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    EXPECT_FALSE(Action(actToolSync)->isChecked());
    // The action inverts its mark and the label follows.
    Action(actToolSync)->trigger();
    EXPECT_TRUE(second->GetEtikette().GetSyncMarkPrintable());
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    Action(actToolSync)->trigger();
    EXPECT_FALSE(first->GetEtikette().GetSyncMarkPrintable());
    EXPECT_TRUE(second->GetEtikette().GetSyncMarkPrintable());
}

// The handlers run once the events after a change are handled, and never while
// nothing happens.
TEST_F(MainWindowActions, IdleTriggerRunsAfterInputAndNeverPolls)
{
    TMainForm& form = Form();
    TMDIChild* window = OpenBox();
    // Lets the events from opening the window run out, so that the change seen later can come only
    // from the click.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Action(actEditCut)->isEnabled());
    // A real click: the events arm the trigger.
    const TGraphAtom* text = Object(*window, QStringLiteral("T1"));
    const QPoint point = ViewCentre(*window, text) + QPoint(-12, 0);
    QTest::mouseMove(MainImage(*window), point);
    // Sent as mouse events to the image, because it is the handling of input that arms the
    // trigger.
    QTest::mouseClick(MainImage(*window), Qt::LeftButton, {}, point);
    ASSERT_TRUE(window->GetEtikette().CanCut());
    // The label can already be cut from at this point, but the action learns of it only when the
    // idle trigger runs during this call.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Action(actEditCut)->isEnabled());

    window->parentWidget()->close();
    // Closing may post further events that arm the trigger again. Several rounds let it come to
    // rest before the count is taken as the baseline.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(form.GetActiveLabelWindow(), nullptr);
    EXPECT_FALSE(Action(actEditCut)->isEnabled());
    const int runs = form.GetIdleUpdateCount();
    // With nothing left to handle, the count must stand still; a timer or a trigger that arms
    // itself again would raise it here.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(form.GetIdleUpdateCount(), runs);
    // A state change of the program arms it once.
    {
        TPrintRunActive run;
        // The start of the run is the first of the two updates counted below. The run ends with
        // its scope, and the next processEvents call handles the second.
        QCoreApplication::processEvents();
        EXPECT_FALSE(Action(actFileOpen)->isEnabled());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(Action(actFileOpen)->isEnabled());
    // One update for the start of the print run and one for its end; a larger number would mean
    // that the trigger fired more than once for a change.
    EXPECT_EQ(form.GetIdleUpdateCount(), runs + 2);
}

// The menus in their order, with separators; the recent files with doubled "&".
TEST_F(MainWindowActions, MenusHoldTheirItemsInOrder)
{
    TMainForm& form = Form();
    // Holds object names, with "-" for a separator. The names do not depend on the language, so
    // the order can be checked without captions.
    const struct {
        const char* menu;
        const char* items;
    } menus[] = {
        {"mnuDatei", "FileNew FileOpen FileClose FileSave FileSaveAs - FilePageSetup DateiDruckerEinrichten FilePrint "
                     "- Recent1 Recent2 Recent3 Recent4 - FileExit"},
        {"mnuBearbeiten", "EditUndo EditRedo - EditCut EditCopy EditPaste - AlignLeft AlignRight AlignTop AlignBottom "
                          "AlignHCenter AlignVCenter AlignHVCenter AlignLabelCenterH AlignLabelCenterV "
                          "AlignLabelCenter"},
        {"mnuAnsicht", "AnsichtZoomfaktor - AnsichtTextrahmenAnzeigen - AnsichtRasterAnzeigen AnsichtEinrasten"},
        {"mnuEtikette", "EtiketteEingabe EtiketteStartwerte EtiketteDruckliste EtiketteDatenbanksetup - "
                        "EtiketteAuftragsrapport EtiketteDruckrapport"},
        {"mnuExtras", "ExtrasEinstellungen ExtrasVorgabewerte ExtrasKonfigurationLaden ExtrasKonfigurationSpeichern"},
        {"Window1", "WindowCascade1 WindowTileHorizontal1 WindowTileVertical1 WindowMinimizeAll1 WindowArrangeAll1"},
        {"mnuHilfe", "HelpUserhelp HelpAbout"},
    };
    QStringList titles;
    for (QAction* top : form.menuBar()->actions())
        titles << top->menu()->objectName();
    EXPECT_EQ(Joined(titles), "mnuDatei mnuBearbeiten mnuAnsicht mnuEtikette mnuExtras Window1 mnuHilfe");
    for (const auto& m : menus) {
        QMenu* menu = form.menuBar()->findChild<QMenu*>(QLatin1String(m.menu));
        ASSERT_NE(menu, nullptr) << m.menu;
        QStringList items;
        for (QAction* item : menu->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        EXPECT_EQ(Joined(items), std::string(m.items)) << m.menu;
    }
    QStringList popup;
    for (QAction* item : form.GetPopupMenu()->actions())
        popup << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    EXPECT_EQ(Joined(popup), "PopupProperty PopupGrpProperty - PopupLock PopupUnlock");

    // Newest first: the second added is entry 1.
    form.GetRecentList().Add(m_dir.filePath(QStringLiteral("A&B.tv")));
    form.GetRecentList().Add(QStringLiteral("/x/Versand.tv"));
    // The entries' texts and visibility are brought up to date by the update and not by Add.
    Update();
    // An entry shows its number as the access key and the file's name without folder and
    // extension. A single "&" in a name would be taken for another access key, so "A&B" has to
    // become "A&&B".
    EXPECT_EQ(Action(actRecent1)->text(), QStringLiteral("&1 Versand"));
    EXPECT_EQ(Action(actRecent2)->text(), QStringLiteral("&2 A&&B"));
    EXPECT_TRUE(Action(actRecent2)->isVisible());
    // Two files fill two of the four entries; the unused ones are hidden.
    EXPECT_FALSE(Action(actRecent3)->isVisible());
    EXPECT_TRUE(Action(actRecent1)->isEnabled());

    // Two labels of one name in two folders read alike in the menu: the full path is each
    // entry's tool tip and, while it is hovered, the status bar's text.
    form.GetRecentList().Add(QStringLiteral("/lager/a/example.tv"));
    // The list now reads b/example, a/example, Versand, A&B, so entry 1 is the one in folder b.
    form.GetRecentList().Add(QStringLiteral("/lager/b/example.tv"));
    Update();
    EXPECT_EQ(Action(actRecent1)->text(), QStringLiteral("&1 example"));
    EXPECT_EQ(Action(actRecent2)->text(), QStringLiteral("&2 example"));
    EXPECT_EQ(Action(actRecent1)->toolTip(), QStringLiteral("/lager/b/example.tv"));
    EXPECT_EQ(Action(actRecent2)->toolTip(), QStringLiteral("/lager/a/example.tv"));
    QMenu* file = form.menuBar()->findChild<QMenu*>(QStringLiteral("mnuDatei"));
    ASSERT_NE(file, nullptr);
    // popup returns at once, whereas exec would wait for a choice and block the test.
    file->popup(form.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    // Stands in for the mouse resting on the entry; the menu's hover signal is what brings the
    // path to the status bar.
    file->setActiveAction(Action(actRecent2));
    EXPECT_EQ(form.statusBar()->currentMessage(), QStringLiteral("/lager/a/example.tv"));
    // A tool tip appears only after a delay, so the test waits for it, at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("/lager/a/example.tv"));
    // An open popup menu keeps hold of mouse and keyboard input, so it is closed before the test
    // ends.
    file->hide();
}

// Captions in German and English with the shortcuts; the short hint is the tool tip,
// the long one the status bar's text.
TEST_F(MainWindowActions, CaptionsHintsAndShortcutsInTheChosenLanguage)
{
    // An empty shortcut means that the action must have none. The captions are read as UTF-8
    // because of the umlauts.
    const struct {
        TMainActionId id;
        const char* german;
        const char* english;
        const char* shortcut;
    } rows[] = {
        {actFileNew, "&Neu", "&New", "Ctrl+N"},
        {actFileOpen, "Ö&ffnen", "&Open", "Ctrl+O"},
        {actFileSave, "&Speichern", "&Save", "Ctrl+S"},
        {actFilePrint, "&Drucken", "&Print", "Ctrl+P"},
        {actEditUndo, "&Rückgängig", "&Undo", "Ctrl+Z"},
        {actEditRedo, "Wi&ederherstellen", "R&edo", "Ctrl+Y"},
        {actEditCut, "&Ausschneiden", "Cu&t", "Ctrl+X"},
        {actEditCopy, "&Kopieren", "&Copy", "Ctrl+C"},
        {actEditPaste, "&Einfügen", "&Paste", "Ctrl+V"},
        {actEtiketteEingabe, "Schnelleingabe", "Quick Entry", "F5"},
        {actEtiketteStartwerte, "Startwerte", "Start Values", "F6"},
        {actEtiketteDruckliste, "Druckliste", "Print Job List", "F7"},
        {actAnsichtTextrahmenAnzeigen, "&Textrahmen anzeigen", "Display &Textbox", "F9"},
        {actAnsichtRasterAnzeigen, "&Raster anzeigen", "Display G&rid", "F10"},
        {actAnsichtEinrasten, "&Einrasten", "Sna&p to Grid", "F11"},
        {actFileExit, "&Beenden", "E&xit", ""},
        // Named for the user like the other tools.
        {actToolBarcode, "Barcodewerkzeug", "Barcode Tool", ""},
        {actAlignLeft, "Objekte links ausrichten", "Left-align objects", ""},
    };
    for (int language : {1, 3}) {
        // The language is given when the window is asked for, so each pass needs a new one; the
        // reset at the end of the loop sees to that.
        TMainForm& form = Form(language);
        for (const auto& row : rows) {
            QAction* action = form.GetAction(row.id);
            EXPECT_EQ(action->text(), QString::fromUtf8(language == 1 ? row.german : row.english))
                << action->objectName().toStdString();
            // The portable form always reads "Ctrl+N", whereas the native one depends on the
            // platform and its language.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QLatin1String(row.shortcut));
        }
        QAction* align = form.GetAction(actAlignLeft);
        // Only the part of the hint before its "|" may appear here; the long part after it is
        // looked for in the status tip.
        EXPECT_EQ(align->toolTip(), language == 1 ? QStringLiteral("Objekte links ausrichten")
                                                  : QStringLiteral("Left-align objects"));
        EXPECT_TRUE(align->statusTip().contains(language == 1 ? QStringLiteral("zuerst markierten")
                                                              : QStringLiteral("selected first")));
        EXPECT_EQ(form.menuBar()->actions().constFirst()->text(),
                  language == 1 ? QStringLiteral("&Datei") : QStringLiteral("&File"));
        m_pForm.reset();
    }
}

// Every text the window shows exists in German, English and Russian.
TEST_F(MainWindowActions, EveryKeyHasThreeLanguages)
{
    QStringList keys;
    for (const TMainActionRow& row : MainActionRows()) {
        // Recent entries take their caption from the file, so they have no caption key, but their
        // hint is still required. The comparison relies on the four ids following one another.
        if (row.id < actRecent1 || row.id > actRecent4)
            keys << ActionCaptionKey(row.name);
        keys << ActionHintKey(row.name);
    }
    // The menus and then the toolbars, whose titles are not in the action table and have to be
    // listed by hand.
    for (const char* name : {"MNUDATEI", "MNUBEARBEITEN", "MNUANSICHT", "MNUETIKETTE", "MNUEXTRAS", "WINDOW1",
                             "MNUHILFE", "TBASTANDARD", "TBATOOLS", "TBASCHRIFT", "TBAALIGNTOOLS", "TBAEDIT",
                             "TBADISPLAY"})
        keys << QStringLiteral("IDT_MAINFORM_") + QLatin1String(name);
    keys << QStringLiteral("IDT_HELPNOTFOUND") << QStringLiteral("IDT_PRINTRUNACTIVE");
    const TTranslator& translator = TTranslator::Instance();
    for (const QString& key : keys) {
        for (TTranslator::Language language : {TTranslator::German, TTranslator::English, TTranslator::Russian}) {
            // The print-run lock is a status text, not a caption: no Russian needed.
            if (key == QLatin1String("IDT_PRINTRUNACTIVE") && language == TTranslator::Russian)
                continue;
            EXPECT_FALSE(translator.GetText(key, language).isEmpty()) << key.toStdString() << " " << int(language);
        }
        // Hint texts hold the short and the long hint with a "|" between them. Without it one of
        // the two would be missing from the tool tip or the status bar.
        if (key.endsWith(QLatin1String("_HINT"))) {
            EXPECT_TRUE(translator.GetText(key, TTranslator::English).contains(QLatin1Char('|'))) << key.toStdString();
        }
    }
}

// A command that throws shows one message and the program goes on; during a print
// run closing the window is refused.
TEST_F(MainWindowActions, CommandErrorsAreShownAndAPrintRunKeepsTheWindowOpen)
{
    TMainForm& form = Form();
    TMDIChild* window = OpenBox();
    ClickObject(*window, QStringLiteral("T1"));
    TObjectDialogTable saved;
    // The dialog table lies outside the window and would keep the throwing entry for later tests.
    // A full copy is therefore taken before one entry is replaced, and put back afterwards.
    ModifyObjectDialogTable([&saved](TObjectDialogTable& table) {
        saved = table;
        table.ShowTextDialog = [](TGraphText*, int) -> int { throw std::runtime_error("Kaputt"); };
    });
    {
        tvtest::TMessageCapture messages;
        // T1 is a text object, so the property command ends in ShowTextDialog and thus in the
        // exception. It has to be caught inside the command guard, or it would leave trigger() and
        // end the test here.
        Action(actPopupProperty)->trigger();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("Kaputt")));
        EXPECT_EQ(messages.captions[0], form.windowTitle());
    }
    ModifyObjectDialogTable([&saved](TObjectDialogTable& table) { table = saved; });
    // Shows that commands still work after the error: the rectangle is tool 5, counted from the
    // pointer as 0.
    Action(actToolRect)->trigger();
    EXPECT_EQ(form.GetTool(), 5);

    {
        TPrintRunActive run;
        // close() returns false when the window refuses the close event. The refusal has to be
        // visible to the user as well, so the status bar must name the print run.
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.statusBar()->currentMessage(), GetTranslatedText("IDT_PRINTRUNACTIVE"));
    }
}
