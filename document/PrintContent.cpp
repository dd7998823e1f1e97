// What the print run asks of a label's content before and while it builds a job, and
// the stepping of the label's counters from label to label.

#include "document/Etikette.h"

#include "barcode/GraphBarcode.h"
#include "core/TranslatedText.h"
#include "model/DataField.h"
#include "model/GraphText.h"
#include "printing/Fontinfo.h"

#include <functional>

namespace {

// Printer-resident fonts are held under placeholder names that begin with this.
const QString kPrinterFontPrefix = QStringLiteral("$ZebraFont");

bool IsCounter(const TDataField* field) { return field && field->IsSerialNumberField(); }

// A text counting in a font the printer does not hold cannot be counted by the printer.
bool CountsInScreenFont(TGraphAtom* atom)
{
    const auto* text = atom->GetType() == TGraphAtomType::eText ? dynamic_cast<const TGraphText*>(atom) : nullptr;
    return IsCounter(text) && !text->GetFontName().startsWith(kPrinterFontPrefix, Qt::CaseSensitive);
}

bool HasCounterInCode128A(TGraphAtom* atom)
{
    const auto* barcode =
        atom->GetType() == TGraphAtomType::eBarcode ? dynamic_cast<const TGraphBarcode*>(atom) : nullptr;
    // A barcode without a symbology has no subsets at all.
    return barcode && IsSymbologyCode(barcode->GetBarcodeType()) && barcode->HasCounterInSubsetA();
}

// Whether some user object of the list passes the test.
bool AnyUserObject(const TGraphObjPtrVectType& list, const std::function<bool(TGraphAtom*)>& test)
{
    for (std::size_t i = C_FirstUserElement; i < list.size(); ++i)
        if (test(list[i]))
            return true;
    return false;
}

// Whether some user text or barcode has a data field that passes the test.
bool AnyField(const TGraphObjPtrVectType& list, const std::function<bool(const TDataField&)>& test)
{
    return AnyUserObject(list, [&test](TGraphAtom* atom) {
        const TDataField* field = DataFieldOf(atom);
        return field && test(*field);
    });
}

}  // namespace

// ---------------------------------------------------------------------------------
// Queries

bool TEtikette::HasDatabaseFields() const
{
    return AnyField(m_aMainObjectVect, [](const TDataField& f) { return f.IsDatabaseField(); });
}

bool TEtikette::HasUserInputs() const
{
    return AnyField(m_aMainObjectVect, [](const TDataField& f) { return f.IsUserInputField(); });
}

bool TEtikette::HasFormulas() const
{
    return AnyField(m_aMainObjectVect, [](const TDataField& f) { return f.IsFormulaField(); });
}

bool TEtikette::HasSerialNumbers() const
{
    return AnyField(m_aMainObjectVect, [](const TDataField& f) { return f.IsSerialNumberField(); });
}

bool TEtikette::HasSerialNumberInWindowsFont() const { return AnyUserObject(m_aMainObjectVect, CountsInScreenFont); }

bool TEtikette::NeedsSerialFieldMask() const
{
    return AnyField(m_aMainObjectVect, [](const TDataField& f) { return IsCounter(&f) && f.NeedsSerialFieldMask(); });
}

bool TEtikette::HasMaskedSerialWithSupressNull() const
{
    return AnyField(m_aMainObjectVect, [](const TDataField& f) {
        return IsCounter(&f) && f.NeedsSerialFieldMask() && f.GetSupressNull();
    });
}

bool TEtikette::NeedsSinglePrintJobs(const QString& firmware) const
{
    // Content that changes from label to label in ways the printer cannot follow.
    if (HasDatabaseFields() || HasFormulas() || HasSerialNumberInWindowsFont())
        return true;
    // Counters in mask form need the printer's serialization field ...
    if (NeedsSerialFieldMask() && !FirmwareSupportsSerializationField(firmware))
        return true;
    // ... and cannot suppress leading zeros on any printer.
    if (HasMaskedSerialWithSupressNull())
        return true;
    return AnyUserObject(m_aMainObjectVect, HasCounterInCode128A);
}

// ---------------------------------------------------------------------------------
// Serial numbers

void TEtikette::SaveSerialNumbers()
{
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i)
        if (TDataField* field = DataFieldOf(m_aMainObjectVect[i]); IsCounter(field))
            field->SaveSerialNumberStart();
}

void TEtikette::RestoreSerialNumbers()
{
    // Without counters nothing was saved and nothing changes back; formulas are
    // recalculated still, as after a step.
    if (!StepChangesValues())
        return;
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i)
        if (TDataField* field = DataFieldOf(m_aMainObjectVect[i]); IsCounter(field))
            field->RestoreSerialNumberStart();
    AfterSerialNumbersChanged(true);
}

std::vector<QString> TEtikette::GetCounterValues() const
{
    std::vector<QString> values;
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size(); ++i)
        if (const TDataField* field = DataFieldOf(m_aMainObjectVect[i]); IsCounter(field))
            values.push_back(field->GetSerialNumberStart());
    return values;
}

void TEtikette::SetCounterValues(const std::vector<QString>& values)
{
    std::size_t next = 0;
    for (std::size_t i = C_FirstUserElement; i < m_aMainObjectVect.size() && next < values.size(); ++i)
        if (TDataField* field = DataFieldOf(m_aMainObjectVect[i]); IsCounter(field))
            field->SetSerialNumberStart(values[next++]);
    AfterSerialNumbersChanged(false);
}

void TEtikette::IncrementSerialNumbers(int steps, bool repaint)
{
    // A print run steps once or twice for every label: where a step changes no value
    // there is nothing to recalculate or repaint.
    if (!StepChangesValues())
        return;
    QString counterError;
    // No step leaves every value as it was written (moving by 0 would rewrite "0042"
    // as "42").
    for (std::size_t i = C_FirstUserElement; steps != 0 && i < m_aMainObjectVect.size(); ++i) {
        TGraphAtom* atom = m_aMainObjectVect[i];
        TDataField* field = DataFieldOf(atom);
        if (!IsCounter(field))
            continue;
        QString error;
        if (!field->AdvanceCounter(steps, &error) && counterError.isEmpty())
            counterError = FormatTranslatedText(QStringLiteral("IDT_COUNTERERRORFIELD"), {atom->GetName(), error});
    }
    AfterSerialNumbersChanged(repaint);
    // Shown after the formulas' text, so that a success text does not hide it.
    if (!counterError.isEmpty())
        ShowStatus(2, counterError);
}

void TEtikette::AfterSerialNumbersChanged(bool repaint)
{
    QString error;
    if (!CalcFormulas(error))
        ShowStatus(2, error);
    if (repaint && (HasSerialNumbers() || HasFormulas()))
        RequestPaint();
}

void TEtikette::ShowStatus(int icon, const QString& text) const
{
    if (m_pMDIChild)
        m_pMDIChild->SetStatus(icon, text);
}
