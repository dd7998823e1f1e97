/*
 * Collects the values a load had to change and tells them in one go: Note gathers them, Report
 * writes the log lines, shows the warning unless the run is quiet, and empties the list. The count
 * runs on past the values kept, so both outputs can say how many they leave out.
 */
#include "document/LoadAdjustments.h"

#include "core/PrintableName.h"
#include "core/ProgramMessage.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// A number as the message shows it: the label file's "." form, nan and inf as such.
QString Number(double value) { return QString::number(value, 'g', 6); }

QString MoreLine(int more) { return FormatTranslatedText(QStringLiteral("IDT_LOADVALUESMORE"), {QString::number(more)}); }

}  // namespace

void TLoadAdjustments::Clear()
{
    m_values.clear();
    m_count = 0;
}

void TLoadAdjustments::Note(const TAdjustedValue& value)
{
    // A hostile file may hold millions: they are counted, not kept.
    if (m_values.size() < std::size_t(kMaxLogged))
        m_values.push_back(value);
    ++m_count;
}

QString TLoadAdjustments::Describe(const TAdjustedValue& value)
{
    // An empty object name marks a value of the page, whose message takes no object.
    if (value.object.isEmpty())
        return FormatTranslatedText(QStringLiteral("IDT_LOADPAGEVALUEADJUSTED"),
                                    {value.attribute, Number(value.read), Number(value.loaded)});
    return FormatTranslatedText(QStringLiteral("IDT_LOADVALUEADJUSTED"),
                                {value.object, value.attribute, Number(value.read), Number(value.loaded)});
}

void TLoadAdjustments::Report(const QString& fileName)
{
    if (m_count == 0)
        return;
    const QString source = QStringLiteral("LoadLabel");
    const QString file = PrintableName(QFileInfo(fileName).fileName());
    QStringList shown;
    for (const TAdjustedValue& value : m_values) {
        const QString line = Describe(value);
        WriteTrace(1, QStringLiteral("W"), source, file + QStringLiteral(": ") + line);
        if (shown.size() < kShown)
            shown << line;
    }
    // With 250 values noted, the log names 100 and this line says 150 more; the warning names 10
    // and says 240 more.
    if (m_count > int(m_values.size()))
        WriteTrace(1, QStringLiteral("W"), source, file + QStringLiteral(": ") + MoreLine(m_count - int(m_values.size())));
    const TProgramServices* services = Services();
    // Without program services there is no quiet flag to ask, so the warning is shown.
    if (!services || !services->GetQuiet()) {
        if (m_count > shown.size())
            shown << MoreLine(m_count - int(shown.size()));
        ShowProgramMessage(FormatTranslatedText(QStringLiteral("IDT_LOADVALUESADJUSTED"), {PrintableName(fileName)}) +
                               QStringLiteral("\n\n") + shown.join(QLatin1Char('\n')),
                           TMsgIcon::Warning);
    }
    // Done in a quiet run too, so that the next report does not repeat these values.
    Clear();
}
