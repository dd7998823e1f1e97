#pragma once
// The check of a printer dialog's name field: a name another printer of the list has is
// refused with a warning, the field gets back the text it had when it got the focus,
// and the focus returns to it. It runs when the field loses the focus and, as Qt may
// deliver a button's click without that focus-out, again from the dialog's Next or OK
// for a text not yet checked, so no two printers ever share a name.

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class TZwPrinter;
class TZwPrinters;

class TPrinterNameCheck : public QObject {
public:
    // printers and edit may not be null; own is the printer the dialog edits (its own
    // name is no clash), null for a new printer. Watches the field's focus.
    TPrinterNameCheck(TZwPrinters* printers, QLineEdit* edit, const TZwPrinter* own, QObject* parent);

    // Called after every check with its outcome; on a refusal after the old text is
    // back and before the focus is, while further checks are held off (so the hook may
    // switch pages).
    void SetOnChecked(std::function<void(bool accepted)> onChecked) { m_onChecked = std::move(onChecked); }

    // The field's current text counts as checked and as the text to go back to.
    void Reset();
    // The field's current text counts as checked (a proposal that is free by making).
    void MarkChecked();

    void Enter();
    void Exit();
    // Checks the field's text now; false when refused.
    bool Check();
    // Checks the text only when it changed since the last check; false when refused.
    bool CheckIfChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TZwPrinters* m_pPrinters;
    QLineEdit* m_pEdit;
    const TZwPrinter* m_pOwn;
    std::function<void(bool)> m_onChecked;
    QString m_sNameOnEntry;
    QString m_sCheckedName;
    bool m_bChecking = false;
};
