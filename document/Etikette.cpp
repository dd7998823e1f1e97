/*
 * Creates and deletes a label's objects, runs undo and redo over them, keeps the modified mark in
 * the window caption and looks objects up by index, name or database column. The main list begins
 * with the page, the next label's outline and the sync mark, put there by Init, and the user's
 * objects follow from C_FirstUserElement on; the settings forwarders and the index conversions
 * rest on that order. PushUndo records the state and raises the change count. Undo and Redo
 * replace the objects, so pointers to them are dropped before and the display is refreshed after.
 * Scrolling takes feedback figures off the bitmap and puts them back.
 */
#include "document/Etikette.h"

#include "core/ProgramMessage.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "data/ParseNode.h"
#include "labelfile/LabelFile.h"
#include "model/DataField.h"
#include "model/GraphIndicator.h"
#include "model/GraphLabel.h"
#include "model/GraphRuler.h"
#include "model/GraphSync.h"
#include "platform/Bitmap.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

// The type is set after construction because one class serves several: TGraphRuler is both rulers,
// and TGraphLabel is both the page and the next label's outline. The list that takes the returned
// object owns it.
template <class T>
T* MakeFixed(TEtikette* owner, TGraphAtomType type, const QString& name)
{
    T* atom = new T(owner);
    atom->SetType(type);
    atom->SetName(name);
    return atom;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Lifecycle

TEtikette::TEtikette() { Init(); }

// The three lists own their objects. The selection and the single object pointers merely refer to
// entries of them and need no deletion.
TEtikette::~TEtikette()
{
    DeleteObjects(m_aLeftObjectVect);
    DeleteObjects(m_aTopObjectVect);
    DeleteObjects(m_aMainObjectVect);
    ClearUndo();
    ClearRedo();
}

// Serves the constructor and also a document already in use, so it first frees what is there and
// then builds the fixed elements anew.
void TEtikette::Init()
{
    // Emptied before the objects are deleted, since its pointers would otherwise refer to freed
    // objects.
    m_aSelObjectVect.clear();
    DeleteObjects(m_aLeftObjectVect);
    DeleteObjects(m_aTopObjectVect);
    DeleteObjects(m_aMainObjectVect);
    // Snapshots still held are released rather than forgotten.
    ClearUndo();
    ClearRedo();

    m_dZoomFactor = 1.0;
    m_iOpenDialogs = 0;

    // Paint asserts three entries in the top list and three in the left one, and draws them in
    // list order; each ruler has to come before its two indicators.
    m_aTopObjectVect.push_back(MakeFixed<TGraphRuler>(this, TGraphAtomType::eXRuler, QStringLiteral("HLineal")));
    m_aLeftObjectVect.push_back(MakeFixed<TGraphRuler>(this, TGraphAtomType::eYRuler, QStringLiteral("VLineal")));
    m_aTopObjectVect.push_back(MakeFixed<TGraphIndicator>(this, TGraphAtomType::eXOfs, QStringLiteral("RitterRand")));
    m_aTopObjectVect.push_back(MakeFixed<TGraphIndicator>(this, TGraphAtomType::eXSize, QStringLiteral("RitterBreite")));
    m_aLeftObjectVect.push_back(MakeFixed<TGraphIndicator>(this, TGraphAtomType::eYSize, QStringLiteral("RitterHöhe")));
    m_aLeftObjectVect.push_back(MakeFixed<TGraphIndicator>(this, TGraphAtomType::eYOfs, QStringLiteral("RitterAbstand")));
    // The positions of the next three are fixed: GetGraphLabel reads position 0 and GetGraphSync
    // position 2, and both assert the type they find there.
    m_aMainObjectVect.push_back(
        MakeFixed<TGraphLabel>(this, TGraphAtomType::eActLabel, QStringLiteral("Aktuelle Etikette")));
    m_aMainObjectVect.push_back(MakeNextLabelOutline());
    m_aMainObjectVect.push_back(MakeFixed<TGraphSync>(this, TGraphAtomType::eSync, QStringLiteral("Synchronmarke")));

    // These pointed into the lists deleted above and must not outlive them.
    m_pQuickInputObject = nullptr;
    m_pCurrentObject = nullptr;
    m_pPinnedObject = nullptr;
    m_pEditObject = nullptr;
    m_Interaction.Reset();
    m_SnapCursorPoint = TPoint();
    m_bSnapCursorShown = false;
    m_bRenderingForReport = false;
    SetReadOnly(false);
    // Both counts start equal. PushUndo and Redo raise m_iChangeCount and Undo lowers it, so
    // undoing back to the saved state makes them equal again.
    m_iSavedChangeCount = 0;
    m_iChangeCount = 0;
}

TGraphLabel* TEtikette::MakeNextLabelOutline()
{
    return MakeFixed<TGraphLabel>(this, TGraphAtomType::eNextLabel, QStringLiteral("Nächste Etikette"));
}

// ---------------------------------------------------------------------------------
// Undo and redo

void TEtikette::PushUndo()
{
    // A recorded step closes a running series of key moves.
    m_Interaction.EndKeyMoveRun();
    m_pQuickInputObject = nullptr;
    // To be called before the change it covers, as the state handed over is the one Undo returns
    // to. The database settings go along with the objects, so both come back together.
    m_UndoStack.Push(m_aMainObjectVect, m_ZwDatabase);
    // If the count is 5, this makes it 6 and the matching Undo brings it back to 5.
    ++m_iChangeCount;
    UpdateCaption();
}

void TEtikette::Undo()
{
    if (!CanUndo())
        return;
    // The order matters: pointers are dropped while the old objects still exist, then the list is
    // replaced, then the display follows the new objects. Redo does the same.
    const QString editedText = ForgetObjectsBeforeRestore();
    m_UndoStack.Undo(m_aMainObjectVect, m_ZwDatabase);
    AfterRestore(-1, editedText);
}

void TEtikette::Redo()
{
    if (!CanRedo())
        return;
    const QString editedText = ForgetObjectsBeforeRestore();
    m_UndoStack.Redo(m_aMainObjectVect, m_ZwDatabase);
    AfterRestore(+1, editedText);
}

// Drops each reference this class holds to a single object and returns the name of the text being
// edited. The name is kept because it outlives the object; a null string says that no text was
// edited.
QString TEtikette::ForgetObjectsBeforeRestore()
{
    const QString editedText =
        m_pEditObject && m_pEditObject->GetType() == TGraphAtomType::eText ? m_pEditObject->GetName() : QString();
    // Every object is replaced: nothing may point to one of them afterwards.
    m_Interaction.EndKeyMoveRun();
    m_Interaction.CancelGestures();
    // Done while the selected objects are still alive, before the restore takes them away.
    DeselectAll();
    m_pCurrentObject = nullptr;
    m_pPinnedObject = nullptr;
    m_pEditObject = nullptr;
    m_pQuickInputObject = nullptr;
    ShowSelectionInfo(false);
    return editedText;
}

// Brings window, tool buttons, counter and font bar in line with the restored objects. The step is
// -1 after Undo and +1 after Redo.
void TEtikette::AfterRestore(int changeCountStep, const QString& editedText)
{
    // A step taken while a text was edited holds it in edit mode; restored, nothing is
    // edited.
    for (TGraphAtom* atom : m_aMainObjectVect)
        SetEditingFlag(atom, false);
    RedrawAll();
    if (TProgramServices* services = Services()) {
        // Both settings live in fixed elements of the main list, which the restore has replaced
        // too, so the buttons may show the old state.
        services->SetToolSyncChecked(GetSyncMarkPrintable());
        services->SetToolBorderChecked(GetShowBorder());
    }
    // Must come before UpdateCaption, which decides from the modified state whether the star is
    // shown.
    m_iChangeCount += changeCountStep;
    UpdateCaption();
    // The paste's warning speaks of objects the restore has taken away (or brought back
    // without a paste): it does not stay.
    if (m_pMDIChild && m_pMDIChild->GetStatusText() == GetTranslatedText("IDT_PASTEOUTSIDE"))
        ShowStatus(0, QString());
    // An edit ended by the restore: the font bar, which the next new text takes, shows
    // the restored text, not what was chosen during the edit (a text the restore
    // removed: the values it was made with).
    if (!editedText.isNull()) {
        // The name is looked up again because the old pointer is gone. The type is checked as
        // well, as the name may now belong to an object that is no text.
        const TGraphAtom* restored = editedText.isEmpty() ? nullptr : FindObjectByName(editedText);
        ShowFontBarValues(restored && restored->GetType() == TGraphAtomType::eText ? FontBarValuesOf(restored)
                                                                                   : m_EditStartFont);
    }
}

// ---------------------------------------------------------------------------------
// Modified state and caption

QString TEtikette::GetTitle() const
{
    if (!m_pMDIChild)
        return QString();
    // The document stores no title of its own; it is read back from the caption. One star is taken
    // off, so "Label1*" gives "Label1" and UpdateCaption can add the star without doubling it.
    QString title = m_pMDIChild->GetCaption();
    if (title.endsWith(QLatin1Char('*')))
        title.chop(1);
    return title;
}

void TEtikette::UpdateCaption()
{
    if (!m_pMDIChild)
        return;
    // Starts from the title without the star, so the star disappears once the label is no longer
    // modified.
    QString caption = GetTitle();
    if (IsModified())
        caption += QLatin1Char('*');
    m_pMDIChild->SetCaption(caption);
}

void TEtikette::ReportFormulaError(const QString& objectName, const QString& error) const
{
    try {
        // The text is put together inside the try too, so an exception from formatting it is
        // swallowed like one from the message itself.
        ShowProgramMessage(FormatTranslatedText(QStringLiteral("IDT_FORMULAERRORFIELD"), {objectName, error}),
                            TMsgIcon::Warning);
    } catch (...) {
        // A report must not end the load that made it.
    }
}

void TEtikette::NoteAdjustedValue(const TAdjustedValue& value) { m_LoadAdjustments.Note(value); }

// ---------------------------------------------------------------------------------
// Fixed elements and forwarders

TGraphLabel* TEtikette::GetGraphLabel() const
{
    // The page forwarders below go through here and so need the page at position 0.
    // GetLabelDpiCode, which may be called while a label is still being read, checks that itself
    // first.
    TV_ASSERT(m_aMainObjectVect.size() > 0, "m_aMainObjectVect.size() > 0");
    TGraphAtom* pGraphAtom = m_aMainObjectVect[0];
    TV_ASSERT(pGraphAtom->GetType() == TGraphAtomType::eActLabel,
              "pGraphAtom->GetType() == TGraphAtomType::eActLabel");
    auto* pGraphLabel = dynamic_cast<TGraphLabel*>(pGraphAtom);
    TV_ASSERT(pGraphLabel, "pGraphLabel");
    return pGraphLabel;
}

TGraphSync* TEtikette::GetGraphSync() const
{
    // Asks for all the fixed elements, not just a list that is not empty, since the sync mark is
    // the last of them.
    TV_ASSERT(m_aMainObjectVect.size() >= std::size_t(C_FirstUserElement),
              "m_aMainObjectVect.size() >= C_FirstUserElement");
    TGraphAtom* pGraphAtom = m_aMainObjectVect[2];
    TV_ASSERT(pGraphAtom->GetType() == TGraphAtomType::eSync, "pGraphAtom->GetType() == TGraphAtomType::eSync");
    auto* pGraphSync = dynamic_cast<TGraphSync*>(pGraphAtom);
    TV_ASSERT(pGraphSync, "pGraphSync");
    return pGraphSync;
}

double TEtikette::GetLabelLeft() const { return GetGraphLabel()->GetLeft(); }
double TEtikette::GetLabelWidth() const { return GetGraphLabel()->GetWidth(); }
double TEtikette::GetLabelHeight() const { return GetGraphLabel()->GetHeight(); }
double TEtikette::GetLabelSpace() const { return GetGraphLabel()->GetSpace(); }
double TEtikette::GetXOffset() const { return GetGraphLabel()->GetXOffset(); }
double TEtikette::GetLabelTop() const { return GetGraphLabel()->GetLabelTop(); }
int TEtikette::GetMultiLabels() const { return GetGraphLabel()->GetMultiLabels(); }
std::uint8_t TEtikette::GetLabelUnit() const { return GetGraphLabel()->GetLabelUnit(); }
bool TEtikette::GetShowTextBorder() const { return GetGraphLabel()->GetShowTextBorder(); }
int TEtikette::GetLabelDpiCode() const
{
    // Objects read before the page measure at the program's resolution meanwhile.
    if (m_aMainObjectVect.empty() || m_aMainObjectVect[0]->GetType() != TGraphAtomType::eActLabel)
        return -1;
    return DpiToResolutionIndex(GetDefaultDpi());
}
bool TEtikette::ToggleShowTextBorder() { return GetGraphLabel()->ToggleShowTextBorder(); }
// The setters pass the value on and neither record an undo step nor repaint here. A caller who
// wants the change undoable calls PushUndo first and asks for a paint afterwards.
void TEtikette::SetLabelLeft(double mm) { GetGraphLabel()->SetLeft(mm); }
void TEtikette::SetLabelWidth(double mm) { GetGraphLabel()->SetWidth(mm); }
void TEtikette::SetLabelHeight(double mm) { GetGraphLabel()->SetHeight(mm); }
void TEtikette::SetLabelSpace(double mm) { GetGraphLabel()->SetSpace(mm); }
void TEtikette::SetLabelTop(double mm) { GetGraphLabel()->SetLabelTop(mm); }
void TEtikette::SetXOffset(double mm) { GetGraphLabel()->SetXOffset(mm); }
void TEtikette::SetMultiLabels(int count) { GetGraphLabel()->SetMultiLabels(count); }

int TEtikette::GetNumCopies() const { return GetGraphLabel()->GetNumCopies(); }
int TEtikette::GetEmptyLabels() const { return GetGraphLabel()->GetEmptyLabels(); }
int TEtikette::GetDarkness() const { return GetGraphLabel()->GetDarkness(); }
int TEtikette::GetCutterCount() const { return GetGraphLabel()->GetCutterCount(); }
std::uint8_t TEtikette::GetPrintType() const { return GetGraphLabel()->GetPrintType(); }
std::uint8_t TEtikette::GetPrintMode() const { return GetGraphLabel()->GetPrintMode(); }
std::uint8_t TEtikette::GetLabelMaterial() const { return GetGraphLabel()->GetLabelMaterial(); }
std::uint8_t TEtikette::GetPrintSpeed() const { return GetGraphLabel()->GetPrintSpeed(); }
std::uint8_t TEtikette::GetSlewSpeed() const { return GetGraphLabel()->GetSlewSpeed(); }
std::uint8_t TEtikette::GetBackfeedSpeed() const { return GetGraphLabel()->GetBackfeedSpeed(); }
std::uint8_t TEtikette::GetOrientation() const { return GetGraphLabel()->GetOrientation(); }
bool TEtikette::GetHorizMirror() const { return GetGraphLabel()->GetHorizMirror(); }
bool TEtikette::GetCutterPause() const { return GetGraphLabel()->GetCutterPause(); }
void TEtikette::SetNumCopies(int count) { GetGraphLabel()->SetNumCopies(count); }
void TEtikette::SetEmptyLabels(int count) { GetGraphLabel()->SetEmptyLabels(count); }
void TEtikette::SetDarkness(int darkness) { GetGraphLabel()->SetDarkness(darkness); }
void TEtikette::SetCutterCount(int count) { GetGraphLabel()->SetCutterCount(count); }
void TEtikette::SetPrintType(std::uint8_t value) { GetGraphLabel()->SetPrintType(value); }
void TEtikette::SetPrintMode(std::uint8_t value) { GetGraphLabel()->SetPrintMode(value); }
void TEtikette::SetLabelMaterial(std::uint8_t value) { GetGraphLabel()->SetLabelMaterial(value); }
void TEtikette::SetPrintSpeed(std::uint8_t value) { GetGraphLabel()->SetPrintSpeed(value); }
void TEtikette::SetSlewSpeed(std::uint8_t value) { GetGraphLabel()->SetSlewSpeed(value); }
void TEtikette::SetBackfeedSpeed(std::uint8_t value) { GetGraphLabel()->SetBackfeedSpeed(value); }
void TEtikette::SetOrientation(std::uint8_t value) { GetGraphLabel()->SetOrientation(value); }
void TEtikette::SetHorizMirror(bool mirror) { GetGraphLabel()->SetHorizMirror(mirror); }
void TEtikette::SetCutterPause(bool pause) { GetGraphLabel()->SetCutterPause(pause); }

double TEtikette::GetBorderWidth() const { return GetGraphLabel()->GetBorderWidthMm(); }
double TEtikette::GetBorderRadius() const { return GetGraphLabel()->GetBorderRadiusMm(); }
bool TEtikette::GetShowBorder() const { return GetGraphLabel()->GetShowBorder(); }
void TEtikette::SetBorderWidth(double mm) { GetGraphLabel()->SetBorderWidthMm(mm); }
void TEtikette::SetBorderRadius(double mm) { GetGraphLabel()->SetBorderRadiusMm(mm); }
void TEtikette::SetLabelShowBorder(bool show) { GetGraphLabel()->SetShowBorder(show); }

QString TEtikette::GetFolie() const { return GetGraphLabel()->GetFolie(); }
QString TEtikette::GetLaminat() const { return GetGraphLabel()->GetLaminat(); }
QString TEtikette::GetFarbband() const { return GetGraphLabel()->GetFarbband(); }
QString TEtikette::GetStanze() const { return GetGraphLabel()->GetStanze(); }
QString TEtikette::GetBemerkung() const { return GetGraphLabel()->GetBemerkung(); }
void TEtikette::SetFolie(const QString& text) { GetGraphLabel()->SetFolie(text); }
void TEtikette::SetLaminat(const QString& text) { GetGraphLabel()->SetLaminat(text); }
void TEtikette::SetFarbband(const QString& text) { GetGraphLabel()->SetFarbband(text); }
void TEtikette::SetStanze(const QString& text) { GetGraphLabel()->SetStanze(text); }
void TEtikette::SetBemerkung(const QString& text) { GetGraphLabel()->SetBemerkung(text); }

// RecalcForDpi called with -1 looks for a configured printer of exactly this name to learn the
// resolution.
QString TEtikette::GetStandardPrinterName() const { return GetGraphLabel()->GetStandardDrucker(); }
void TEtikette::SetStandardPrinterName(const QString& name) { GetGraphLabel()->SetStandardDrucker(name); }
int TEtikette::GetDefaultDpi() const { return GetGraphLabel()->GetDefaultDpi(); }
// RecalcForDpi sets this before it adapts texts and barcodes, because they refit at the resolution
// stored here.
void TEtikette::SetDefaultDpi(int dpi) { GetGraphLabel()->SetDefaultDpi(dpi); }

bool TEtikette::HasLabelSpecInfo1() const { return GetGraphLabel()->HasLabelSpecInfo1(); }
bool TEtikette::HasLabelSpecInfo2() const { return GetGraphLabel()->HasLabelSpecInfo2(); }
bool TEtikette::HasLabelSpecInfo3() const { return GetGraphLabel()->HasLabelSpecInfo3(); }
bool TEtikette::HasLabelSpecInfo4() const { return GetGraphLabel()->HasLabelSpecInfo4(); }
bool TEtikette::HasLabelSpecInfo5() const { return GetGraphLabel()->HasLabelSpecInfo5(); }
void TEtikette::SetLabelSpecInfo1(bool own) { GetGraphLabel()->SetLabelSpecInfo1(own); }
void TEtikette::SetLabelSpecInfo2(bool own) { GetGraphLabel()->SetLabelSpecInfo2(own); }
void TEtikette::SetLabelSpecInfo3(bool own) { GetGraphLabel()->SetLabelSpecInfo3(own); }
void TEtikette::SetLabelSpecInfo4(bool own) { GetGraphLabel()->SetLabelSpecInfo4(own); }
void TEtikette::SetLabelSpecInfo5(bool own) { GetGraphLabel()->SetLabelSpecInfo5(own); }
void TEtikette::SetLabelSpecInfo1Data(const QString& caption) { GetGraphLabel()->SetLabelSpecInfo1Data(caption); }
void TEtikette::SetLabelSpecInfo2Data(const QString& caption) { GetGraphLabel()->SetLabelSpecInfo2Data(caption); }
void TEtikette::SetLabelSpecInfo3Data(const QString& caption) { GetGraphLabel()->SetLabelSpecInfo3Data(caption); }
void TEtikette::SetLabelSpecInfo4Data(const QString& caption) { GetGraphLabel()->SetLabelSpecInfo4Data(caption); }
void TEtikette::SetLabelSpecInfo5Data(const QString& caption) { GetGraphLabel()->SetLabelSpecInfo5Data(caption); }

double TEtikette::GetSyncMarkWidth() const { return GetGraphSync()->GetWidth(); }
double TEtikette::GetSyncMarkHeight() const { return GetGraphSync()->GetHeight(); }
double TEtikette::GetSyncMarkXPos() const { return GetGraphSync()->GetXPos(); }
double TEtikette::GetSyncMarkYPos() const { return GetGraphSync()->GetYPos(); }
// AfterRestore reads this to set the tool button again after Undo and Redo.
bool TEtikette::GetSyncMarkPrintable() const { return GetGraphSync()->GetPrintable(); }
void TEtikette::SetSyncMarkWidth(double mm) { GetGraphSync()->SetWidth(mm); }
void TEtikette::SetSyncMarkHeight(double mm) { GetGraphSync()->SetHeight(mm); }
void TEtikette::SetSyncMarkXPos(double mm) { GetGraphSync()->SetXPos(mm); }
void TEtikette::SetSyncMarkYPos(double mm) { GetGraphSync()->SetYPos(mm); }
void TEtikette::SetSyncMarkPrintable(bool printable) { GetGraphSync()->SetPrintable(printable); }

// ---------------------------------------------------------------------------------
// Lookup

int TEtikette::GetObjectCount() const { return int(m_aMainObjectVect.size()) - C_FirstUserElement; }

// The index counts the user's objects from 0: index 0 is list position C_FirstUserElement. An
// index out of range gives null, and so does every index while the list holds no user object.
TGraphAtom* TEtikette::GetObject(int index) const
{
    if (index < 0 || index >= GetObjectCount())
        return nullptr;
    return m_aMainObjectVect[std::size_t(index + C_FirstUserElement)];
}

// The reverse of GetObject. A negative result means no user object: the fixed elements lie before
// the first one and come out below 0, and an unknown object gives -1.
int TEtikette::IndexOfObject(const TGraphAtom* object) const
{
    const auto it = std::find(m_aMainObjectVect.begin(), m_aMainObjectVect.end(), object);
    if (it == m_aMainObjectVect.end())
        return -1;
    return int(it - m_aMainObjectVect.begin()) - C_FirstUserElement;
}

// Gives the position in the whole list, fixed elements included, so the page is 0 here while
// IndexOfObject makes it negative. -1 means not found.
int TEtikette::IndexInMainList(const TGraphAtom* object) const
{
    for (int i = int(m_aMainObjectVect.size()) - 1; i >= 0; --i)
        if (m_aMainObjectVect[std::size_t(i)] == object)
            return i;
    return -1;
}

// Ignores case and returns the first match in list order. The fixed elements take part in the
// search, so their names are found as well.
TGraphAtom* TEtikette::FindObjectByName(const QString& name, const TGraphAtom* skip) const
{
    const QString upper = name.toUpper();
    // While the index exists its answer is final: a miss returns null without searching the list,
    // so it must know every object. It gives one object for a name and cannot leave one out, hence
    // the search when skip is given.
    if (m_pNameIndex && !skip)
        return m_pNameIndex->value(upper, nullptr);
    for (TGraphAtom* atom : m_aMainObjectVect)
        if (atom != skip && atom->GetName().toUpper() == upper)
            return atom;
    return nullptr;
}

// Finds the first object tied to this table and column, compared with case. To find further ones,
// pass the name of the last find as startAfter, which is compared without case.
TGraphAtom* TEtikette::FindDatabaseObject(const QString& table, const QString& column, const QString& startAfter) const
{
    std::size_t start = 0;
    if (!startAfter.isEmpty()) {
        const QString upper = startAfter.toUpper();
        // Stays at the end if no object has the name, so an unknown startAfter finds nothing
        // instead of starting over. If the name is at position 4, the search starts at 5.
        start = m_aMainObjectVect.size();
        for (std::size_t i = 0; i < m_aMainObjectVect.size(); ++i) {
            if (m_aMainObjectVect[i]->GetName().toUpper() == upper) {
                start = i + 1;
                break;
            }
        }
    }
    for (std::size_t i = start; i < m_aMainObjectVect.size(); ++i) {
        TGraphAtom* atom = m_aMainObjectVect[i];
        const TDataField* field = DataFieldOf(atom);
        // The field is null for an object without data, so it is tested before it is asked
        // anything.
        if (field && field->IsDatabaseField() && field->GetTable() == table && field->GetField() == column)
            return atom;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// View state

void TEtikette::SetScrollX(int scrollX) { ScrollTo(scrollX, m_iScrollY); }

void TEtikette::SetScrollY(int scrollY) { ScrollTo(m_iScrollX, scrollY); }

// Moves the view and repaints it, both offsets in one step so that there is one paint and not two.
// The snap cursor is not drawn again here; the next ShowSnapCursor does that.
void TEtikette::ScrollTo(int scrollX, int scrollY)
{
    // The view may scroll in the middle of a drag (the mouse wheel): figures drawn at the
    // old offsets are erased before the repaint and drawn again at the new ones.
    HideSnapCursor();
    // Remembered now, since ToggleFeedback inverts the figures on the main bitmap and needs one to
    // draw on.
    const bool feedback = m_Interaction.FeedbackShown() && m_PaintInterface.GetMainBitmap();
    if (feedback)
        m_Interaction.ToggleFeedback();
    m_iScrollX = scrollX;
    m_iScrollY = scrollY;
    if (!feedback) {
        // No figure to restore, so a plain full repaint with grips is enough.
        RedrawAll();
        return;
    }
    m_bRepaintTop = m_bRepaintLeft = m_bRepaintMain = true;
    // RedrawAll would paint the finished picture; with the button held, the interactive form
    // without grips is wanted.
    Paint(m_Interaction.IsPressed());
    // The repaint has started from a white bitmap, so this toggle draws the figures, now at the
    // new offsets. Two toggles in all leave the feedback state as it was on entry.
    m_Interaction.ToggleFeedback();
}
