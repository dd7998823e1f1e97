#include "app/MainForm.h"

#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "platform/Translator.h"
#include "printing/Fontinfo.h"

#include <QLocale>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm()
{
    MainForm = this;
    SetServices(this);
    m_pEinstellungen = new TZwEinstellungen();
    m_pFontinfo = new TFontinfo();
    m_bRussianLocale = IsRussianLocaleName(QLocale::system().name());
}

TMainForm::~TMainForm()
{
    m_trace.Stop();
    delete m_pFontinfo;
    m_pFontinfo = nullptr;
    delete m_pEinstellungen;  // saves itself to the registry
    m_pEinstellungen = nullptr;
    if (Services() == this)
        SetServices(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate() { m_trace.Start(); }

TTranslator& TMainForm::GetTranslator() const { return TTranslator::Instance(); }

TTraceThread* TMainForm::GetTraceThread() const { return m_trace.Get(); }

std::shared_ptr<TTraceThread> TMainForm::GetTraceThreadShared() const { return m_trace.GetShared(); }

int TMainForm::GetDpiCode(bool /*forPrinter*/) const
{
    // Without a printer list (and no active label window) the default is 300 dpi.
    return 2;
}
