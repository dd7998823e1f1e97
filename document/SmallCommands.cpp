// Small commands of the label document that the main window and the label window call:
// the page and database dialogs, the sync mark and border switches, refitting after a
// converted label was loaded and the sorted object names.

#include "document/Etikette.h"

#include "barcode/GraphBarcode.h"
#include "core/Services.h"
#include "model/DataField.h"
#include "model/GraphLabel.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"

#include <algorithm>

void TEtikette::EditPageSetup()
{
    // Only a confirmed dialog changes the label; any other result leaves it alone.
    if (ShowSeiteneigenschaftenDialog(this, -1) != mrOk)
        return;
    SyncMarkChanged();
}

int TEtikette::EditDatenbanksetup() { return ShowDatenbanksetupDialog(this, &m_ZwDatabase); }

void TEtikette::SyncMarkChanged()
{
    if (TProgramServices* services = Services())
        services->SetToolSyncChecked(GetSyncMarkPrintable());
    if (IsSyncMarkSelected())
        ClearSelectionAndRedraw();
    else
        RedrawAll();
    Paint(false);
}

void TEtikette::SetShowBorder(bool show)
{
    SetLabelShowBorder(show);
    InvalidateMain();
    Paint(false);
}

void TEtikette::SetShowTextBorder(bool show) { GetGraphLabel()->SetShowTextBorder(show); }

void TEtikette::RefitAllObjects()
{
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i) {
        TGraphAtom* atom = m_aMainObjectVect[i];
        if (auto* text = dynamic_cast<TGraphText*>(atom); text && atom->GetType() == TGraphAtomType::eText)
            text->FitToText(text->IsSerialNumberField() ? text->GetSerialNumberStart() : text->GetText());
        else if (auto* barcode = dynamic_cast<TGraphBarcode*>(atom); barcode && atom->GetType() == TGraphAtomType::eBarcode)
            barcode->RecalcSize();
    }
}

void TEtikette::GetSortedObjectNames(QStringList& names) const
{
    names.clear();
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i)
        names << m_aMainObjectVect[i]->GetName();
    // Character codes, case-sensitive: "A" < "a" < "b".
    std::sort(names.begin(), names.end());
}
