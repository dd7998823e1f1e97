/*
 * Registers itself as the program's services while it lives, builds the parts the tests need and
 * notes calls as text. CaptureTrace uses such an object for a short time to collect the trace
 * output of one function.
 */
#include "common/TestServices.h"

#include "common/TestUtil.h"
#include "core/TraceThread.h"
#include "core/ZwEinstellungen.h"
#include "printing/Fontinfo.h"
#include "printing/ports/DmSocket.h"
#include "printing/ports/NetPorts.h"

#include <stdexcept>

#include <QFile>

namespace tvtest {

TTestServices::TTestServices()
{
    // Registered before the parts are built, so code in their constructors that asks Services()
    // gets this object, though with null for parts not made yet.
    SetServices(this);
    m_pEinstellungen = std::make_unique<TZwEinstellungen>();
    m_pFontinfo = std::make_unique<TFontinfo>();
    m_pDmSocket = std::make_shared<TdmSocket>();
}

TNetPorts* TTestServices::GetNetPorts() const
{
    if (!m_pNetPorts)
        m_pNetPorts = std::make_unique<TNetPorts>();
    return m_pNetPorts.get();
}

// The ports and the socket go first, while trace writer, font table and settings still exist; the
// settings go last. The object stays registered until all are gone.
TTestServices::~TTestServices()
{
    m_pDmSocket.reset();
    m_pNetPorts.reset();
    m_trace.Stop();
    m_pFontinfo.reset();
    m_pEinstellungen.reset();
    // Another object may have been registered meanwhile; that one is left in place.
    if (Services() == this)
        SetServices(nullptr);
}

void TTestServices::ShowPropertyInfo(const QString& c1, const QString& c2, const QString& c3, const QString& c4,
                                     const QString& v1, const QString& v2, const QString& v3, const QString& v4)
{
    const QChar bar(QLatin1Char('|'));
    Record(QStringLiteral("ShowPropertyInfo ") + QStringList({c1, c2, c3, c4}).join(bar) + QStringLiteral(" = ") +
           QStringList({v1, v2, v3, v4}).join(bar));
}

void TTestServices::ToggleLastTool()
{
    Record(QStringLiteral("ToggleLastTool"));
    // As the main window does: the pointer remembers the tool it replaced.
    if (m_tool != 0) {
        // With tool 3 selected, the first call gives tool 0 and remembers 3, the second brings 3
        // back. If both are 0, the call is only recorded.
        m_lastTool = m_tool;
        m_tool = 0;
    } else if (m_lastTool != 0) {
        m_tool = m_lastTool;
    }
}

QStringList TTestServices::Calls(const QString& prefix) const
{
    QStringList out;
    for (const QString& call : m_calls)
        if (call.startsWith(prefix))
            out << call;
    return out;
}

TSelectionCriteria TTestServices::GetSelectionCriteria(int index) const
{
    // at() throws std::out_of_range for an index outside the list; a negative one becomes a huge
    // unsigned value and throws too.
    return m_aSelectionCriteria.at(std::size_t(index));
}

QString CaptureTrace(int level, const std::function<void()>& fn)
{
    const QString log = TTraceThread::LogFilePath();
    QFile::remove(log);
    // Kept because the inner object's destructor leaves no services registered. The block ends
    // before the log is read, so that the trace writer has been stopped by then.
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
