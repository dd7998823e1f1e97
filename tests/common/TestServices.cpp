#include "common/TestServices.h"

#include "core/ZwEinstellungen.h"
#include "printing/Fontinfo.h"
#include "printing/ports/DmSocket.h"
#include "printing/ports/NetPorts.h"

#include <stdexcept>

namespace tvtest {

TTestServices::TTestServices()
{
    SetServices(this);
    m_pEinstellungen = std::make_unique<TZwEinstellungen>();
    m_pFontinfo = std::make_unique<TFontinfo>();
    m_pDmSocket = std::make_shared<TdmSocket>();
}

TNetPorts* TTestServices::GetNetPorts() const
{
    if (!m_pNetPorts)
        m_pNetPorts = std::make_unique<TNetPorts>();
    return m_pNetPorts.get();
}

TTestServices::~TTestServices()
{
    m_pDmSocket.reset();
    m_pNetPorts.reset();
    m_trace.Stop();
    m_pFontinfo.reset();
    m_pEinstellungen.reset();
    if (Services() == this)
        SetServices(nullptr);
}

QStringList TTestServices::Calls(const QString& prefix) const
{
    QStringList out;
    for (const QString& call : m_calls)
        if (call.startsWith(prefix))
            out << call;
    return out;
}

TSelectionCriteria TTestServices::GetSelectionCriteria(int index) const
{
    return m_aSelectionCriteria.at(std::size_t(index));
}

}  // namespace tvtest
