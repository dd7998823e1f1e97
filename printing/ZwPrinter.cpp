#include "printing/ZwPrinter.h"

#include "core/TraceThread.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "printing/PortNames.h"
#include "printing/ZwPrinterMonitorThread.h"
#include "printing/ports/ZwComNet.h"
#include "printing/ports/ZwComParallel.h"
#include "printing/ports/ZwComSerial.h"
#include "printing/ports/ZwComUsb.h"
#include "printing/ports/ZwFilePort.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

TZwPrinter::TZwPrinter() = default;

TZwPrinter::~TZwPrinter()
{
    ClosePort();
}

int TZwPrinter::GetDpi() const { return ResolutionIndexToDpi(m_dpiCode); }

void TZwPrinter::SetDpi(int dpi) { m_dpiCode = DpiToResolutionIndex(dpi); }

bool TZwPrinter::OpenPort(const QString& outputFileName, bool monitoring)
{
    m_openFailure = TOutputFileFailure();
    if (!outputFileName.isEmpty()) {
        if (m_outputFile.IsPrepared())
            return false;
        // The file keeps what it holds until the job's first text: a run that ends
        // before it sent anything leaves the last output as it was.
        QString error;
        // A FIFO that nobody reads is refused at once instead of stopping the program.
        TDeferredOutputFile::TRules rules;
        rules.nonBlocking = true;
        if (!m_outputFile.Prepare(outputFileName, rules, error)) {
            WriteTrace(1, QStringLiteral("E"), QStringLiteral("Printer"),
                       QStringLiteral("Ausgabedatei kann nicht geöffnet werden: %1").arg(error));
            m_openFailure = m_outputFile.Failure();
            return false;
        }
        m_bOutputError = false;
        return true;
    }
    if (m_pPort)
        return false;
    m_pPort = CreatePortObject();
    if (!m_pPort)
        return false;
    m_status.SetValid(false);
    // Nothing answers from a unidirectional parallel printer or a file port (known from
    // the override map before the port opens).
    if (!IsBidirectional())
        SynthesizeStatus();
    if (!m_pPort->Open()) {
        m_openFailure = m_pPort->GetState()->GetOutputFileFailure();
        m_pPort.reset();
        return false;
    }
    // A printer that cannot answer is not polled: its status comes from the
    // configuration, and requests would only land in what it prints.
    m_pMonitorThread = std::make_shared<TZwPrinterMonitorThread>(m_pPort->GetState(), m_pCurrentStatus,
                                                                 monitoring && IsBidirectional());
    m_pMonitorThread->Start();
    return true;
}

std::unique_ptr<TZwComBase> TZwPrinter::CreatePortObject()
{
    std::unique_ptr<TZwComBase> port;
    // An override "file:" entry makes any port name write into that file.
    if (IsFilePort(m_port)) {
        port = std::make_unique<TZwFilePort>(this);
        port->SetPortName(m_port);
        return port;
    }
    switch (GetPortKind(m_port)) {
    case pkSerial:
        port = std::make_unique<TZwComSerial>(this);
        port->SetPortParameters(m_portParameter);
        break;
    case pkParallel:
        port = std::make_unique<TZwComParallel>(this);
        break;
    case pkUsb:
        port = std::make_unique<TZwComUsb>(this);
        break;
    case pkNetwork:
        // The printer's own parameter text, never the network port list's entry.
        port = std::make_unique<TZwComNet>(this);
        port->SetPortParameters(m_portParameter);
        break;
    default:
        return nullptr;
    }
    port->SetPortName(m_port);
    return port;
}

bool TZwPrinter::ClosePort()
{
    if (m_outputFile.IsPrepared()) {
        bool ok = !m_bOutputError;
        if (m_pOutputFile) {
            const bool flushed = std::fflush(m_pOutputFile) == 0;
            const bool closed = std::fclose(m_pOutputFile) == 0;
            m_pOutputFile = nullptr;
            ok = ok && flushed && closed;
        }
        m_outputFile.Close();
        if (!ok)
            WriteTrace(1, QStringLiteral("E"), QStringLiteral("Printer"),
                       QStringLiteral("Die Ausgabedatei konnte nicht vollständig geschrieben werden"));
        m_bOutputError = false;
        return ok;
    }
    if (!m_pPort)
        return false;
    // Asked to stop, the monitor's receive wait is woken through the port's receive
    // event; the monitor ends before the port goes.
    StopThreadWithTimeout(m_pMonitorThread, kMonitorStopMs);
    m_pMonitorThread.reset();
    const bool result = m_pPort->Close();
    m_pPort.reset();
    return result;
}

void TZwPrinter::SetMonitoring(bool monitoring)
{
    if (!m_pMonitorThread)
        return;
    m_pMonitorThread->SetMonitoring(monitoring);
    // A printer that cannot answer has no replies under way: nothing to wait for.
    if (monitoring || !IsBidirectional())
        return;
    // The replies to requests still under way are taken here, so that none of them is
    // later read as the answer to a request of the print job. Each wait lasts at most
    // 1000 ms, and the drain ends as soon as the requests the monitor sent are
    // answered (replies the monitor took itself count too).
    const int awaited = m_pMonitorThread->RepliesAwaited();
    const unsigned monitorBase = m_pMonitorThread->GetRepliesTaken();
    int taken = 0;
    const auto answered = [&] {
        return taken + int(m_pMonitorThread->GetRepliesTaken() - monitorBase) >= awaited;
    };
    QElapsedTimer timer;
    timer.start();
    QByteArray reply;
    while (!m_pMonitorThread->Terminated() && timer.elapsed() < kDrainMs && !answered()) {
        // In slices, so that a reply the monitor takes ends the wait as well.
        bool got = false;
        QElapsedTimer wait;
        wait.start();
        while (!got && wait.elapsed() < kDrainWaitMs && !answered() && !m_pMonitorThread->Terminated())
            got = Receive(reply, kDrainSliceMs);
        if (!got)
            break;
        // A reply ends with its ETX; a piece without one is a part of a longer reply.
        if (reply.endsWith('\x03'))
            ++taken;
    }
}

int TZwPrinter::DrainEventFd() const { return m_pPort ? m_pPort->GetState()->DrainEventFd() : -1; }

void TZwPrinter::TakeDrainEvent()
{
    if (m_pPort)
        m_pPort->GetState()->TakeDrainEvent();
}

bool TZwPrinter::PortWritesFile() const { return IsFilePort(m_port); }

TZwPrinter::TSendBlock::TSendBlock(TZwPrinter& printer)
    : m_pState(printer.m_pPort ? printer.m_pPort->GetState() : nullptr)
{
    if (m_pState)
        m_pState->HoldSendEvent();
}

TZwPrinter::TSendBlock::~TSendBlock()
{
    if (m_pState)
        m_pState->ReleaseSendEvent();
}

bool TZwPrinter::Send(const QByteArray& text)
{
    if (m_outputFile.IsPrepared()) {
        // A file that could not be started is not tried again for every text.
        if ((m_bOutputError && !m_pOutputFile) || !StartOutputFile()) {
            m_bOutputError = true;
            return false;
        }
        const std::size_t n = std::size_t(text.size());
        const bool ok = std::fwrite(text.constData(), 1, n, m_pOutputFile) == n && std::fputc('\n', m_pOutputFile) != EOF;
        if (!ok)
            m_bOutputError = true;
        return ok;
    }
    if (!m_pPort)
        return false;
    m_pPort->Send(text);
    return true;
}

bool TZwPrinter::StartOutputFile()
{
    if (m_pOutputFile)
        return true;
    QString error;
    if (!m_outputFile.Start(error)) {
        WriteTrace(1, QStringLiteral("E"), QStringLiteral("Printer"),
                   QStringLiteral("Ausgabedatei kann nicht geschrieben werden: %1").arg(error));
        return false;
    }
    const int fd = m_outputFile.TakeFd();
    m_pOutputFile = ::fdopen(fd, "w");
    if (!m_pOutputFile) {
        ::close(fd);
        return false;
    }
    return true;
}

bool TZwPrinter::SendPriority(const QByteArray& text)
{
    if (m_outputFile.IsPrepared())
        return true;
    if (!m_pPort)
        return false;
    m_pPort->SendPriority(text);
    return true;
}

bool TZwPrinter::Cancel(bool askStatus) { return m_pPort && m_pPort->Cancel(askStatus); }

long long TZwPrinter::NormalBytesTakenAtCancel() const
{
    return m_pPort ? m_pPort->GetState()->NormalTakenAtCancel() : 0;
}

bool TZwPrinter::IsPortCancelled() const { return m_pPort && m_pPort->GetState()->IsCancelling(); }

bool TZwPrinter::Receive(QByteArray& text, int timeoutMs)
{
    if (m_outputFile.IsPrepared())
        return true;
    if (!m_pPort) {
        text.clear();
        return false;
    }
    return m_pPort->GetReceived(text, timeoutMs);
}

void TZwPrinter::GetCounters(bool& open, int& sent, int& pendingNormal, int& received, int& pendingReceived,
                             int& pendingPriority)
{
    open = false;
    sent = 0;
    pendingNormal = 0;
    received = 0;
    pendingReceived = 0;
    pendingPriority = 0;
    if (!m_outputFile.IsPrepared() && m_pPort)
        m_pPort->GetCounters(open, sent, pendingNormal, received, pendingReceived, pendingPriority);
}

void TZwPrinter::GetNormalByteTotals(long long& queued, long long& written) const
{
    queued = written = 0;
    if (!m_outputFile.IsPrepared() && m_pPort)
        m_pPort->GetNormalTotals(queued, written);
}

bool TZwPrinter::IsBidirectional() const
{
    // Nothing answers from a file port.
    if (IsFilePort(m_port))
        return false;
    if (IsLptPortName(m_port) && !ParseParallelPortParameter(m_portParameter))
        return false;
    return !(m_pPort && m_pPort->IsUnidirectional());
}

void TZwPrinter::SaveStatus()
{
    m_bSavedStatusUsable = true;
    m_savedStatus = m_status;
}

void TZwPrinter::SynthesizeStatus()
{
    m_status.SetModel(m_model);
    m_status.SetFirmware(m_firmware);
    m_status.SetDpiCode(m_dpiCode);
    m_status.SetPaperOut(false);
    m_status.SetPause(false);
    m_status.SetReceiveBufferFull(false);
    m_status.SetDiagnosticMode(false);
    m_status.SetRamCorrupt(false);
    m_status.SetUnderTemperature(false);
    m_status.SetOverTemperature(false);
    m_status.SetSensorProfile(false);
    m_status.SetHeadUp(false);
    m_status.SetRibbonOut(false);
    m_status.SetDieCutMedia(m_labelMaterial != 0);
    m_status.SetThermalTransferMode(m_printType == 0);
    m_status.SetTriumvirateInstalled(m_triumvirateKit > 0);
    m_status.SetUniversInstalled(m_universKit > 0);
    m_status.SetCyrillicInstalled(m_cyrillicKit > 0);
    m_status.SetValid(true);
}

const TZwPrinterStatus* TZwPrinter::ChooseStatus() const
{
    if (m_status.IsValid())
        return &m_status;
    if (m_bSavedStatusUsable && m_savedStatus.IsValid())
        return &m_savedStatus;
    return nullptr;
}

bool TZwPrinter::GetFirmware(QString& firmware) const
{
    firmware.clear();
    if (!IsBidirectional()) {
        firmware = m_firmware;
        return false;
    }
    const TZwPrinterStatus* status = ChooseStatus();
    if (!status)
        return false;
    firmware = status->GetFirmware();
    return true;
}

bool TZwPrinter::GetKitInstalled(int configuredKit, bool (TZwPrinterStatus::*reported)() const,
                                 bool& installed) const
{
    installed = false;
    if (!IsBidirectional()) {
        installed = configuredKit != 0;
        return true;
    }
    const TZwPrinterStatus* status = ChooseStatus();
    if (!status)
        return false;
    installed = (status->*reported)();
    return true;
}

bool TZwPrinter::GetTriumvirateInstalled(bool& installed) const
{
    return GetKitInstalled(m_triumvirateKit, &TZwPrinterStatus::GetTriumvirateInstalled, installed);
}

bool TZwPrinter::GetUniversInstalled(bool& installed) const
{
    return GetKitInstalled(m_universKit, &TZwPrinterStatus::GetUniversInstalled, installed);
}

bool TZwPrinter::GetCyrillicInstalled(bool& installed) const
{
    return GetKitInstalled(m_cyrillicKit, &TZwPrinterStatus::GetCyrillicInstalled, installed);
}

bool TZwPrinter::GetFontFile(int pos, QString& name) const
{
    name.clear();
    if (!IsBidirectional())
        return false;
    const TZwPrinterStatus* status = ChooseStatus();
    if (!status)
        return false;
    name = status->GetFontFileName(pos);
    return !name.isEmpty();
}

void ParseSerialPortParameter(const QString& text, int& baud, QChar& parity, int& dataBits, int& stopBits,
                              QChar& handshake)
{
    const QStringList f = SplitCommaText(text);
    auto field = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };
    baud = field(1).isEmpty() ? 38400 : TextToInt(field(1));
    parity = field(2).isEmpty() ? QLatin1Char('N') : field(2).at(0);
    dataBits = field(3).isEmpty() ? 8 : TextToInt(field(3));
    stopBits = field(4).isEmpty() ? 1 : TextToInt(field(4));
    handshake = field(5).isEmpty() ? QLatin1Char('H') : field(5).at(0);
}

QString BuildSerialPortParameter(int baud, QChar parity, int dataBits, int stopBits, QChar handshake)
{
    return QStringLiteral("%1,%2,%3,%4,%5").arg(baud).arg(parity).arg(dataBits).arg(stopBits).arg(handshake);
}

QString DefaultSerialPortParameter()
{
    int baud, dataBits, stopBits;
    QChar parity, handshake;
    ParseSerialPortParameter(QString(), baud, parity, dataBits, stopBits, handshake);
    return BuildSerialPortParameter(baud, parity, dataBits, stopBits, handshake);
}

bool ParseParallelPortParameter(const QString& text)
{
    const QStringList f = SplitCommaText(text);
    return f.isEmpty() || f.at(0).compare(QLatin1String("UNI"), Qt::CaseInsensitive) != 0;
}

QString BuildParallelPortParameter(bool bidirectional)
{
    return bidirectional ? QStringLiteral("BI") : QStringLiteral("UNI");
}

QString DefaultParallelPortParameter() { return BuildParallelPortParameter(ParseParallelPortParameter(QString())); }
