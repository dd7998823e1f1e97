#include "app/MainForm.h"

#include "app/LanguageSetting.h"
#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "platform/Translator.h"
#include "printing/Fontinfo.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/DmSocket.h"
#include "printing/ports/NetPorts.h"
#include "printing/ports/PortDeviceSettings.h"

#include <QGuiApplication>
#include <QLocale>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm()
{
    MainForm = this;
    SetServices(this);
    // The language comes before the settings: a fresh account's information-field
    // captions default to translated texts, and the settings save what they got.
    GetTranslator().SetLanguage(TTranslator::Language(ReadLanguageSetting() - 1));
    m_pNetPorts = new TNetPorts();  // loads itself from the registry
    m_pEinstellungen = new TZwEinstellungen();
    m_pFontinfo = new TFontinfo();
    m_pPrinters = new TZwPrinters();  // loads itself from the registry
    m_bRussianLocale = IsRussianLocaleName(QLocale::system().name());
}

TMainForm::~TMainForm()
{
    // Saved while the trace still runs, so that a failed save is logged.
    delete m_pPrinters;
    m_pPrinters = nullptr;
    DestroyDmSocket();
    m_trace.Stop();
    delete m_pFontinfo;
    m_pFontinfo = nullptr;
    delete m_pEinstellungen;  // saves itself to the registry
    m_pEinstellungen = nullptr;
    delete m_pNetPorts;  // saves itself to the registry
    m_pNetPorts = nullptr;
    if (Services() == this)
        SetServices(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    m_trace.Start();
    for (const QString& line : std::as_const(m_PendingTraceLines))
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("MainForm"), line);
    m_PendingTraceLines.clear();
    // Read once the trace runs, so that a refused override reaches the log.
    LoadPortDeviceOverrides();
}

int TMainForm::ReadLanguageSetting() { return ::ReadLanguageSetting(&m_PendingTraceLines); }

void TMainForm::CreateDmSocket()
{
    std::lock_guard<std::mutex> lock(m_dmSocketLock);
    if (!m_pDmSocket)
        m_pDmSocket = std::make_shared<TdmSocket>();
}

void TMainForm::DestroyDmSocket()
{
    std::lock_guard<std::mutex> lock(m_dmSocketLock);
    m_pDmSocket.reset();
}

std::shared_ptr<TdmSocket> TMainForm::GetDmSocket() const
{
    std::lock_guard<std::mutex> lock(m_dmSocketLock);
    return m_pDmSocket;
}

TTranslator& TMainForm::GetTranslator() const { return TTranslator::Instance(); }

TTraceThread* TMainForm::GetTraceThread() const { return m_trace.Get(); }

std::shared_ptr<TTraceThread> TMainForm::GetTraceThreadShared() const { return m_trace.GetShared(); }

int TMainForm::GetDpiCode(bool forPrinter) const
{
    if (!forPrinter) {
        const int labelCode = GetActiveLabelDpiCode();
        if (labelCode >= 0)
            return labelCode;
    }
    const TZwPrinter* printer = m_pPrinters ? m_pPrinters->GetDefaultPrinter() : nullptr;
    return printer ? printer->GetDpiCode() : 2;
}

int TMainForm::GetActiveLabelDpiCode() const
{
    // Label windows are not built yet: there is never an active one.
    return -1;
}

void TMainForm::BeginBusyCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TMainForm::EndBusyCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
