#pragma once
// While a TGroupDialogRun lives, the text group dialog opened through its entry
// (ShowTextgruppeDialog) is the real one, driven by the modal runner: it types a font
// height into the dialog and confirms with OK. On destruction the entry reports cancel
// again.

#include "common/ModalRunner.h"
#include "gui/objects/TextgruppeDialog.h"
#include "gui/widgets/SpinFields.h"
#include "model/ObjectDialogs.h"

#include <QTest>

namespace tvtest {

class TGroupDialogRun {
public:
    explicit TGroupDialogRun(const QString& fontHeightMm)
        : m_runner([fontHeightMm](QDialog& dialog) {
              auto* form = dynamic_cast<TfrmTextgruppe*>(&dialog);
              ASSERT_NE(form, nullptr) << "not the text group dialog";
              form->edtSchriftgroesse->setFocus();
              form->edtSchriftgroesse->selectAll();
              QTest::keyClicks(form->edtSchriftgroesse, fontHeightMm);
              ClickButton(dialog, QStringLiteral("cmdOk"));
          })
    {
        ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextgruppeDialog = RunTextgruppeDialog; });
    }
    ~TGroupDialogRun()
    {
        ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextgruppeDialog = nullptr; });
    }
    TGroupDialogRun(const TGroupDialogRun&) = delete;
    TGroupDialogRun& operator=(const TGroupDialogRun&) = delete;

    // How many dialogs ran.
    qsizetype Runs() const { return m_runner.Dialogs().size(); }

private:
    TScopedModalRunner m_runner;
};

}  // namespace tvtest
