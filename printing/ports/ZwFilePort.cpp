#include "printing/ports/ZwFilePort.h"

namespace {

// A file port speaks for a printer that cannot answer, as a unidirectional parallel
// printer: its texts are the parallel port's.
const TDevicePortKind kFileKind = {
    "FILE-TX", "", "File-DoTx", 0,
    "IDT_ERRCOMPAR11", "IDT_ERRCOMPAR6", "IDT_ERRCOMPAR8", "IDT_ERRCOMPAR9",
    "IDT_ERRCOMPAR2", false, "IDT_ERRCOMPAR12",
};

}  // namespace

std::shared_ptr<TDeviceSenderThread> TZwFilePort::MakeSender()
{
    return std::make_shared<TFileSenderThread>(GetState(), GetPortName());
}

TFileSenderThread::TFileSenderThread(std::shared_ptr<TZwComState> state, const QString& portName)
    : TDeviceSenderThread(kFileKind, std::move(state), portName)
{
}
