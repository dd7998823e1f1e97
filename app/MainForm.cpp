#include "app/MainForm.h"

#include "app/ZwEinstellungen.h"
#include "model/TraceThread.h"
#include "model/Units.h"
#include "printing/Fontinfo.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm()
{
    MainForm = this;
    m_pEinstellungen = new TZwEinstellungen();
    m_pFontinfo = new TFontinfo();
}

TMainForm::~TMainForm()
{
    StopTrace();
    delete m_pFontinfo;
    m_pFontinfo = nullptr;
    delete m_pEinstellungen;  // saves itself to the registry
    m_pEinstellungen = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    auto writer = std::make_shared<TTraceThread>();
    {
        std::lock_guard<std::mutex> lock(m_traceMutex);
        m_pTraceThread = writer;
    }
    writer->Start();
    writer->SetLevel(1);
}

void TMainForm::StopTrace()
{
    std::shared_ptr<TTraceThread> writer;
    {
        std::lock_guard<std::mutex> lock(m_traceMutex);
        writer = m_pTraceThread;
    }
    if (!writer)
        return;
    StopThreadWithTimeout(writer, 1000);
    std::lock_guard<std::mutex> lock(m_traceMutex);
    m_pTraceThread.reset();
}

TTranslator& TMainForm::GetTranslator() const { return TTranslator::Instance(); }

TTraceThread* TMainForm::GetTraceThread() const
{
    std::lock_guard<std::mutex> lock(m_traceMutex);
    return m_pTraceThread.get();
}

std::shared_ptr<TTraceThread> TMainForm::GetTraceThreadShared() const
{
    std::lock_guard<std::mutex> lock(m_traceMutex);
    return m_pTraceThread;
}

int TMainForm::GetDpiCode(bool /*forPrinter*/) const
{
    // Without a printer list (and no active label window) the default is 300 dpi.
    return 2;
}

int TMainForm::GetDpi(bool forPrinter) const { return ResolutionIndexToDpi(std::uint8_t(GetDpiCode(forPrinter))); }

void ShowProgramMessage(const QString& text, TMsgIcon icon)
{
    if (MainForm)
        MainForm->ShowMessage(text, int(icon));
    else
        ShowMessageBox(text, QStringLiteral("Trivanta"), icon);
}

int TMainForm::ShowMessage(const QString& text, int icon, int buttons, const QString& quietSource)
{
    if (m_bQuiet) {
        WriteTrace(1, QStringLiteral("E"), quietSource, text);
        return mrNone;
    }
    return ShowMessageBox(text, m_caption, TMsgIcon(icon), buttons);
}
