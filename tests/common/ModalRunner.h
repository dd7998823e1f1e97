#pragma once
// Drives the dialogs a test opens through their entry functions: while a
// TScopedModalRunner lives, every dialog handed to RunModalDialog is shown without a
// modal loop, given to the test's drive function (which sets widgets by object name
// and clicks cmdOk, cmdAbbrechen or presses Escape) and ends with the result it was
// closed with. A dialog the drive function leaves open is rejected (Cancel), so a test
// never hangs on a window. Sub-dialogs run through the same runner: the drive function
// tells them apart by object name or type (Dialogs()). The runner installed before is
// restored on destruction.
//
//   tvtest::TScopedModalRunner runner([](QDialog& dialog) {
//       tvtest::Control<QSpinBox>(dialog, "edAnzahlEtiketten")->setValue(3);
//       tvtest::ClickButton(dialog, "cmdOk");
//   });
//   EXPECT_EQ(ShowDruckenDialog(...), 1);

#include "gui/widgets/DialogSupport.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace tvtest {

class TScopedModalRunner {
public:
    using Drive = std::function<void(QDialog& dialog)>;
    explicit TScopedModalRunner(Drive drive = {});
    ~TScopedModalRunner();
    TScopedModalRunner(const TScopedModalRunner&) = delete;
    TScopedModalRunner& operator=(const TScopedModalRunner&) = delete;

    // The dialogs run so far, in order: object name, else class name.
    const QStringList& Dialogs() const { return m_dialogs; }
    // The window titles they showed.
    const QStringList& Titles() const { return m_titles; }
    // The results they ended with (QDialog::result(), before the 1/2 mapping).
    const std::vector<int>& Results() const { return m_results; }

private:
    int Run(QDialog& dialog);

    Drive m_drive;
    TModalDialogRunner m_previous;
    QStringList m_dialogs;
    QStringList m_titles;
    std::vector<int> m_results;
};

// The child of parent named name of type T; a test failure and null when there is none.
template <class T = QWidget>
T* Control(QWidget& parent, const QString& name)
{
    T* control = parent.findChild<T*>(name);
    if (!control)
        ADD_FAILURE() << "no control " << qPrintable(name) << " of the wanted type in "
                      << parent.metaObject()->className();
    return control;
}

// Clicks the button named name with the mouse, as a user does (nothing when it is
// disabled or hidden).
void ClickButton(QWidget& parent, const QString& name);
// Presses Escape in the dialog.
void PressEscape(QDialog& dialog);

}  // namespace tvtest
