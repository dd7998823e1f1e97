// The label document's start values and print lists, and the database step of the
// print run (its collaborator in DatabasePrintList.cpp).

#include "document/DatabasePrintList.h"
#include "document/Etikette.h"

#include "barcode/GraphBarcode.h"
#include "core/ProgramMessage.h"
#include "core/TranslatedText.h"
#include "core/ValueText.h"
#include "model/DataField.h"
#include "model/GraphLabel.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

namespace {

bool IsInputField(const TDataField* field)
{
    return field && (field->IsSerialNumberField() || field->IsUserInputField());
}

// The input-order key: "%04d%s" of sequence and name, compared as bytes.
QByteArray InputKey(int sequence, const QString& name)
{
    // Quick input walks every object per step: no formatted intermediate string.
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%04d", sequence);
    QByteArray key = name.toUtf8();
    key.prepend(digits, length);
    return key;
}

// One row's name, flag and value of an entry (empty past the row's values).
struct TEntryCell {
    QString name;
    bool countRow = false;
    QString value;
};
TEntryCell CellOf(const TStartwert& table, int row, int entry)
{
    // One value only: a run over a long list reads every entry's cells.
    TEntryCell cell;
    int kind = 0;
    table.GetZeileValue(row, entry, cell.name, kind, cell.countRow, cell.value);
    return cell;
}

// A value of a count row as a count: its leading integer, never below 0.
int CountValue(const TStartwert& table, int row, int entry)
{
    return std::max(0, TextToInt(CellOf(table, row, entry).value));
}

// The table's rows and entries (padding the rows first).
struct TTableSize {
    int rows = 0;
    int entries = 0;
};
TTableSize SizeOf(TStartwert& table)
{
    TTableSize size;
    table.GetDimensions(size.rows, size.entries);
    return size;
}

bool IsEntry(TStartwert& table, int entry) { return entry >= 0 && entry < SizeOf(table).entries; }

// The object each row of a list names, as last found: a print run applies every entry
// of its list, and finding an object by name compares the upper-case names of all
// objects. A remembered object is used only while it is still the document's object
// at the same place under the same name, so that an edit in between finds anew.
struct TRowObject {
    QString rowName;
    TGraphAtom* atom = nullptr;
    std::size_t index = 0;
    QString atomName;
};
struct TRowObjects {
    const TEtikette* document = nullptr;
    std::vector<TRowObject> rows;
};
thread_local TRowObjects t_rowObjects;

TGraphAtom* RowObject(const TEtikette& document, const TGraphObjPtrVectType& objects, int row, const QString& name)
{
    TRowObjects& cache = t_rowObjects;
    if (cache.document != &document) {
        cache.document = &document;
        cache.rows.clear();
    }
    if (std::size_t(row) >= cache.rows.size())
        cache.rows.resize(std::size_t(row) + 1);
    TRowObject& known = cache.rows[std::size_t(row)];
    if (known.atom && known.rowName == name && known.index < objects.size() && objects[known.index] == known.atom &&
        known.atom->GetName() == known.atomName)
        return known.atom;
    known = TRowObject{name, document.FindObjectByName(name), 0, QString()};
    if (known.atom) {
        known.index = std::size_t(std::find(objects.begin(), objects.end(), known.atom) - objects.begin());
        known.atomName = known.atom->GetName();
    }
    return known.atom;
}

void ShowKeyMessage(const char* key) { ShowProgramMessage(GetTranslatedText(key), TMsgIcon::Information); }

// A table of the label's input objects has rows; without any the key's message says
// that the label has none.
bool HasInputRows(TStartwert& table, const char* noneKey)
{
    if (SizeOf(table).rows > 0)
        return true;
    ShowKeyMessage(noneKey);
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Start values

void TEtikette::BuildStartwerte(TStartwert& table, bool withDatabaseValues)
{
    table.SetDialogMode(false);
    for (TGraphAtom* atom : m_aMainObjectVect) {
        const TDataField* field = DataFieldOf(atom);
        if (!field)
            continue;
        QString value;
        if (field->IsSerialNumberField())
            value = field->GetSerialNumberStart();
        else if (field->IsUserInputField())
            value = field->GetData();
        else if (field->IsDatabaseField() && withDatabaseValues)
            value = field->GetText();
        else
            continue;
        const QString name = atom->GetName();
        table.AddZeile(name, field->GetSequence(), GetGraphLabel()->GetFieldReferenceKind(name), false, atom);
        table.AddValue(name, value, 0);
    }
    table.Sort();
}

bool TEtikette::EditStartwerte()
{
    TStartwert table;
    BuildStartwerte(table, false);
    if (!HasInputRows(table, "IDT_NOVARDATAORSERNUMSD") || ShowStartwerteDrucklisteDialog(this, &table) == mrCancel)
        return false;
    PushUndo();
    ApplyStartwerte(table, 0);
    // The view shows the new values at once: the print run that may have asked for them
    // repaints nothing itself, whether its print dialog is then confirmed or cancelled.
    InvalidateTop();
    InvalidateLeft();
    RequestPaint();
    return true;
}

bool TEtikette::EditDruckliste()
{
    TStartwert probe;
    BuildStartwerte(probe, false);
    if (!HasInputRows(probe, "IDT_NOVARDATAORSERNUMDL"))
        return false;
    if (HasDatabaseFields()) {
        ShowKeyMessage("IDT_LABELHASDBFIELDS");
        return false;
    }

    // The dialog edits a fresh table that takes the stored list's values: the stored
    // list stays as it is until the dialog is confirmed.
    TStartwert table;
    table.SetDialogMode(true);
    for (TGraphAtom* atom : m_aMainObjectVect) {
        const TDataField* field = DataFieldOf(atom);
        if (!IsInputField(field))
            continue;
        table.AddZeile(atom->GetName(), field->GetSequence(), GetGraphLabel()->GetFieldReferenceKind(atom->GetName()),
                       false, atom);
    }
    table.Sort();
    if (table.FindZeileByKind(TStartwertZeile::kLabels) < 0)
        table.AddZeile(GetTranslatedText("IDT_ANZAHL"), 0, TStartwertZeile::kLabels, true, nullptr);
    if (table.FindZeileByKind(TStartwertZeile::kCopies) < 0)
        table.AddZeile(GetTranslatedText("IDT_KOPIEN"), 0, TStartwertZeile::kCopies, true, nullptr);
    table.MergeStoredValues(m_Startwert);

    if (ShowStartwerteDrucklisteDialog(this, &table) == mrCancel)
        return false;
    m_Startwert.Assign(table);
    // The list is saved with the label: a confirmed change must count as one, or
    // closing the window would not offer to save it.
    ++m_iChangeCount;
    UpdateCaption();
    return true;
}

int TEtikette::PrintDruckliste(TStartwert& table)
{
    return Print(&table, false, QString(), 1, 1, 0, nullptr);
}

void TEtikette::ApplyStartwerte(TStartwert& table, int entry)
{
    if (!IsEntry(table, entry))
        return;
    const int rows = SizeOf(table).rows;
    for (int r = 0; r < rows; ++r) {
        const TEntryCell cell = CellOf(table, r, entry);
        if (cell.countRow)
            continue;
        const QString& value = cell.value;
        TGraphAtom* atom = RowObject(*this, m_aMainObjectVect, r, cell.name);
        TDataField* field = atom ? DataFieldOf(atom) : nullptr;
        // Only input and database fields take values: a row naming an object whose
        // content is fixed or a formula leaves it alone.
        if (!field || !(IsInputField(field) || field->IsDatabaseField()))
            continue;
        // An empty counter value goes on counting: the first entry from the label's
        // start value, each later one from the number after the entry before it.
        if (field->IsSerialNumberField() && value.trimmed().isEmpty())
            continue;
        if (auto* text = dynamic_cast<TGraphText*>(atom)) {
            if (field->IsSerialNumberField())
                field->SetSerialNumberStart(value);
            else
                text->SetData(value);
        } else if (auto* barcode = dynamic_cast<TGraphBarcode*>(atom)) {
            barcode->SetData(value);
            if (field->IsSerialNumberField())
                field->SetSerialNumberStart(value);
            else if (field->IsUserInputField())
                field->TDataField::SetData(value);
            else
                field->SetDatabaseValue(value);
        }
    }
    QString error;
    if (!CalcFormulas(error))
        ShowStatus(2, error);
}

TGraphAtom* TEtikette::GetNextInputObject(const TGraphAtom* object, bool backwards) const
{
    QByteArray reference = InputKey(0, QString());
    if (object) {
        const TDataField* field = DataFieldOf(object);
        reference = InputKey(field ? field->GetSequence() : 0, object->GetName());
    }
    TGraphAtom* best = nullptr;
    QByteArray bestKey;
    for (TGraphAtom* atom : m_aMainObjectVect) {
        const TDataField* field = DataFieldOf(atom);
        if (!IsInputField(field))
            continue;
        const QByteArray key = InputKey(field->GetSequence(), atom->GetName());
        const bool candidate = backwards ? key < reference : key > reference;
        const bool better = !best || (backwards ? key > bestKey : key < bestKey);
        if (candidate && better) {
            best = atom;
            bestKey = key;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------
// Counts of a print-list entry

int TEtikette::GetDrucklisteNumLabels(TStartwert& table, int entry) const
{
    if (!IsEntry(table, entry))
        return -1;
    const int row = table.FindZeileByKind(TStartwertZeile::kLabels);
    return row < 0 ? 0 : CountValue(table, row, entry);
}

int TEtikette::GetDrucklisteNumCopies(TStartwert& table, int entry) const
{
    if (!IsEntry(table, entry))
        return -1;
    const int row = table.FindZeileByKind(TStartwertZeile::kCopies);
    return row < 0 ? 1 : CountValue(table, row, entry);
}

bool TEtikette::GetDrucklisteEmptyLabels(TStartwert& table, int entry, int& blankLabels) const
{
    const int row = table.FindZeileByKind(TStartwertZeile::kBlankLabels);
    blankLabels = row >= 0 && IsEntry(table, entry) ? CountValue(table, row, entry) : 0;
    return row >= 0;
}

// ---------------------------------------------------------------------------------
// Database values

void TEtikette::ClearDatabaseValues()
{
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i)
        if (TDataField* field = DataFieldOf(m_aMainObjectVect[i]); field && field->IsDatabaseField())
            field->ClearDatabaseValue();
}

bool TEtikette::BuildDatabasePrintList(TStartwert& table, bool silent, int labels, int copies)
{
    return TDatabasePrintList(*this, table, silent, labels, copies).Build();
}
