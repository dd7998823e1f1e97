#include "printing/ports/ZwComDevice.h"

#include "printing/ports/DevicePortThreads.h"

// Each concrete port's destructor ends here before the base: the port closes itself.
TZwComDevice::~TZwComDevice() { Close(); }

bool TZwComDevice::Open()
{
    if (m_pSenderThread)
        return false;
    GetState()->BeginOpen();
    m_pSenderThread = MakeSender();
    m_pSenderThread->Start();
    if (GetState()->WaitReady(kOpenWaitMs) && !GetState()->OpenFailed())
        return true;
    Close();
    return false;
}

bool TZwComDevice::Close() { return StopSender(m_pSenderThread, kSenderStopMs); }
