/*
 * Takes the place of the modal loop: a runner installs itself on construction, and for each dialog
 * notes name and title, shows it, lets the test's function act and notes the result.
 */
#include "common/ModalRunner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include <utility>

namespace tvtest {

TScopedModalRunner::TScopedModalRunner(Drive drive) : m_drive(std::move(drive))
{
    m_previous = SetModalDialogRunner([this](QDialog& dialog) { return Run(dialog); });
}

// Nested runners must end in reverse order of creation, or a destroyed one would be put back.
TScopedModalRunner::~TScopedModalRunner() { SetModalDialogRunner(std::move(m_previous)); }

int TScopedModalRunner::Run(QDialog& dialog)
{
    m_dialogs << (dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                : dialog.objectName());
    m_titles << dialog.windowTitle();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    dialog.activateWindow();
    QCoreApplication::processEvents();  // show, activation and polish, as a modal loop would
    if (m_drive)
        m_drive(dialog);
    // A dialog already closed keeps its own result, so only a visible one is rejected.
    if (dialog.isVisible())
        dialog.reject();
    m_results.push_back(dialog.result());
    return dialog.result();
}

void ClickButton(QWidget& parent, const QString& name)
{
    if (auto* button = Control<QAbstractButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

void PressEscape(QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }

}  // namespace tvtest
