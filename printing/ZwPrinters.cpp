/*
 * Holds the printers and their ids in two parallel vectors, which Add, DeletePrinter and Clear
 * change together so that an index means the same printer in both. SetDefaultPrinter and
 * DeletePrinter look names up through FindPrinter, so the first of several equal names wins.
 * Pointers handed out stay owned here and dangle once their printer is deleted.
 */
#include "printing/ZwPrinters.h"

#include "core/TrimBlanks.h"
#include "printing/ZwPrinter.h"

#include <algorithm>

TZwPrinters::TZwPrinters() { LoadFromRegistry(); }

TZwPrinters::~TZwPrinters()
{
    // Has to precede Clear, which would leave nothing to save.
    SaveToRegistry();
    Clear();
}

TZwPrinter* TZwPrinters::GetPrinter(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_printers[std::size_t(index)].get();
}

TZwPrinter* TZwPrinters::FindPrinter(const QString& name) const
{
    const QString wanted = TrimBlanks(name);
    for (const auto& printer : m_printers)
        if (TrimBlanks(printer->GetName()) == wanted)
            return printer.get();
    return nullptr;
}

TZwPrinter* TZwPrinters::GetDefaultPrinter() const
{
    for (const auto& printer : m_printers)
        if (printer->IsDefault())
            return printer.get();
    return nullptr;
}

bool TZwPrinters::SetDefaultPrinter(const QString& name)
{
    TZwPrinter* found = FindPrinter(name);
    if (!found)
        return false;
    for (const auto& printer : m_printers)
        printer->SetDefault(printer.get() == found);
    return true;
}

bool TZwPrinters::DeletePrinter(const QString& name)
{
    TZwPrinter* found = FindPrinter(name);
    if (!found)
        return false;
    // Asked before the erase, after which found dangles.
    const bool wasDefault = found == GetDefaultPrinter();
    const auto it = std::find_if(m_printers.begin(), m_printers.end(),
                                 [found](const std::unique_ptr<TZwPrinter>& p) { return p.get() == found; });
    // The index comes from it, which the next erase invalidates; for the third printer it is 2.
    m_ids.erase(m_ids.begin() + (it - m_printers.begin()));
    m_printers.erase(it);  // frees the printer, whose destructor closes its connection
    if (wasDefault)
        for (std::size_t i = 0; i < m_printers.size(); ++i)
            m_printers[i]->SetDefault(i == 0);
    return true;
}

void TZwPrinters::Add(TZwPrinter* printer)
{
    if (!printer)
        return;
    m_printers.emplace_back(printer);
    // Ids start at 1; neither DeletePrinter nor Clear winds the counter back.
    m_ids.push_back(++m_nextId);
}

void TZwPrinters::Clear()
{
    m_printers.clear();
    m_ids.clear();
    m_leftOut = 0;
}
