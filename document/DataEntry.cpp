// The label document's side of the main window's data entry box and font bar: the
// text or barcode being edited takes what is typed and chosen there, live; quick input
// steps through the input objects in input order and starts editing them from the
// keyboard.

#include "document/Etikette.h"

#include "barcode/GraphBarcode.h"
#include "core/ProgramMessage.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "model/DataField.h"
#include "model/GraphText.h"

#include <Qt>

namespace {

constexpr int kKeyTab = 9;
constexpr int kKeyReturn = 13;

bool IsTextOrBarcode(const TGraphAtom* atom)
{
    return atom && (atom->GetType() == TGraphAtomType::eText || atom->GetType() == TGraphAtomType::eBarcode);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Beginning and leaving an edit

void TEtikette::SetEditingFlag(TGraphAtom* atom, bool editing)
{
    if (atom->GetType() == TGraphAtomType::eText)
        static_cast<TGraphText*>(atom)->SetEditing(editing);
    else if (atom->GetType() == TGraphAtomType::eBarcode)
        static_cast<TGraphBarcode*>(atom)->SetEditing(editing);
}

void TEtikette::StartDataEdit(TGraphAtom* atom)
{
    m_pEditObject = atom;
    // Cancel returns to the state before this step, whatever is recorded meanwhile.
    m_iEditStartChangeCount = m_iChangeCount;
    m_EditStartFont = FontBarValuesOf(atom);
    SetEditingFlag(atom, true);
    SyncToolbarFromObject(atom);
    RequestDataEntryFocus();
}

void TEtikette::LeaveEditMode(TGraphAtom* atom)
{
    SetEditingFlag(atom, false);
    TDataField* field = DataFieldOf(atom);
    if (!field || (field->GetDataFieldTyp() != dftFesterWert && field->GetDataFieldTyp() != dftDialogeingabe))
        return;
    QString data = field->GetData();
    field->FillLeading(data);
    // The object's own store, which refits it.
    if (atom->GetType() == TGraphAtomType::eText)
        static_cast<TGraphText*>(atom)->SetData(data);
    else
        static_cast<TGraphBarcode*>(atom)->SetData(data);
}

// ---------------------------------------------------------------------------------
// The data entry box and the font bar

void TEtikette::SetEditData(const QString& text)
{
    if (!IsTextOrBarcode(m_pEditObject))
        return;
    // A key repaints only where the object was and is. A label with a formula reading
    // the object is repainted whole, as before; its formulas are calculated when the
    // edit ends.
    std::vector<TRect> areas;
    const bool part = CollectRepaintAreas(m_pEditObject, areas) && !IsReadByFormula(m_pEditObject);
    if (m_pEditObject->GetType() == TGraphAtomType::eText)
        static_cast<TGraphText*>(m_pEditObject)->SetData(text);
    else
        static_cast<TGraphBarcode*>(m_pEditObject)->SetData(text);
    if (part)
        RepaintAreas(m_pEditObject, std::move(areas));
    else
        InvalidateMain();
    Paint(false);
}

void TEtikette::ChangeEditText(const std::function<void(TGraphText*)>& change)
{
    if (!IsEditingText())
        return;
    change(static_cast<TGraphText*>(m_pEditObject));
    InvalidateMain();
    Paint(false);
}

void TEtikette::SetEditTextAlignment(int alignment)
{
    ChangeEditText([alignment](TGraphText* text) { text->SetAlign(std::uint8_t(alignment)); });
}

void TEtikette::SetEditTextOrientation(int orientation)
{
    ChangeEditText([orientation](TGraphText* text) { text->SetOrientation(std::uint8_t(orientation)); });
}

void TEtikette::SetEditFontName(const QString& name)
{
    ChangeEditText([&name](TGraphText* text) { text->SetFontName(name); });
}

void TEtikette::SetEditFontSize(double mm)
{
    ChangeEditText([mm](TGraphText* text) { text->SetFontSize(mm); });
}

void TEtikette::SetEditFontStyle(int style)
{
    ChangeEditText([style](TGraphText* text) { text->SetFontStyle(style); });
}

bool TEtikette::IsEditingText() const { return m_pEditObject && m_pEditObject->GetType() == TGraphAtomType::eText; }

bool TEtikette::IsEditingBarcode() const
{
    return m_pEditObject && m_pEditObject->GetType() == TGraphAtomType::eBarcode;
}

bool TEtikette::IsEditObjectLocked() const { return m_pEditObject && m_pEditObject->GetLocked(); }

void TEtikette::EndEdit()
{
    TGraphAtom* atom = m_pEditObject;
    if (!IsTextOrBarcode(atom))
        return;
    LeaveEditMode(atom);
    DeselectAll();
    if (!IsDruckModul() && !IsQuickInputMode() && !atom->GetLocked())
        Select(atom);
    QString error;
    DataFieldOf(atom)->CheckExpression(error);
    m_pEditObject = nullptr;
    if (!CalcFormulas(error))
        ShowStatus(2, error);
    InvalidateMain();
    Paint(false);
    FocusLabelWindow();
}

void TEtikette::CancelEdit()
{
    TGraphAtom* atom = m_pEditObject;
    if (!IsTextOrBarcode(atom))
        return;
    SetEditingFlag(atom, false);
    // Quick input goes on at the object it stood on; the undo replaces every object.
    const QString quickInputName = IsQuickInputMode() ? m_pQuickInputObject->GetName() : QString();
    // Back to the state before the edit's own undo step, also past the steps a switch
    // of the sync mark or the border recorded while the edit ran. The first undo ends
    // the edit and gives the font bar the restored text's values.
    while (m_iChangeCount >= m_iEditStartChangeCount && CanUndo())
        Undo();
    m_pEditObject = nullptr;
    if (!quickInputName.isNull()) {
        m_pQuickInputObject = FindObjectByName(quickInputName);
        InvalidateMain();
        Paint(false);
    }
    FocusLabelWindow();
}

void TEtikette::FocusLabelWindow()
{
    if (!m_pMDIChild)
        return;
    if (!m_pMDIChild->HasFocus())
        m_pMDIChild->TakeFocus();
    const TProgramServices* services = Services();
    const int cursor = services ? services->GetToolCursor() : int(Qt::ArrowCursor);
    if (m_pMDIChild->GetImageCursor() != cursor)
        m_pMDIChild->SetImageCursor(cursor);
}

// ---------------------------------------------------------------------------------
// Quick input

void TEtikette::ToggleQuickInput()
{
    TGraphAtom* first = GetNextInputObject(nullptr, false);
    if (!first) {
        ShowProgramMessage(GetTranslatedText("IDT_NOVARDATAORSERNUMSE"), TMsgIcon::Information);
        return;
    }
    m_pQuickInputObject = IsQuickInputMode() ? nullptr : first;
    InvalidateMain();
    Paint(false);
}

void TEtikette::QuickInputNext(int key, bool backwards)
{
    if ((key != kKeyTab && key != kKeyReturn) || !IsQuickInputMode())
        return;
    TGraphAtom* next = GetNextInputObject(m_pQuickInputObject, backwards);
    if (!next)
        return;
    m_pQuickInputObject = next;
    InvalidateMain();
    Paint(false);
}

void TEtikette::BeginEdit()
{
    if (!IsQuickInputMode())
        return;
    // An edit still running (its box lost the focus) ends as a press in the label
    // would end it, so that no other object stays in edit mode.
    if (m_pEditObject) {
        LeaveEditMode(m_pEditObject);
        m_pEditObject = nullptr;
    }
    // The undo step ends quick input; it goes on at the same object (a step keeps the
    // objects, so the pointer stays good, even where names repeat).
    TGraphAtom* atom = m_pQuickInputObject;
    PushUndo();
    m_pQuickInputObject = atom;
    if (IsTextOrBarcode(atom))
        StartDataEdit(atom);
}

void TEtikette::QuickInputChar(const QString& typed)
{
    if (!IsQuickInputMode())
        return;
    TProgramServices* services = Services();
    // Keys typed before the data entry box has taken the focus still reach the label
    // window: they go on with the edit they began instead of beginning it again.
    if (m_pEditObject && m_pEditObject == m_pQuickInputObject && IsEditObjectEditing()) {
        if (const TDataField* field = DataFieldOf(m_pEditObject); field && services)
            services->UpdateDataText(DataEntryTextOf(*field) + typed);
        return;
    }
    BeginEdit();
    if (services)
        services->UpdateDataText(typed);
}
