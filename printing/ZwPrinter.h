#pragma once
// One configured label printer: name, model, resolution, print width, connection
// (port name and parameters), the print defaults that may override a label's, the
// printer-font kits it holds and its firmware text. While a print run talks to it, it
// owns the open connection: an output file, or a port object with its status monitor.

#include "core/PrintDefaults.h"
#include "printing/ZwPrinterStatus.h"
#include "printing/ports/DeferredOutputFile.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>

class TZwComBase;
class TZwComState;
class TZwPrinterMonitorThread;

class TZwPrinter {
    // Shared with the status monitor, which may outlive a close that it did not obey.
    std::shared_ptr<TZwPrinterStatus> m_pCurrentStatus = std::make_shared<TZwPrinterStatus>();

public:
    TZwPrinter();
    virtual ~TZwPrinter();
    TZwPrinter(const TZwPrinter&) = delete;
    TZwPrinter& operator=(const TZwPrinter&) = delete;

    // The current status, filled by the status monitor (or from the configuration for
    // a printer that cannot answer).
    TZwPrinterStatus& m_status = *m_pCurrentStatus;
    TZwPrinterStatus& GetStatus() { return m_status; }
    const TZwPrinterStatus& GetStatus() const { return m_status; }

    // Configuration (stored by the printer list under the names in comments).
    const QString& GetName() const { return m_name; }                 // "Name"
    void SetName(const QString& v) { m_name = v; }
    const QString& GetModel() const { return m_model; }               // "Modell"
    void SetModel(const QString& v) { m_model = v; }
    const QString& GetPort() const { return m_port; }                 // "Port"
    void SetPort(const QString& v) { m_port = v; }
    const QString& GetPortParameter() const { return m_portParameter; }  // "PortParameter"
    void SetPortParameter(const QString& v) { m_portParameter = v; }
    int GetWidth() const { return m_width; }                          // "Breite", mm
    void SetWidth(int v) { m_width = v; }
    // Resolution: code 0..3 (150, 203, 300, 600 dpi); stored in dpi as "DPI".
    std::uint8_t GetDpiCode() const { return m_dpiCode; }
    void SetDpiCode(std::uint8_t code) { m_dpiCode = code; }
    int GetDpi() const;
    void SetDpi(int dpi);
    bool IsDefault() const { return m_bDefault; }                     // "Default"
    void SetDefault(bool v) { m_bDefault = v; }

    bool GetOverridePrintType() const { return m_bOverridePrintType; }        // "DruckverfahrenUebersteuern"
    void SetOverridePrintType(bool v) { m_bOverridePrintType = v; }
    bool GetOverrideLabelMaterial() const { return m_bOverrideLabelMaterial; }  // "EtikettenmaterialUebersteuern"
    void SetOverrideLabelMaterial(bool v) { m_bOverrideLabelMaterial = v; }
    bool GetOverridePrintMode() const { return m_bOverridePrintMode; }        // "DruckmodusUebersteuern"
    void SetOverridePrintMode(bool v) { m_bOverridePrintMode = v; }
    bool GetOverrideDarkness() const { return m_bOverrideDarkness; }          // "SchwaerzungUebersteuern"
    void SetOverrideDarkness(bool v) { m_bOverrideDarkness = v; }
    bool GetOverrideSpeeds() const { return m_bOverrideSpeeds; }              // "GeschwindigkeitenUebersteuern"
    void SetOverrideSpeeds(bool v) { m_bOverrideSpeeds = v; }

    std::uint8_t GetPrintType() const { return m_printType; }          // "Druckverfahren"
    void SetPrintType(std::uint8_t v) { m_printType = v; }
    std::uint8_t GetPrintMode() const { return m_printMode; }          // "Druckmodus"
    void SetPrintMode(std::uint8_t v) { m_printMode = v; }
    std::uint8_t GetLabelMaterial() const { return m_labelMaterial; }  // "Etikettenmaterial"
    void SetLabelMaterial(std::uint8_t v) { m_labelMaterial = v; }
    int GetDarkness() const { return m_darkness; }                     // "Schwaerzung"
    void SetDarkness(int v) { m_darkness = v; }
    std::uint8_t GetPrintSpeed() const { return m_printSpeed; }        // "Druckgeschwindigkeit"
    void SetPrintSpeed(std::uint8_t v) { m_printSpeed = v; }
    std::uint8_t GetSlewSpeed() const { return m_slewSpeed; }          // "Vorschubgeschwindigkeit"
    void SetSlewSpeed(std::uint8_t v) { m_slewSpeed = v; }
    std::uint8_t GetBackfeedSpeed() const { return m_backfeedSpeed; }  // "Rueckzuggeschwindigkeit"
    void SetBackfeedSpeed(std::uint8_t v) { m_backfeedSpeed = v; }
    bool GetCutterPause() const { return m_bCutterPause; }             // "SchneidwerkPause"
    void SetCutterPause(bool v) { m_bCutterPause = v; }
    int GetCutterCount() const { return m_cutterCount; }               // "SchneidwerkAnzahl"
    void SetCutterCount(int v) { m_cutterCount = v; }

    // Kits: 0 not installed, 1 at font positions 1-4, 2 at 5-8 (Cyrillic also 3: 9-10).
    int GetTriumvirateKit() const { return m_triumvirateKit; }         // "SchriftTriumvirateInstalliert"
    void SetTriumvirateKit(int v) { m_triumvirateKit = v; }
    int GetUniversKit() const { return m_universKit; }                 // "SchriftUniversInstalliert"
    void SetUniversKit(int v) { m_universKit = v; }
    int GetCyrillicKit() const { return m_cyrillicKit; }               // "SchriftCyrillicInstalliert"
    void SetCyrillicKit(int v) { m_cyrillicKit = v; }
    // The firmware as configured, for printers that cannot report it ("Firmware").
    const QString& GetConfiguredFirmware() const { return m_firmware; }
    void SetFirmware(const QString& v) { m_firmware = v; }

    // Connection. With an output file name the printer language goes to that file,
    // which keeps what it holds until the first text is sent and is then emptied or
    // created (DeferredOutputFile.h); otherwise the port of the port name's kind is opened
    // (serial with the port parameter, parallel and USB with the name only, TCP with
    // the printer's own parameter text), its status marked not valid (and filled from
    // the configuration for a printer that cannot answer), and the status monitor
    // started with the monitoring flag. False when a port is open already, for a port
    // name of no known kind, and when the port did not open; nothing is left then.
    bool OpenPort(const QString& outputFileName, bool monitoring);
    // Why the last OpenPort failed when it was a file that would not open (the output
    // file, or a file port's file); empty (ofNone) after a success and for a device or
    // a TCP port, whose messages stay their own.
    const TOutputFileFailure& GetOpenFailure() const { return m_openFailure; }
    // Stops the monitor (waking its receive wait; a monitor that does not end within
    // kMonitorStopMs is traced and left to end by itself), then closes and deletes the
    // port. True for a file; false when nothing was open; else the port's close result.
    bool ClosePort();
    static constexpr int kMonitorStopMs = 3000;
    // Switches the monitor's polling; switching it off then takes and drops the
    // replies still owed to the monitor's requests (waiting at most kDrainWaitMs for
    // each, kDrainMs in all); nothing is waited for when none is under way.
    void SetMonitoring(bool monitoring);
    static constexpr int kDrainMs = 10000;
    static constexpr int kDrainWaitMs = 1000;
    static constexpr int kDrainSliceMs = 10;
    bool IsFileOpen() const { return m_outputFile.IsPrepared(); }
    bool IsPortOpen() const { return m_pPort != nullptr; }
    // One text of printer language: a line of the output file (the text and a line
    // feed), or one entry of the port's normal queue (true even when the port drops
    // it). False when nothing is open, and when writing to the output file failed.
    bool Send(const QByteArray& text);
    // A status request on the port's priority queue; an output file takes nothing.
    bool SendPriority(const QByteArray& text);
    // Empties the port's queues and sends "~DN" and "~JA" ahead of anything else
    // ("~DN", "~HS", "~JA" with askStatus, ZwComState.h). False when there is no port
    // or it was cancelled before.
    bool Cancel(bool askStatus = false);
    // Of a cancelled port: the print data written, or taken to be written, ahead of the
    // cancel commands (ZwComState.h); 0 without a port.
    long long NormalBytesTakenAtCancel() const;
    // Whether the open port was cancelled (it drops every print text since).
    bool IsPortCancelled() const;
    // The oldest reply, waiting up to timeoutMs; an output file gives true and no text.
    bool Receive(QByteArray& text, int timeoutMs);
    // All zero with an output file or nothing open; else the port's counters.
    void GetCounters(bool& open, int& sent, int& pendingNormal, int& received, int& pendingReceived,
                     int& pendingPriority);
    // Print data queued and written through the open port in all (ZwComState.h); 0
    // and 0 with an output file or nothing open.
    void GetNormalByteTotals(long long& queued, long long& written) const;
    // False for a parallel port whose parameter says "UNI" (in any case), for a file
    // port (an override "file:" entry, whatever the port's kind) and while the open
    // port cannot read; true otherwise.
    bool IsBidirectional() const;
    // True for a file port (an override "file:" entry): what it takes is written, and
    // nothing else happens to it.
    bool PortWritesFile() const;
    // The open port's drain event (ZwComState.h): readable once its normal queue has
    // drained; -1 without an open port.
    int DrainEventFd() const;
    void TakeDrainEvent();
    // While one lives, the texts sent wake the port's sender once, when it ends (not
    // once per text): for a caller that sends many texts in a row.
    class TSendBlock {
    public:
        explicit TSendBlock(TZwPrinter& printer);
        ~TSendBlock();
        TSendBlock(const TSendBlock&) = delete;
        TSendBlock& operator=(const TSendBlock&) = delete;

    private:
        std::shared_ptr<TZwComState> m_pState;
    };

    // Status.
    void SaveStatus();
    void ClearSavedStatus() { m_bSavedStatusUsable = false; }
    // Fills the current status from the configuration (a printer that cannot answer).
    void SynthesizeStatus();
    bool GetFirmware(QString& firmware) const;
    bool GetTriumvirateInstalled(bool& installed) const;
    bool GetUniversInstalled(bool& installed) const;
    bool GetCyrillicInstalled(bool& installed) const;
    bool GetFontFileTRIN(QString& name) const { return GetFontFile(fpTRIN, name); }
    bool GetFontFileTRII(QString& name) const { return GetFontFile(fpTRII, name); }
    bool GetFontFileTRIB(QString& name) const { return GetFontFile(fpTRIB, name); }
    bool GetFontFileTRIJ(QString& name) const { return GetFontFile(fpTRIJ, name); }
    bool GetFontFileUNIN(QString& name) const { return GetFontFile(fpUNIN, name); }
    bool GetFontFileUNII(QString& name) const { return GetFontFile(fpUNII, name); }
    bool GetFontFileUNIB(QString& name) const { return GetFontFile(fpUNIB, name); }
    bool GetFontFileUNIJ(QString& name) const { return GetFontFile(fpUNIJ, name); }
    bool GetFontFileCYRI_CGT(QString& name) const { return GetFontFile(fpCYRI_CGT, name); }
    bool GetFontFileCYRI_UB(QString& name) const { return GetFontFile(fpCYRI_UB, name); }
    // The font file of position 0..9 as the printer reports it (see GetFontFileTRIN).
    bool GetFontFile(int pos, QString& name) const;

    // Printer font identifiers under which the job assigns the font files.
    bool GetFontIdTRIN(QChar& id) const { id = QLatin1Char('1'); return true; }
    bool GetFontIdTRII(QChar& id) const { id = QLatin1Char('2'); return true; }
    bool GetFontIdTRIB(QChar& id) const { id = QLatin1Char('3'); return true; }
    bool GetFontIdTRIJ(QChar& id) const { id = QLatin1Char('4'); return true; }
    bool GetFontIdUNIN(QChar& id) const { id = QLatin1Char('5'); return true; }
    bool GetFontIdUNII(QChar& id) const { id = QLatin1Char('6'); return true; }
    bool GetFontIdUNIB(QChar& id) const { id = QLatin1Char('7'); return true; }
    bool GetFontIdUNIJ(QChar& id) const { id = QLatin1Char('8'); return true; }
    bool GetFontIdCYRI_CGT(QChar& id) const { id = QLatin1Char('9'); return true; }
    bool GetFontIdCYRI_UN(QChar& id) const { id = QLatin1Char('0'); return true; }

private:
    // The status the getters read: the current one when valid, else the saved one when
    // usable and valid, else none.
    const TZwPrinterStatus* ChooseStatus() const;
    // A kit test: the configured kit for a printer that cannot answer, else the
    // reported flag of the chosen status (false without one).
    bool GetKitInstalled(int configuredKit, bool (TZwPrinterStatus::*reported)() const, bool& installed) const;
    // The port object of the port name's kind; null for any other name.
    std::unique_ptr<TZwComBase> CreatePortObject();
    // The output file's stream, made at the first text (the file emptied or created).
    bool StartOutputFile();

    QString m_name;
    QString m_model;
    QString m_port;
    QString m_portParameter;
    int m_width = 0;
    std::uint8_t m_dpiCode = 2;
    bool m_bDefault = false;
    std::unique_ptr<TZwComBase> m_pPort;
    std::shared_ptr<TZwPrinterMonitorThread> m_pMonitorThread;
    TDeferredOutputFile m_outputFile;
    std::FILE* m_pOutputFile = nullptr;
    bool m_bOutputError = false;
    TOutputFileFailure m_openFailure;
    bool m_bOverridePrintType = false;
    bool m_bOverrideLabelMaterial = false;
    bool m_bOverridePrintMode = false;
    bool m_bOverrideDarkness = false;
    bool m_bOverrideSpeeds = false;
    std::uint8_t m_printType = TPrintDefaults::Druckverfahren;
    std::uint8_t m_printMode = TPrintDefaults::Druckmodus;
    std::uint8_t m_labelMaterial = TPrintDefaults::Etikettenmaterial;
    int m_darkness = TPrintDefaults::Schwaerzung;
    std::uint8_t m_printSpeed = TPrintDefaults::Druckgeschwindigkeit;
    std::uint8_t m_slewSpeed = TPrintDefaults::Vorschubgeschwindigkeit;
    std::uint8_t m_backfeedSpeed = TPrintDefaults::Rueckzuggeschwindigkeit;
    bool m_bCutterPause = false;
    int m_cutterCount = 1;
    int m_triumvirateKit = 0;
    int m_universKit = 0;
    int m_cyrillicKit = 0;
    QString m_firmware;
    bool m_bSavedStatusUsable = false;
    TZwPrinterStatus m_savedStatus;
};

// Port parameter texts (comma-separated, split as printer replies are).
// Serial: baud, parity (E, O, N, M, S), data bits, stop bits, handshake (X, H, N).
void ParseSerialPortParameter(const QString& text, int& baud, QChar& parity, int& dataBits, int& stopBits,
                              QChar& handshake);
QString BuildSerialPortParameter(int baud, QChar parity, int dataBits, int stopBits, QChar handshake);
QString DefaultSerialPortParameter();
// Parallel: "BI" (bidirectional) or "UNI"; field 1 equal to "UNI" in any case means
// unidirectional, anything else (empty included) bidirectional.
bool ParseParallelPortParameter(const QString& text);
QString BuildParallelPortParameter(bool bidirectional);
QString DefaultParallelPortParameter();
