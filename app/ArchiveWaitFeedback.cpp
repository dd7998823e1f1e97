#include "app/ArchiveWaitFeedback.h"

#include "app/TerminationSignals.h"
#include "core/PrintableName.h"
#include "core/Services.h"
#include "core/TranslatedText.h"
#include "data/PrintHistoryArchive.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// A wait shorter than this shows nothing: most other saves end within it.
constexpr int kShowAfterMs = 300;

std::unique_ptr<QProgressDialog>& WaitWindow()
{
    static std::unique_ptr<QProgressDialog> window;
    return window;
}

bool OnWait(const TPrintHistoryArchive::TWait& wait)
{
    std::unique_ptr<QProgressDialog>& window = WaitWindow();
    if (wait.done || TTerminationSignals::Received() != 0) {
        window.reset();
        return !wait.done;
    }
    if (!qApp || QThread::currentThread() != qApp->thread() || wait.waitedMs < kShowAfterMs)
        return false;
    const TProgramServices* services = Services();
    if (services && services->GetQuiet())
        return false;
    if (!window) {
        window = std::make_unique<QProgressDialog>(QApplication::activeWindow());
        // The archive's name is the user's: shown as plain text, its control characters escaped.
        auto* label = new QLabel(FormatTranslatedText(QStringLiteral("IDT_PRINTHISTARCHIVEWAIT"),
                                                      {PrintableName(wait.path),
                                                       QString::number((wait.boundMs + 999) / 1000)}));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        window->setLabel(label);
        window->setRange(0, std::max(1, wait.boundMs));
        window->setObjectName(QStringLiteral("frmArchiveWait"));
        window->setWindowTitle(services ? services->GetCaption() : QString());
        window->setCancelButton(nullptr);
        window->setWindowModality(Qt::ApplicationModal);
        // Wide enough that a long path wraps into a few lines, not a narrow column.
        window->setMinimumWidth(window->fontMetrics().averageCharWidth() * 60);
        window->setMinimumDuration(0);
        window->setAutoClose(false);
        window->setAutoReset(false);
        window->show();
    }
    window->setValue(std::min(wait.waitedMs, wait.boundMs));
    // Painted, but nothing the user does is taken while the save waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return TTerminationSignals::Received() != 0;
}

}  // namespace

void InstallArchiveWaitFeedback() { TPrintHistoryArchive::SetWaitHook(OnWait); }
