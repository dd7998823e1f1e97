// The label document's selection: selecting and forgetting objects, the tracking
// copies of the selected objects, the font bar and data entry box of an edited object,
// and the properties bar texts.

#include "document/Etikette.h"

#include "barcode/GraphBarcode.h"
#include "core/FontStyles.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/UnitTexts.h"
#include "core/ZwEinstellungen.h"
#include "model/DataField.h"
#include "model/GraphText.h"

#include <algorithm>

namespace {

// The format pads to six characters, so trimming takes off the leading blanks: 3.5 becomes "3.50"
// before the unit is added.
QString MmText(double mm) { return WithUnit(QString::asprintf("%6.2f", mm).trimmed(), UnitMm()); }

}  // namespace

// ---------------------------------------------------------------------------------
// Selection

bool TEtikette::Select(TGraphAtom* atom)
{
    // Refusing an object that is already selected keeps the list free of duplicates, which
    // ForgetObject relies on: it removes a single entry.
    if (atom->GetLocked() || IsSelected(atom))
        return false;
    m_aSelObjectVect.push_back(atom);
    atom->SetInSelection(true);
    // Runs over the whole selection, so BeginTracking is called again on the objects selected
    // earlier, too.
    BeginTrackingSelection();
    m_Interaction.NoteNewlySelected(atom);
    ShowSelectionInfo(false);
    return true;
}

void TEtikette::SelectObjects(const TGraphObjPtrVectType& atoms)
{
    // What Select does for each, with the tracking begun and the bar refreshed once:
    // the same end state without a pass over the growing selection per object. The
    // marker tells a selected object (it is set exactly while the object is selected).
    bool added = false;
    for (TGraphAtom* atom : atoms) {
        // The marker is set as soon as an object is taken, so one that occurs twice in the
        // argument is also added just once.
        if (atom->GetLocked() || atom->IsInSelection())
            continue;
        m_aSelObjectVect.push_back(atom);
        atom->SetInSelection(true);
        m_Interaction.NoteNewlySelected(atom);
        added = true;
    }
    // If every object was locked or already selected, the tracking copies and the bar stay as they
    // are.
    if (!added)
        return;
    BeginTrackingSelection();
    ShowSelectionInfo(false);
}

// Writes to every selected object, so an object must go through ForgetObject before it is deleted.
// The current and pinned objects are not touched; callers such as Cut reset those themselves.
void TEtikette::DeselectAll()
{
    for (TGraphAtom* atom : m_aSelObjectVect)
        atom->SetInSelection(false);
    m_aSelObjectVect.clear();
    if (TProgramServices* services = PropertyBarServices())
        services->ClearPropertyInfo();
}

bool TEtikette::IsSelected(const TGraphAtom* atom) const
{
    return std::find(m_aSelObjectVect.begin(), m_aSelObjectVect.end(), atom) != m_aSelObjectVect.end();
}

bool TEtikette::IsSyncMarkSelected() const
{
    // Looking at the first entry is enough, because the sync mark is only ever selected alone.
    return !m_aSelObjectVect.empty() && m_aSelObjectVect.front()->GetType() == TGraphAtomType::eSync;
}

void TEtikette::ClearSelectionAndRedraw()
{
    DeselectAll();
    InvalidateMain();
    Paint(false);
}

bool TEtikette::SelectionHasText() const
{
    return std::any_of(m_aSelObjectVect.begin(), m_aSelObjectVect.end(),
                       [](const TGraphAtom* atom) { return atom->GetType() == TGraphAtomType::eText; });
}

bool TEtikette::SelectionHasFixedRelation() const
{
    return std::any_of(m_aSelObjectVect.begin(), m_aSelObjectVect.end(),
                       [](const TGraphAtom* atom) { return atom->GetFixedRelation(); });
}

// Clears what the interaction, the selection and the four held pointers know of the object. It
// neither deletes the object nor takes it out of the main list; the caller does that afterwards,
// since the object must still be alive here.
void TEtikette::ForgetObject(TGraphAtom* atom)
{
    if (!atom)
        return;
    m_Interaction.ForgetObject(atom);
    const auto it = std::find(m_aSelObjectVect.begin(), m_aSelObjectVect.end(), atom);
    if (it != m_aSelObjectVect.end()) {
        atom->SetInSelection(false);
        m_aSelObjectVect.erase(it);
    }
    // An edit object that goes is no longer edited: its copies (undo, clipboard) must
    // not come back in edit mode.
    if (atom == m_pEditObject)
        SetEditingFlag(atom, false);
    // Comes after the edit test above, which needs m_pEditObject still set. Several of the
    // pointers may hold the same object, so the loop does not stop at the first match.
    for (TGraphAtom** held : {&m_pCurrentObject, &m_pPinnedObject, &m_pEditObject, &m_pQuickInputObject})
        if (*held == atom)
            *held = nullptr;
}

// ---------------------------------------------------------------------------------
// Tracking copies

void TEtikette::BeginTrackingSelection()
{
    for (TGraphAtom* atom : m_aSelObjectVect) {
        atom->BeginTracking();
        atom->AdjustToSize(3);
    }
}

void TEtikette::EndTrackingSelection()
{
    for (TGraphAtom* atom : m_aSelObjectVect) {
        atom->EndTracking();
        atom->AdjustToSize(1);
    }
}

void TEtikette::CheckSizeSelection()
{
    for (TGraphAtom* atom : m_aSelObjectVect)
        atom->CheckSize(true);
}

// ---------------------------------------------------------------------------------
// Data editing

bool TEtikette::IsEditObjectEditing() const
{
    if (!m_pEditObject)
        return false;
    // The type test is what makes the static_cast valid, as the cast itself checks nothing. Kinds
    // other than text and barcode count as not being edited.
    if (m_pEditObject->GetType() == TGraphAtomType::eText)
        return static_cast<const TGraphText*>(m_pEditObject)->IsEditing();
    if (m_pEditObject->GetType() == TGraphAtomType::eBarcode)
        return static_cast<const TGraphBarcode*>(m_pEditObject)->IsEditing();
    return false;
}

bool TEtikette::IsDruckModul() const
{
    const TZwEinstellungen* settings = ProgramSettings();
    // Without settings the answer is false, so commands that this mode closes, such as locking,
    // stay available.
    return settings && settings->GetDruckModul();
}

void TEtikette::RequestDataEntryFocus()
{
    if (TProgramServices* services = Services())
        services->RequestDataEntryFocus();
}

void TEtikette::SyncToolbarFromObject(TGraphAtom* atom)
{
    TProgramServices* services = Services();
    if (!services || !atom)
        return;
    const TDataField* field = nullptr;
    if (atom->GetType() == TGraphAtomType::eText) {
        // Only a text writes to the font bar; for a barcode the bar keeps its previous values.
        ShowFontBarValues(FontBarValuesOf(atom));
        field = static_cast<const TGraphText*>(atom);
    } else if (atom->GetType() == TGraphAtomType::eBarcode) {
        field = static_cast<const TGraphBarcode*>(atom);
    }
    if (!field)
        return;
    const TDataFieldTyp kind = field->GetDataFieldTyp();
    // A counter brings its own character set and other kinds accept any character, but a database
    // field leaves the set that was there before.
    if (kind == dftSerienummer)
        services->SetDataCharacterSet(field->GetCharacterSetTyp());
    else if (kind != dftDatenbank)
        services->SetDataCharacterSet(cstAnyChar);
    services->SetDataText(DataEntryTextOf(*field), kind != dftDatenbank);
    services->SetDataFieldType(kind);
}

void TEtikette::ShowSelectedTextOnFontBar()
{
    // With several objects selected the font bar keeps its values, even if all of them are texts.
    if (m_aSelObjectVect.size() == 1 && m_aSelObjectVect.front()->GetType() == TGraphAtomType::eText)
        ShowFontBarValues(FontBarValuesOf(m_aSelObjectVect.front()));
}

QString TEtikette::DataEntryTextOf(const TDataField& field)
{
    // A counter shows its start value and a database field its current text. The rest show their
    // stored data, so a formula appears as the formula itself and not as its result.
    switch (field.GetDataFieldTyp()) {
    case dftSerienummer: return field.GetSerialNumberStart();
    case dftDatenbank: return field.GetText();
    default: return field.GetData();
    }
}

TEtikette::TFontBarValues TEtikette::FontBarValuesOf(const TGraphAtom* atom)
{
    TFontBarValues values;
    // Null and objects that are not texts are accepted and give the default values.
    const auto* text = atom && atom->GetType() == TGraphAtomType::eText ? static_cast<const TGraphText*>(atom) : nullptr;
    if (!text)
        return values;
    values.alignment = text->GetAlign();
    values.orientation = text->GetOrientation();
    values.name = text->GetFontName();
    values.size = text->GetFontSize();
    GetFontStyleIndex(text->GetBold(), text->GetItalic(), values.style);
    return values;
}

void TEtikette::ShowFontBarValues(const TFontBarValues& values)
{
    TProgramServices* services = Services();
    if (!services)
        return;
    services->SetTextAlignment(values.alignment);
    services->SetTextOrientation(values.orientation);
    services->SetFontName(values.name);
    services->SetFontSize(values.size);
    services->SetFontStyle(values.style);
}

// ---------------------------------------------------------------------------------
// Properties bar and moving by values

void TEtikette::SelectionChangedOutsideGesture()
{
    // Needed after objects were changed directly: tracking begins again from their new state, and
    // the bar then shows their own values rather than the tracking ones.
    BeginTrackingSelection();
    ShowSelectionInfo(false);
}

TProgramServices* TEtikette::PropertyBarServices() const
{
    // The bar shows the current label window's selection: another window's hover or
    // timer must not write over it.
    if (m_pMDIChild && !m_pMDIChild->IsCurrentWindow())
        return nullptr;
    // A document without a label window gets here as well. The result can still be null, so
    // callers test it.
    return Services();
}

void TEtikette::ShowObjectInfo(const TGraphAtom* atom, bool tracking)
{
    TProgramServices* services = PropertyBarServices();
    if (!services)
        return;
    QString c1, c2, c3, c4, v1, v2, v3, v4;
    // An object without info texts clears the bar, which would otherwise go on showing the
    // previous object.
    if (atom->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, tracking))
        services->ShowPropertyInfo(c1, c2, c3, c4, v1, v2, v3, v4);
    else
        services->ClearPropertyInfo();
}

void TEtikette::ShowSelectionInfo(bool tracking)
{
    TProgramServices* services = PropertyBarServices();
    if (!services)
        return;
    if (m_aSelObjectVect.empty()) {
        services->ClearPropertyInfo();
        return;
    }
    if (m_aSelObjectVect.size() == 1) {
        ShowObjectInfo(m_aSelObjectVect.front(), tracking);
        return;
    }
    double left = 0, top = 0, width = 0, height = 0;
    // The result can be ignored, because at least two objects are selected here.
    GetSelectionBounds(left, top, width, height, tracking);
    const QChar slash(QLatin1Char('/'));
    services->ShowPropertyInfo(GetTranslatedText("IDT_POSITION"), GetTranslatedText("IDT_GROESSE"),
                               GetTranslatedText("IDT_NUMOBJ"), QString(), MmText(left) + slash + MmText(top),
                               MmText(width) + slash + MmText(height),
                               QString::asprintf("%d", int(m_aSelObjectVect.size())), QString());
}

TObjectBounds BoundsOf(const TGraphObjPtrVectType& atoms, bool tracking)
{
    TObjectBounds bounds;
    // The first object sets the bounds instead of being compared with the initial ones; starting
    // from 0, an object at 10 would wrongly give a left edge of 0. Objects at x 10, width 20 and x
    // 5, width 10 give left 5 and right 30.
    bool first = true;
    for (const TGraphAtom* atom : atoms) {
        const double x = tracking ? atom->GetTrackingXPos() : atom->GetXPos();
        const double y = tracking ? atom->GetTrackingYPos() : atom->GetYPos();
        const double w = tracking ? atom->GetTrackingWidth() : atom->GetWidth();
        const double h = tracking ? atom->GetTrackingHeight() : atom->GetHeight();
        bounds.left = first ? x : std::min(bounds.left, x);
        bounds.top = first ? y : std::min(bounds.top, y);
        bounds.right = first ? x + w : std::max(bounds.right, x + w);
        bounds.bottom = first ? y + h : std::max(bounds.bottom, y + h);
        first = false;
    }
    return bounds;
}

bool TEtikette::GetSelectionBounds(double& left, double& top, double& width, double& height, bool tracking) const
{
    const TObjectBounds bounds = BoundsOf(m_aSelObjectVect, tracking);
    left = bounds.left;
    top = bounds.top;
    // Edges become extents: left 5 and right 30 give a width of 25. For an empty selection the
    // result is false and the values describe no object.
    width = bounds.right - bounds.left;
    height = bounds.bottom - bounds.top;
    return !m_aSelObjectVect.empty();
}

// Narrows the shift object by object until every object that is inside its range stays inside.
// Each permitted interval contains 0, so a clamp only moves the shift towards 0 and cannot break
// the limit of an object handled earlier. With a range of 0 to 100 and objects at 10 and 95, a dx
// of 20 passes the first and becomes 5 at the second.
void TEtikette::BoundSelectionMove(double& dx, double& dy) const
{
    for (const TGraphAtom* atom : m_aSelObjectVect) {
        const TValueRange range = PositionRangeOf(atom->GetType());
        // An object already outside (a file from elsewhere) does not hold the others.
        if (range.Contains(atom->GetXPos()))
            dx = std::clamp(dx, range.low - atom->GetXPos(), range.high - atom->GetXPos());
        // The directions are tested separately: an object outside in x still limits dy.
        if (range.Contains(atom->GetYPos()))
            dy = std::clamp(dy, range.low - atom->GetYPos(), range.high - atom->GetYPos());
    }
}

// All objects get the same bounded shift, so their arrangement is kept. It changes the positions
// themselves and takes no undo step; redrawing and refreshing the tracking copies and the bar are
// left to the caller.
void TEtikette::MoveSelection(double dx, double dy)
{
    BoundSelectionMove(dx, dy);
    for (TGraphAtom* atom : m_aSelObjectVect) {
        atom->SetXPos(atom->GetXPos() + dx);
        atom->SetYPos(atom->GetYPos() + dy);
    }
}
