/*
 * Supplies the parallel port's threads: the port makes the sender, the sender makes the receiver,
 * and all the rest runs in the shared device-thread base classes, steered by one table of names,
 * read size and message ids.
 */
#include "printing/ports/ZwComParallel.h"

namespace {

const TDevicePortKind kParallelKind = {
    "PAR-TX", "PAR-RX", "Par-DoRx", 32000,
    "IDT_ERRCOMPAR11", "IDT_ERRCOMPAR6", "IDT_ERRCOMPAR8", "IDT_ERRCOMPAR9",
    "IDT_ERRCOMPAR2", false, "IDT_ERRCOMPAR12",
};

}  // namespace

std::shared_ptr<TDeviceSenderThread> TZwComParallel::MakeSender()
{
    return std::make_shared<TParallelSenderThread>(GetState(), GetPortName());
}

TParallelRecieverThread::TParallelRecieverThread(std::shared_ptr<TZwComState> state,
                                                 std::shared_ptr<TDeviceHandle> device)
    : TDeviceRecieverThread(kParallelKind, std::move(state), std::move(device))
{
}

TParallelSenderThread::TParallelSenderThread(std::shared_ptr<TZwComState> state, const QString& portName)
    : TDeviceSenderThread(kParallelKind, std::move(state), portName)
{
}

std::shared_ptr<TDeviceRecieverThread> TParallelSenderThread::MakeReceiver()
{
    // Receiver and sender share one device handle, so it lives until both have let go.
    return std::make_shared<TParallelRecieverThread>(m_pState, m_pDevice);
}
