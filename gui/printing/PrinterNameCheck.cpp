/*
 * Watches one line edit through an event filter and looks its text up in the printer list when the
 * focus leaves it. Two remembered texts drive this: the one at focus entry, which a refusal puts
 * back, and the one last checked, which lets CheckIfChanged skip a second look-up. A flag shuts
 * out focus events while a check is under way.
 */
#include "gui/printing/PrinterNameCheck.h"

#include "core/Services.h"
#include "core/TranslatedText.h"
#include "platform/MessageBox.h"
#include "printing/ZwPrinters.h"

#include <QEvent>
#include <QLineEdit>

#include <utility>

TPrinterNameCheck::TPrinterNameCheck(TZwPrinters* printers, QLineEdit* edit, const TZwPrinter* own, QObject* parent)
    : QObject(parent), m_pPrinters(printers), m_pEdit(edit), m_pOwn(own)
{
    // Fills both remembered texts before the first focus event can arrive, so a refusal has a text
    // to go back to.
    Reset();
    m_pEdit->installEventFilter(this);
}

void TPrinterNameCheck::Reset()
{
    m_sNameOnEntry = m_sCheckedName = m_pEdit->text();
}

void TPrinterNameCheck::MarkChecked()
{
    m_sCheckedName = m_pEdit->text();
}

void TPrinterNameCheck::Enter()
{
    // The warning box can hand the focus back while the refused text is still in the field; taking
    // it then would lose the name to go back to.
    if (!m_bChecking)
        m_sNameOnEntry = m_pEdit->text();
}

void TPrinterNameCheck::Exit()
{
    if (!m_bChecking)
        Check();
}

bool TPrinterNameCheck::Check()
{
    const TZwPrinter* other = m_pPrinters->FindPrinter(m_pEdit->text());
    // With a null m_pOwn, as for a new printer, every printer found is a clash.
    const bool accepted = !other || other == m_pOwn;
    // The message box and the focus moves it causes must not start a second check.
    const bool wasChecking = std::exchange(m_bChecking, true);
    if (!accepted) {
        const QString text = GetTranslatedText("IDT_DRUCKERNAMEDOPPELT");
        if (TProgramServices* services = Services())
            services->ShowMessage(text, int(TMsgIcon::Warning), mbOK);
        else
            ShowMessageBox(text, QString(), TMsgIcon::Warning, mbOK);
        m_pEdit->setText(m_sNameOnEntry);
    }
    // Read after the possible restore: with "A" on entry and "B" refused, the checked name becomes
    // "A".
    m_sCheckedName = m_pEdit->text();
    if (m_onChecked)
        m_onChecked(accepted);
    if (!accepted) {
        // Queued: a focus set while the focus is moving away would be overtaken by the move.
        QMetaObject::invokeMethod(m_pEdit, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    }
    // Puts back the earlier value, not false, so a check called from the hook does not end the
    // hold of the outer one.
    m_bChecking = wasChecking;
    return accepted;
}

bool TPrinterNameCheck::CheckIfChanged()
{
    return m_pEdit->text() == m_sCheckedName || Check();
}

bool TPrinterNameCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pEdit) {
        if (event->type() == QEvent::FocusIn)
            Enter();
        else if (event->type() == QEvent::FocusOut)
            Exit();
    }
    return QObject::eventFilter(watched, event);
}
