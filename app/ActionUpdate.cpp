// The main window's three action update handlers. They run at idle time (after the
// events of a batch) and before a menu shows, so they read only flags, counts and the
// active document's short tests, and touch a state only when it differs.

#include "app/ChangedState.h"
#include "app/IdleActionTrigger.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "core/PrintRunActive.h"
#include "core/ZwEinstellungen.h"
#include "gui/document/MDIChild.h"

#include <QAction>
#include <QComboBox>
#include <QDir>

#include <initializer_list>

// Works through narrowing cases, each ending with a return: print run, no label window, text being
// edited, then the full set. An action not set before a return keeps its last state, so a new
// action needs a decision in each case.
void TMainForm::ActionListStdUpdate()
{
    const auto enable = [this](std::initializer_list<TMainActionId> ids, bool enabled) {
        for (TMainActionId id : ids)
            SetEnabled(GetAction(id), enabled);
    };
    // A print run handles events while it waits: no command may change or close the
    // label under it. Only the help stays.
    if (IsPrintRunActive()) {
        // The help actions are skipped and keep their state. The four view actions are skipped
        // too, because ActionListDesignToolsUpdate sets them, also during a print run.
        for (const TMainActionRow& row : MainActionRows())
            if (row.list == TActionList::Std && row.id != actHelpUserhelp && row.id != actHelpAbout &&
                row.id != actAnsichtZoomfaktor && row.id != actAnsichtTextrahmenAnzeigen &&
                row.id != actAnsichtRasterAnzeigen && row.id != actAnsichtEinrasten)
                SetEnabled(GetAction(row.id), false);
        return;
    }
    const bool printModule = m_pEinstellungen->GetDruckModul();
    // The four ids must follow each other from actRecent1, as each is computed by adding i. An
    // empty list entry hides its action and disables it, which also stops its shortcut.
    for (int i = 0; i < 4; ++i) {
        QAction* recent = GetAction(TMainActionId(actRecent1 + i));
        const bool used = !m_pRecentList->Get(i).isEmpty();
        SetVisible(recent, used);
        SetEnabled(recent, used);
        if (used) {
            // The digit becomes the menu key: the first entry "Box" reads "&1 Box". The name is
            // appended after arg has run, so a percent sign in it stays as it is.
            const QString caption = QStringLiteral("&%1 ").arg(i + 1) + EscapeMenuText(m_pRecentList->GetDisplayName(i));
            if (recent->text() != caption)
                recent->setText(caption);
            // Two labels of one name in different folders: the path tells them apart.
            const QString path = QDir::toNativeSeparators(m_pRecentList->Get(i));
            // Tool tip and status tip are written together, so comparing one of them covers both.
            if (recent->toolTip() != path) {
                recent->setToolTip(path);
                recent->setStatusTip(path);
            }
        }
    }
    SetEnabled(GetAction(actFileNew), !printModule);
    // These do not depend on a label, but must be switched on each time because a print run may
    // have disabled them.
    enable({actFileOpen, actDateiDruckerEinrichten, actFileExit, actExtrasEinstellungen, actExtrasVorgabewerte,
            actExtrasKonfigurationLaden, actExtrasKonfigurationSpeichern, actHelpUserhelp, actHelpAbout},
           true);

    TMDIChild* child = GetActiveLabelWindow();
    enable({actFileClose, actWindowCascade1, actWindowTileHorizontal1, actWindowTileVertical1, actWindowMinimizeAll1,
            actWindowArrangeAll1},
           child != nullptr);
    if (!child) {
        // Nothing to act on without a label window: each action that works on a label goes off,
        // and the quick input mark is cleared so that it does not show the state of a closed
        // label.
        enable({actFileSave, actFileSaveAs, actFilePrint, actFilePageSetup, actEtiketteStartwerte,
                actEtiketteDruckliste, actEtiketteDatenbanksetup, actEtiketteDruckrapport, actEtiketteAuftragsrapport,
                actEtiketteEingabe, actEditUndo, actEditRedo, actEditCut, actEditCopy, actEditPaste},
               false);
        SetChecked(GetAction(actEtiketteEingabe), false);
        return;
    }
    const TEtikette& label = child->GetEtikette();
    // A read-only label cannot be saved in place, but saving under another name stays possible.
    SetEnabled(GetAction(actFileSave), !label.IsReadOnly());
    enable({actFileSaveAs, actFilePrint, actFilePageSetup, actEtiketteStartwerte, actEtiketteDruckliste,
            actEtiketteDruckrapport, actEtiketteAuftragsrapport, actEtiketteEingabe},
           true);
    SetEnabled(GetAction(actEtiketteDatenbanksetup), !printModule);
    SetChecked(GetAction(actEtiketteEingabe), label.IsQuickInputMode());
    SetEnabled(GetAction(actEditUndo), label.CanUndo());
    SetEnabled(GetAction(actEditRedo), label.CanRedo());
    // While a text is edited in the data entry box, cut, copy and paste belong to the box.
    if (label.IsEditingText())
        return;
    SetEnabled(GetAction(actEditCut), label.CanCut());
    SetEnabled(GetAction(actEditCopy), label.CanCopy());
    // Paste needs both objects on the clipboard and a label that accepts them; the label is asked
    // only when the clipboard has some.
    SetEnabled(GetAction(actEditPaste), HasClipboardObjects() && label.CanPaste());
}

// Has two paths, all off or set from the active label, and both end up calling UpdateTextControls,
// so the text controls follow a closed window as well.
void TMainForm::ActionListDesignToolsUpdate()
{
    // The view actions sit in the standard list but follow the label window here.
    static constexpr TMainActionId kViewActions[] = {actAnsichtZoomfaktor, actAnsichtTextrahmenAnzeigen,
                                                     actAnsichtRasterAnzeigen, actAnsichtEinrasten};
    // A print run is treated like having no label window, so one branch switches everything off
    // for both.
    TMDIChild* child = IsPrintRunActive() ? nullptr : GetActiveLabelWindow();
    if (!child) {
        for (const TMainActionRow& row : MainActionRows())
            if (row.list == TActionList::DesignTools)
                SetEnabled(GetAction(row.id), false);
        for (TMainActionId id : kViewActions)
            SetEnabled(GetAction(id), false);
        SetEnabled(m_pZoomBox, false);
        UpdateTextControls();
        // During a print run the marks still describe the label being printed.
        if (!IsPrintRunActive())
            for (TMainActionId id : {actAnsichtTextrahmenAnzeigen, actAnsichtRasterAnzeigen, actAnsichtEinrasten})
                SetChecked(GetAction(id), false);
        return;
    }
    const bool printModule = m_pEinstellungen->GetDruckModul();
    const TEtikette& label = child->GetEtikette();
    // These three tools stay usable in the print module; the tools that follow do not.
    for (TMainActionId id : {actToolPointer, actToolSync, actToolBorder})
        SetEnabled(GetAction(id), true);
    // Counts through the ids, so the enum must keep the tools from actToolText to actToolLine
    // together. An id inserted between them is switched here too. The two align loops below rely
    // on the same.
    for (int id = actToolText; id <= actToolLine; ++id)
        SetEnabled(GetAction(TMainActionId(id)), !printModule);
    SetEnabled(m_pZoomBox, true);
    for (TMainActionId id : kViewActions)
        SetEnabled(GetAction(id), true);
    // The text border mark belongs to the active label, while the grid and snap marks come from
    // the program settings and stay the same whichever label is active.
    SetChecked(GetAction(actAnsichtTextrahmenAnzeigen), label.GetShowTextBorder());
    SetChecked(GetAction(actAnsichtRasterAnzeigen), m_pEinstellungen->GetRasterSichtbar());
    SetChecked(GetAction(actAnsichtEinrasten), m_pEinstellungen->GetRasterEin());
    SetEnabled(GetAction(actZoomIn), label.CanZoomIn());
    SetEnabled(GetAction(actZoomOut), label.CanZoomOut());
    SetEnabled(GetAction(actZoomFit), label.CanZoomFit());
    // Aligning moves objects, so the print module rules it out before the label is asked.
    const bool canAlign = !printModule && label.CanAlign();
    for (int id = actAlignLeft; id <= actAlignHVCenter; ++id)
        SetEnabled(GetAction(TMainActionId(id)), canAlign);
    const bool canAlignToLabel = !printModule && label.CanAlignToLabel();
    for (int id = actAlignLabelCenter; id <= actAlignLabelCenterV; ++id)
        SetEnabled(GetAction(TMainActionId(id)), canAlignToLabel);
    UpdateTextControls();
}

// The label pointer is null without a window or during a print run. Each test checks it first, so
// all four actions then go off without touching a label.
void TMainForm::ActionListPopupMenuUpdate()
{
    TMDIChild* child = IsPrintRunActive() ? nullptr : GetActiveLabelWindow();
    const TEtikette* label = child ? &child->GetEtikette() : nullptr;
    SetEnabled(GetAction(actPopupProperty), label && label->CanShowProperties());
    SetEnabled(GetAction(actPopupGrpProperty), label && label->CanShowGroupProperties());
    SetEnabled(GetAction(actPopupLock), label && label->CanLockObject());
    SetEnabled(GetAction(actPopupUnlock), label && label->CanUnlockObject());
}

// Only arms the trigger and runs no handler itself, so the actions still show their old state when
// this returns. Without a trigger the request is dropped.
void TMainForm::RequestActionUpdate()
{
    if (m_pIdleTrigger)
        m_pIdleTrigger->Arm();
}

// Reports 0 as long as there is no trigger, the same as for a trigger that has not run yet.
int TMainForm::GetIdleUpdateCount() const { return m_pIdleTrigger ? m_pIdleTrigger->GetRunCount() : 0; }
