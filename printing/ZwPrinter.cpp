#include "printing/ZwPrinter.h"

#include "core/TraceThread.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "printing/PortNames.h"
#include "printing/ports/ZwComBase.h"
#include "printing/ports/ZwFilePort.h"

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
    if (!outputFileName.isEmpty()) {
        if (m_pOutputFile)
            return false;
        const QByteArray path = QFile::encodeName(outputFileName);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            WriteTrace(1, QStringLiteral("E"), QStringLiteral("Printer"),
                       QStringLiteral("Ausgabedatei %1 kann nicht geöffnet werden: %2")
                           .arg(outputFileName, QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        m_pOutputFile = ::fdopen(fd, "w");
        if (!m_pOutputFile) {
            ::close(fd);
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
    if (!IsBidirectional())
        SynthesizeStatus();
    if (!m_pPort->Open()) {
        delete m_pPort;
        m_pPort = nullptr;
        return false;
    }
    // The status monitor thread is started here once it exists (with `monitoring`).
    (void)monitoring;
    return true;
}

TZwComBase* TZwPrinter::CreatePortObject()
{
    // An override "file:" entry makes any port name write into that file.
    if (IsFilePort(m_port)) {
        auto* port = new TZwFilePort(this);
        port->SetPortName(m_port);
        return port;
    }
    // The serial, parallel, USB and TCP ports (by GetPortKind of the port name) are
    // built on TZwComBase by the port classes; until they are there no port object can
    // be made and only output to a file is possible.
    return nullptr;
}

bool TZwPrinter::ClosePort()
{
    if (m_pOutputFile) {
        const bool flushed = std::fflush(m_pOutputFile) == 0;
        const bool closed = std::fclose(m_pOutputFile) == 0;
        m_pOutputFile = nullptr;
        const bool ok = flushed && closed && !m_bOutputError;
        if (!ok)
            WriteTrace(1, QStringLiteral("E"), QStringLiteral("Printer"),
                       QStringLiteral("Die Ausgabedatei konnte nicht vollständig geschrieben werden"));
        m_bOutputError = false;
        return ok;
    }
    if (!m_pPort)
        return false;
    // The monitor thread is stopped here (terminate, wake through the port's receive
    // event, wait) before the port is closed; it comes with the monitor.
    m_pMonitorThread.reset();
    const bool result = m_pPort->Close();
    delete m_pPort;
    m_pPort = nullptr;
    return result;
}

void TZwPrinter::SetMonitoring(bool monitoring)
{
    // Passed to the status monitor thread when one runs (it comes with the monitor).
    (void)monitoring;
}

bool TZwPrinter::Send(const QByteArray& text)
{
    if (m_pOutputFile) {
        const std::size_t n = std::size_t(text.size());
        const bool ok = std::fwrite(text.constData(), 1, n, m_pOutputFile) == n && std::fputc('\n', m_pOutputFile) != EOF;
        if (!ok)
            m_bOutputError = true;
        return ok;
    }
    // Output to a port (its normal queue) comes with the port classes.
    return false;
}

bool TZwPrinter::SendPriority(const QByteArray& text)
{
    if (m_pOutputFile)
        return true;
    // The port's priority queue comes with the port classes.
    (void)text;
    return false;
}

void TZwPrinter::Cancel()
{
    // Cancelling the port's queues comes with the port classes.
}

bool TZwPrinter::Receive(QByteArray& text, int timeoutMs)
{
    if (m_pOutputFile)
        return true;
    // Replies from a port come with the port classes.
    (void)timeoutMs;
    text.clear();
    return false;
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
    // A port's counters come with the port classes.
}

bool TZwPrinter::IsBidirectional() const
{
    // Nothing answers from a file port.
    if (IsFilePort(m_port))
        return false;
    return !(IsLptPortName(m_port) && m_portParameter == QLatin1String("UNI"));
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
    const QString first = (f.isEmpty() || f.at(0).isEmpty()) ? QStringLiteral("BI") : f.at(0);
    return first == QLatin1String("BI");
}

QString BuildParallelPortParameter(bool bidirectional)
{
    return bidirectional ? QStringLiteral("BI") : QStringLiteral("UNI");
}

QString DefaultParallelPortParameter() { return BuildParallelPortParameter(ParseParallelPortParameter(QString())); }
