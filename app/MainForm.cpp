#include "app/MainForm.h"

#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "platform/Translator.h"
#include "printing/Fontinfo.h"
#include "printing/ports/DmSocket.h"
#include "printing/ports/NetPorts.h"
#include "printing/ports/PortDeviceSettings.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm()
{
    MainForm = this;
    SetServices(this);
    m_pNetPorts = new TNetPorts();  // loads itself from the registry
    m_pEinstellungen = new TZwEinstellungen();
    m_pFontinfo = new TFontinfo();
}

TMainForm::~TMainForm()
{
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
    LoadPortDeviceOverrides();
}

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

int TMainForm::GetDpiCode(bool /*forPrinter*/) const
{
    // Without a printer list (and no active label window) the default is 300 dpi.
    return 2;
}
