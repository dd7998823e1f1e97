#include "common/TestServices.h"

#include "core/ZwEinstellungen.h"
#include "printing/Fontinfo.h"

#include <stdexcept>

namespace tvtest {

TTestServices::TTestServices()
{
    SetServices(this);
    m_pEinstellungen = std::make_unique<TZwEinstellungen>();
    m_pFontinfo = std::make_unique<TFontinfo>();
}

TTestServices::~TTestServices()
{
    m_trace.Stop();
    m_pFontinfo.reset();
    m_pEinstellungen.reset();
    if (Services() == this)
        SetServices(nullptr);
}

TSelectionCriteria TTestServices::GetSelectionCriteria(int index) const
{
    return m_aSelectionCriteria.at(std::size_t(index));
}

}  // namespace tvtest
