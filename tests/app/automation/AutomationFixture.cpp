/*
 * Builds the main window that the automation tests drive, on a configuration written afresh for
 * each test. SetUp clears the user's registry store, writes the example setup and only then makes
 * the form, which reads it in FormCreate. The recording form copies each trace line under a lock
 * before passing it on.
 */
#include "AutomationFixture.h"

#include "app/AppTestFiles.h"
#include "app/ExampleSetup.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>

namespace tvtest {

void TRecordingMainForm::OnTraceLine(int level, const QString& kind, const QString& source, const QString& text)
{
    {
        // The inner block releases the mutex before the base class runs; it is not recursive, so a
        // TraceLines call from there would otherwise deadlock.
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines << kind + QLatin1Char(' ') + source + QLatin1Char(' ') + text;
    }
    TMainForm::OnTraceLine(level, kind, source, text);
}

QStringList TRecordingMainForm::TraceLines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

void AutomationFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    ASSERT_TRUE(WriteExampleConfiguration(Path(QStringLiteral("out.zpl")), m_dir.path()));
    TRegistry::ResetCache();
    MakeForm();
    ASSERT_TRUE(WriteBoxLabel(Path(QStringLiteral("box.tv"))));
}

void AutomationFixture::TearDown()
{
    m_pForm.reset();
    TMainForm::SetFileDialogRunner(nullptr);
}

TRecordingMainForm& AutomationFixture::MakeForm(const QStringList& arguments)
{
    // Destroys the old window first; the assignment alone would construct the new one while the
    // old still exists.
    m_pForm.reset();
    m_pForm = std::make_unique<TRecordingMainForm>(arguments);
    // Starts the trace and reads the port override of the example printer.
    m_pForm->FormCreate();
    return *m_pForm;
}

// The file must exist: canonicalFilePath gives an empty string otherwise.
QString AutomationFixture::Canonical(const QString& name) const { return QFileInfo(Path(name)).canonicalFilePath(); }

}  // namespace tvtest
