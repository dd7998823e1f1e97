/*
 * Sets up the page and the outline of the next label, then serves lookups by name over both and
 * keeps what objects report as lines of text for the test to compare.
 */
#include "common/TestLabelContext.h"

#include "core/Units.h"

namespace tvtest {

TTestLabelContext::TTestLabelContext() : m_pPage(std::make_unique<TGraphLabel>(this))
{
    m_pPage->SetType(TGraphAtomType::eActLabel);
    m_pPage->SetName(QStringLiteral("Aktuelle Etikette"));
    // The outline of the next label, as a document has it behind the page.
    TGraphLabel* next = Add(new TGraphLabel(this));
    next->SetType(TGraphAtomType::eNextLabel);
    next->SetName(QString::fromUtf8("Nächste Etikette"));
}

TTestLabelContext::~TTestLabelContext() = default;

int TTestLabelContext::GetLabelDpiCode() const { return DpiToResolutionIndex(m_pPage->GetDefaultDpi()); }

// Names are compared without regard to case. An object passed as skip is passed over, so a caller
// can look for another object of the same name; null when there is none.
TGraphAtom* TTestLabelContext::FindObjectByName(const QString& name, const TGraphAtom* skip) const
{
    const QString upper = name.toUpper();
    if (m_pPage.get() != skip && m_pPage->GetName().toUpper() == upper)
        return m_pPage.get();
    for (const auto& atom : m_objects)
        if (atom.get() != skip && atom->GetName().toUpper() == upper)
            return atom.get();
    return nullptr;
}

void TTestLabelContext::ReportFormulaError(const QString& objectName, const QString& error) const
{
    m_formulaReports << objectName + QStringLiteral(": ") + error;
}

void TTestLabelContext::NoteAdjustedValue(const TAdjustedValue& value)
{
    // Object "A", attribute "B", read 5 and loaded 7 give "A B 5 -> 7".
    m_adjustedValues << QStringLiteral("%1 %2 %3 -> %4").arg(value.object, value.attribute).arg(value.read).arg(value.loaded);
}

}  // namespace tvtest
