/*
 * Decides which text controls can be used, in two steps. The main form gathers the facts from the
 * document, the data entry field, the tool, the settings and the font box into one input; a
 * function without access to any widget turns them into a state, which is then applied to the
 * controls. The rules can thus be changed in one place, apart from the widgets.
 */
#include "app/TextControlsUpdate.h"

#include "app/ChangedState.h"
#include "app/DataEntryBox.h"
#include "app/FontBar.h"
#include "app/MainForm.h"
#include "app/PropertiesBar.h"
#include "core/PrintRunActive.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "gui/widgets/FontComboBox.h"
#include "model/DataField.h"
#include "model/ZebraFonts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

TTextControlsState ComputeTextControls(const TTextControlsInput& input)
{
    TTextControlsState state;
    if (!input.hasLabelWindow)
        return state;
    const bool textTool = input.tool == 1 || input.tool == 2;
    // A text tool opens the group even while the object being edited is locked.
    const bool textGroup = (input.editingText && !input.editObjectLocked) || textTool;
    // Differs from the text group only for a serial number being edited: with no text tool chosen
    // and the object unlocked, fonts and rotation stay usable while alignment does not.
    const bool alignGroup =
        (input.editingText && input.dataFieldType != dftSerienummer && !input.editObjectLocked) || textTool;
    state.alignment = alignGroup && !input.druckModul;
    state.textGroup = textGroup && !input.druckModul;
    state.style = state.textGroup && !input.printerFontSelected;
    // Neither the lock nor the print module setting counts here, unlike for the groups above.
    state.dataEntry = input.editingText || input.editingBarcode;
    return state;
}

// Qt reports a widget as disabled when one of its parents is, so a disabled bar also counts as
// inactive.
bool TMainForm::IsDataEntryActive() const { return m_pDataEntryBar->edtData->isEnabled(); }

void TMainForm::UpdateTextControls()
{
    TTextControlsInput input;
    // A print run counts as no window: nothing may change the label it prints.
    const TEtikette* doc = IsPrintRunActive() ? nullptr : GetActiveDocument();
    if (doc) {
        input.hasLabelWindow = true;
        input.editingText = doc->IsEditingText();
        input.editingBarcode = doc->IsEditingBarcode();
        input.editObjectLocked = doc->IsEditObjectLocked();
    }
    // Read even without a document; it matters only while text is edited.
    input.dataFieldType = m_pDataEntryBar->edtData->GetFieldType();
    input.tool = m_iTool;
    input.druckModul = m_pEinstellungen->GetDruckModul();
    TFontBar& bar = *m_pFontBar;
    // Judged on the font box as it will be: a disabled box disables the style anyway.
    const QString font = bar.cbSchriftart->currentIndex() >= 0 ? bar.cbSchriftart->currentText() : QString();
    input.printerFontSelected = IsZebraFontName(font);
    const TTextControlsState state = ComputeTextControls(input);
    for (QAction* action : {bar.TextLeft, bar.TextCenter, bar.TextRight})
        SetEnabled(action, state.alignment);
    for (QAction* action : {bar.Text0, bar.Text90, bar.Text180, bar.Text270})
        SetEnabled(action, state.textGroup);
    SetEnabled(bar.cbSchriftart, state.textGroup);
    SetEnabled(bar.cbSchriftgroesse, state.textGroup);
    SetEnabled(bar.lblMm, state.textGroup);
    SetEnabled(bar.cbSchriftschnitt, state.style);
    m_pDataEntryBar->UpdateEnabled(state.dataEntry);
    // Follows the presence of a label window alone, so a print run disables it too.
    SetEnabled(m_pPropertiesBar, input.hasLabelWindow);
}
