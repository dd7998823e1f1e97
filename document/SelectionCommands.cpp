// The commands of the main window's edit, align and popup actions and of the label
// window's Delete key: the object clipboard (cut, copy, paste), delete, the ten
// alignments, the properties dialogs and locking, each with the test that enables it.
// They act on the selection, or on the current object under the pointer.

#include "document/Etikette.h"

#include "core/PrintDefaults.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/ObjectClipboard.h"
#include "model/GraphLabel.h"
#include "model/ObjectDialogs.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace {

constexpr int kPointerTool = 0;

int CurrentTool()
{
    const TProgramServices* services = Services();
    return services ? services->GetTool() : kPointerTool;
}

// Moves the objects together, as little as needed, so that they lie on a label of that
// size; in a direction in which they are larger than the label they stay where they
// are, and the result is false.
bool MoveOntoLabel(const TGraphObjPtrVectType& atoms, double width, double height)
{
    if (atoms.empty())
        return true;
    const TObjectBounds bounds = BoundsOf(atoms, false);
    bool fits = true;
    const auto shift = [&fits](double low, double high, double limit) {
        if (high - low > limit) {
            fits = false;
            return 0.0;
        }
        return low < 0.0 ? -low : high > limit ? limit - high : 0.0;
    };
    const double dx = shift(bounds.left, bounds.right, width);
    const double dy = shift(bounds.top, bounds.bottom, height);
    if (dx != 0.0 || dy != 0.0)
        for (TGraphAtom* atom : atoms) {
            atom->SetXPos(atom->GetXPos() + dx);
            atom->SetYPos(atom->GetYPos() + dy);
        }
    return fits;
}

bool IsUserObject(const TGraphAtom* atom)
{
    const int type = int(atom->GetType());
    return type >= int(TGraphAtomType::eText) && type <= int(TGraphAtomType::eBox);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Tests

bool TEtikette::CanCut() const
{
    // Not the sync mark, which is only ever selected alone.
    return !m_aSelObjectVect.empty() &&
           !(m_aSelObjectVect.size() == 1 && std::int8_t(m_aSelObjectVect.front()->GetType()) < 1);
}

bool TEtikette::CanCopy() const { return CanCut(); }

bool TEtikette::CanDelete() const { return CanCut(); }

bool TEtikette::CanAlign() const { return m_aSelObjectVect.size() > 1; }

bool TEtikette::CanAlignToLabel() const { return !m_aSelObjectVect.empty() && !IsSyncMarkSelected(); }

bool TEtikette::CanShowProperties() const
{
    if (CurrentTool() != kPointerTool || m_aSelObjectVect.size() > 1)
        return false;
    if (IsDruckModul())
        return !m_pCurrentObject || m_pCurrentObject->GetType() == TGraphAtomType::eSync;
    return !m_pCurrentObject || !m_pCurrentObject->GetLocked();
}

bool TEtikette::CanShowGroupProperties() const
{
    if (CurrentTool() != kPointerTool || IsDruckModul() || !m_pCurrentObject || m_aSelObjectVect.size() <= 1)
        return false;
    bool currentSelected = false;
    for (const TGraphAtom* atom : m_aSelObjectVect) {
        if (atom->GetLocked() || atom->GetType() != TGraphAtomType::eText)
            return false;
        currentSelected = currentSelected || atom == m_pCurrentObject;
    }
    return currentSelected;
}

bool TEtikette::CanLockObject() const
{
    return CurrentTool() == kPointerTool && !IsDruckModul() && m_aSelObjectVect.size() <= 1 && m_pCurrentObject &&
           IsUserObject(m_pCurrentObject) && !m_pCurrentObject->GetLocked();
}

bool TEtikette::CanUnlockObject() const
{
    return CurrentTool() == kPointerTool && !IsDruckModul() && m_aSelObjectVect.size() <= 1 && m_pCurrentObject &&
           IsUserObject(m_pCurrentObject) && m_pCurrentObject->GetLocked();
}

// ---------------------------------------------------------------------------------
// Clipboard and delete

void TEtikette::TakeSelectionFromList(const std::function<void(TGraphAtom*)>& keep)
{
    const TGraphObjPtrVectType leaving = m_aSelObjectVect;
    const std::unordered_set<const TGraphAtom*> selected(leaving.begin(), leaving.end());
    // One pass over the list; the fixed elements never leave it.
    std::unordered_set<const TGraphAtom*> removed;
    const auto kept = std::remove_if(m_aMainObjectVect.begin() + C_FirstUserElement, m_aMainObjectVect.end(),
                                     [&](const TGraphAtom* atom) {
                                         if (!selected.count(atom))
                                             return false;
                                         removed.insert(atom);
                                         return true;
                                     });
    m_aMainObjectVect.erase(kept, m_aMainObjectVect.end());
    // In selection order, each is the selection's first entry when it is forgotten.
    for (TGraphAtom* atom : leaving) {
        ForgetObject(atom);
        if (removed.count(atom))
            keep(atom);
    }
}

void TEtikette::Cut()
{
    if (!CanCut())
        return;
    PushUndo();
    ClearObjectClipboard();
    // The objects themselves go to the clipboard, which detaches them from the label.
    TakeSelectionFromList([](TGraphAtom* atom) { AddToObjectClipboard(atom); });
    DeselectAll();
    m_pCurrentObject = nullptr;
    m_pPinnedObject = nullptr;
    ShowSelectionInfo(false);
    RedrawAll();
}

void TEtikette::Copy()
{
    if (!CanCopy())
        return;
    ClearObjectClipboard();
    for (TGraphAtom* atom : m_aSelObjectVect)
        ProgramObjectClipboard().AddCopyOf(atom);
}

void TEtikette::Paste()
{
    PushUndo();
    DeselectAll();
    m_pCurrentObject = nullptr;
    m_pPinnedObject = nullptr;
    ShowSelectionInfo(false);

    const TZwEinstellungen* settings = ProgramSettings();
    const double dx = settings ? settings->GetDuplikatX() : GetDefaultDuplikatX();
    const double dy = settings ? settings->GetDuplikatY() : GetDefaultDuplikatY();
    const TGraphObjPtrVectType& clipboard = GetObjectClipboard();
    for (TGraphAtom* atom : clipboard) {
        atom->ResetState();
        // The clipboard's object moves too, so that the next paste lands one offset further.
        atom->SetXPos(atom->GetXPos() + dx);
        atom->SetYPos(atom->GetYPos() + dy);
        atom->AdjustToSize(1);
    }
    // Objects copied from a larger label would land beside this one, out of sight.
    const bool fits = MoveOntoLabel(clipboard, GetLabelWidth(), GetLabelHeight());
    TGraphObjPtrVectType pasted;
    for (TGraphAtom* atom : clipboard)
        if (TGraphAtom* copy = atom->Clone(m_aMainObjectVect, this))
            pasted.push_back(copy);
    SelectObjects(pasted);
    FixDuplicateNames(nullptr, false);
    RedrawAll();
    if (!fits)
        ShowStatus(3, GetTranslatedText("IDT_PASTEOUTSIDE"));
}

void TEtikette::DeleteSelection()
{
    if (!CanDelete())
        return;
    PushUndo();
    TakeSelectionFromList([](TGraphAtom* atom) { delete atom; });
    DeselectAll();
    m_pCurrentObject = nullptr;
    m_pPinnedObject = nullptr;
    ShowSelectionInfo(false);
    RedrawAll();
}

// ---------------------------------------------------------------------------------
// Align

void TEtikette::Align(int mode)
{
    TV_ASSERT(m_aSelObjectVect.size() >= 1, "m_aSelObjectVect.size() >= 1");
    PushUndo();
    const TGraphAtom* reference = m_aSelObjectVect.front();
    const double x0 = reference->GetXPos();
    const double y0 = reference->GetYPos();
    const double w0 = reference->GetWidth();
    const double h0 = reference->GetHeight();
    const double labelWidth = GetLabelWidth();
    const double labelHeight = GetLabelHeight();
    const bool toLabel = mode >= 7 && mode <= 9;
    if ((mode >= 0 && mode <= 6) || toLabel) {
        for (std::size_t i = toLabel ? 0 : 1; i < m_aSelObjectVect.size(); ++i) {
            TGraphAtom* atom = m_aSelObjectVect[i];
            const double w = atom->GetWidth();
            const double h = atom->GetHeight();
            switch (mode) {
            case 0: atom->SetXPos(x0); break;
            case 1: atom->SetXPos(x0 + w0 - w); break;
            case 2: atom->SetYPos(y0); break;
            case 3: atom->SetYPos(y0 + h0 - h); break;
            case 4: atom->SetXPos(x0 + w0 / 2 - w / 2); break;
            case 5: atom->SetYPos(y0 + h0 / 2 - h / 2); break;
            case 6:
                atom->SetXPos(x0 + w0 / 2 - w / 2);
                atom->SetYPos(y0 + h0 / 2 - h / 2);
                break;
            case 7:
                atom->SetXPos(labelWidth / 2 - w / 2);
                atom->SetYPos(labelHeight / 2 - h / 2);
                break;
            case 8: atom->SetXPos(labelWidth / 2 - w / 2); break;
            case 9: atom->SetYPos(labelHeight / 2 - h / 2); break;
            default: break;
            }
            atom->ResetState();
            // It stays selected, and so keeps its selection frame.
            atom->SetInSelection(true);
            atom->AdjustToSize(1);
        }
    }
    SelectionChangedOutsideGesture();
    RedrawAll();
}

// ---------------------------------------------------------------------------------
// Properties and lock

void TEtikette::ShowProperties()
{
    if (!CanShowProperties())
        return;
    if (TGraphAtom* current = m_pCurrentObject) {
        const QString oldName = current->GetName();
        current->ShowPropertiesDialog();
        SelectionChangedOutsideGesture();
        FixDuplicateNames(current, true);
        const QString newName = current->GetName();
        if (newName != oldName) {
            m_Startwert.RenameZeile(oldName, newName);
            GetGraphLabel()->RenameFieldReference(oldName, newName);
        }
    } else {
        GetGraphLabel()->ShowPropertiesDialog();
        BeginTrackingSelection();
    }
    SyncMarkChanged();
}

void TEtikette::ShowGroupProperties()
{
    if (!CanShowGroupProperties())
        return;
    // Whatever the dialog answered: a cancelled one has changed nothing.
    ShowTextgruppeDialog(&m_aSelObjectVect);
    SelectionChangedOutsideGesture();
    RedrawAll();
    Paint(false);
}

void TEtikette::LockObject()
{
    if (CanLockObject())
        m_pCurrentObject->SetLocked(true);
}

void TEtikette::UnlockObject()
{
    if (CanUnlockObject())
        m_pCurrentObject->SetLocked(false);
}
