#include "printing/ports/ZwComBase.h"

#include "core/TraceThread.h"
#include "printing/ports/LivePorts.h"

TZwComBase::TZwComBase(TZwPrinter* pOwner) : m_pOwner(pOwner), m_pState(std::make_shared<TZwComState>())
{
    RegisterLivePort(m_pState);
}

// The concrete ports close themselves in their own destructors (a base destructor
// cannot reach them); the queues go with the last owner of the state.
TZwComBase::~TZwComBase() { UnregisterLivePort(m_pState.get()); }

void TZwComBase::StopSenderThread(const std::shared_ptr<TThread>& sender, int ms) { StopThreadWithTimeout(sender, ms); }
