#include "common/TestServices.h"

#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "printing/Fontinfo.h"

#include <QFile>

namespace tvtest {

TTestServices::TTestServices()
{
    SetServices(this);
    m_pEinstellungen = std::make_unique<TZwEinstellungen>();
    m_pFontinfo = std::make_unique<TFontinfo>();
}

TTestServices::~TTestServices()
{
    m_trace.Stop();
    m_pFontinfo.reset();
    m_pEinstellungen.reset();
    if (Services() == this)
        SetServices(nullptr);
}

QString CaptureTrace(int level, const std::function<void()>& fn)
{
    const QString log = TTraceThread::LogFilePath();
    QFile::remove(log);
    TProgramServices* const previous = Services();
    {
        TTestServices form;
        form.FormCreate();
        form.GetTraceThread()->SetLevel(level);
        fn();
    }
    SetServices(previous);
    const QString text = QString::fromUtf8(ReadFileBytes(log));
    QFile::remove(log);
    return text;
}

}  // namespace tvtest
