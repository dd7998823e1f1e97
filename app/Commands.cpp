// The main window's edit, label, view, extras and help commands. Each that needs a
// label window does nothing without one.

#include "app/AboutDialog.h"
#include "app/EinstellungenDialog.h"
#include "app/HelpTable.h"
#include "app/MainActions.h"
#include "app/MainForm.h"

#include "app/DataEntryBox.h"
#include "app/VorgabewerteDialog.h"
#include "app/ZoomfaktorDialog.h"
#include "core/ZwEinstellungen.h"
#include "gui/document/MDIChild.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

// Looks up the active label window, hands it to the command by reference and refreshes its images
// afterwards, so that the refresh sees what the command changed. An exception from the command
// skips the refresh and goes on to the caller.
void TMainForm::WithActiveLabel(const std::function<void(TMDIChild&)>& command)
{
    TMDIChild* child = GetActiveLabelWindow();
    if (!child)
        return;
    command(*child);
    child->UpdateImages();
}

void TMainForm::FileCloseExecute()
{
    // Through the window's close query, like its own close button.
    if (QMdiSubWindow* subWindow = m_pMdiArea->currentSubWindow())
        subWindow->close();
}

void TMainForm::FilePageSetupExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().EditPageSetup(); });
}

// QWidget::close sends a close event first, so the main window can still refuse to end.
void TMainForm::FileExitExecute() { close(); }

void TMainForm::EditUndoExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().Undo(); });
}

void TMainForm::EditRedoExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().Redo(); });
}

// While the data entry box is enabled the clipboard commands act on its text and the
// desktop clipboard; otherwise on the label's objects and the program's own clipboard.
void TMainForm::EditCutExecute()
{
    // The box works on its own text, so this branch needs no label window and refreshes no images;
    // the change reaches the document through the box's text signal.
    if (IsDataEntryActive())
        GetDataEntryBar().Cut();
    else
        WithActiveLabel([](TMDIChild& child) { child.GetEtikette().Cut(); });
}

void TMainForm::EditCopyExecute()
{
    if (IsDataEntryActive())
        GetDataEntryBar().Copy();
    else
        WithActiveLabel([](TMDIChild& child) { child.GetEtikette().Copy(); });
}

void TMainForm::EditPasteExecute()
{
    if (IsDataEntryActive())
        GetDataEntryBar().Paste();
    else
        WithActiveLabel([](TMDIChild& child) { child.GetEtikette().Paste(); });
}

void TMainForm::EtiketteEingabeExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().ToggleQuickInput(); });
}

void TMainForm::EtiketteStartwerteExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().EditStartwerte(); });
}

void TMainForm::EtiketteDrucklisteExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().EditDruckliste(); });
}

void TMainForm::EtiketteDatenbanksetupExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().EditDatenbanksetup(); });
}

void TMainForm::EtiketteAuftragsrapportExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().ShowAuftragsrapport(); });
}

void TMainForm::EtiketteDruckrapportExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().ShowDruckrapport(); });
}

void TMainForm::AnsichtZoomfaktorExecute()
{
    // The window only serves as a condition here: the dialog is opened by the main form itself and
    // gets no label passed.
    if (GetActiveLabelWindow())
        ShowZoomfaktorDialog();
}

void TMainForm::AnsichtTextrahmenAnzeigenExecute()
{
    TMDIChild* child = GetActiveLabelWindow();
    if (!child)
        return;
    // The toggle is called on the active document, but each label window is redrawn, not only the
    // active one. That is why this does not go through WithActiveLabel.
    child->GetEtikette().ToggleShowTextBorder();
    RedrawAllLabelWindows();
}

void TMainForm::AnsichtRasterAnzeigenExecute()
{
    if (!GetActiveLabelWindow())
        return;
    // The grid switch lives in the program's settings and not in a document, so one flip concerns
    // all open labels and all of them are redrawn. The active window is only required, not
    // changed.
    m_pEinstellungen->SetRasterSichtbar(!m_pEinstellungen->GetRasterSichtbar());
    RedrawAllLabelWindows();
}

void TMainForm::AnsichtEinrastenExecute()
{
    if (!GetActiveLabelWindow())
        return;
    // Flips the snap setting, which the labels share in the same way as the grid's visibility.
    m_pEinstellungen->SetRasterEin(!m_pEinstellungen->GetRasterEin());
    RedrawAllLabelWindows();
}

void TMainForm::ExtrasEinstellungenExecute()
{
    // Copied before the dialog runs, because the dialog works on the same settings object and the
    // old folder could not be told afterwards.
    const QString before = m_pEinstellungen->GetEtikettenpfad();
    ShowEinstellungenDialog();
    // The plain label-file dialogs start in a changed label folder; the picture
    // dialogs keep theirs.
    if (m_pEinstellungen->GetEtikettenpfad() != before)
        m_DialogFolder = m_pEinstellungen->GetEtikettenpfad();
}

void TMainForm::ExtrasVorgabewerteExecute() { ShowVorgabewerteDialog(); }

void TMainForm::HelpUserhelpExecute() { ShowHelpContext(kHelpIndexContext); }

void TMainForm::HelpAboutExecute() { ShowAboutDialog(); }

// Modes 0 to 6 align the selected objects among themselves and ask CanAlign; modes from 7 on align
// to the label and ask CanAlignToLabel. Mode 6, for example, takes the first test and mode 7 the
// second. The test has to come before the document's Align, and a command that fails it does
// nothing at all, not even an image refresh.
void TMainForm::Align(int mode)
{
    TMDIChild* child = GetActiveLabelWindow();
    // Aligning an empty selection is an internal error of the document.
    if (!child || (mode < 7 ? !child->GetEtikette().CanAlign() : !child->GetEtikette().CanAlignToLabel()))
        return;
    // WithActiveLabel fetches the active window again; nothing between the test and this call
    // changes which one that is.
    WithActiveLabel([mode](TMDIChild& window) { window.GetEtikette().Align(mode); });
}

// These numbers are passed unchanged to the document's Align, and the limit of 7 in Align above
// splits them into two groups. A new mode must therefore stand on the correct side of that limit.
void TMainForm::AlignLeftExecute() { Align(0); }
void TMainForm::AlignRightExecute() { Align(1); }
void TMainForm::AlignTopExecute() { Align(2); }
void TMainForm::AlignBottomExecute() { Align(3); }
void TMainForm::AlignHCenterExecute() { Align(4); }
void TMainForm::AlignVCenterExecute() { Align(5); }
void TMainForm::AlignHVCenterExecute() { Align(6); }
void TMainForm::AlignLabelCenterExecute() { Align(7); }
void TMainForm::AlignLabelCenterHExecute() { Align(8); }
void TMainForm::AlignLabelCenterVExecute() { Align(9); }

void TMainForm::ZoomInExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().ZoomIn(); });
}

void TMainForm::ZoomOutExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().ZoomOut(); });
}

void TMainForm::ZoomFitExecute()
{
    // Unlike zooming in and out, fitting is asked of the window and not of its document.
    WithActiveLabel([](TMDIChild& child) { child.ZoomFit(); });
}

void TMainForm::PopupPropertyExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().ShowProperties(); });
}

void TMainForm::PopupGrpPropertyExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().ShowGroupProperties(); });
}

void TMainForm::PopupLockExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().LockObject(); });
}

void TMainForm::PopupUnlockExecute()
{
    WithActiveLabel([](TMDIChild& child) { child.GetEtikette().UnlockObject(); });
}
