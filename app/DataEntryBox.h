#pragma once
// The data entry box: the edited text's or barcode's content, typed live into a box one
// text line high (a label text's lines are its line breaks, so nothing wraps), with the
// caret's line position beside it. Every change goes to the active document at once;
// Enter ends the edit, Esc cancels it, Ctrl+Enter breaks the line (a counter has no
// lines: there it ends the edit too). Tab ends it as Enter does and, in quick input,
// moves on to the next input object; the focus goes back to the edited label's window.
//
// Whatever enters the box passes one filter: a typed character is checked against the
// counter's character set (letters take the set's case); pasted, dropped or composed
// text loses its control characters, and for a counter its line breaks, and has each
// character checked as if typed. The box never holds more than kMaxChars characters,
// so the object's data always fits a label file's value; an insertion that would pass
// that is refused whole and said on the status bar.

#include <QObject>
#include <QPlainTextEdit>
#include <QString>

#include <functional>

class QLabel;
class QKeyEvent;
class TEtikette;

// The box itself: the insertion filter and the bound live here, so that paste, drop
// and input methods cannot go around them.
class TDataEntryEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kMaxChars = 262144;

    explicit TDataEntryEdit(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The rules of the edited object: its content kind (3 counter) and the counter's
    // character set (0..7; 8 any character).
    void SetRules(int fieldType, int characterSet);
    int GetFieldType() const { return m_iFieldType; }
    int GetCharacterSet() const { return m_iCharacterSet; }

    // A typed character after the counter filter; false when it is dropped.
    bool FilterTypedChar(QChar& character) const;
    // Inserted text (paste, drop, input method) after the filter.
    QString FilterInsertedText(const QString& text) const;
    // Whether replacing the selection by count characters keeps the bound; says so on
    // the status bar when it does not.
    bool AcceptsInsertion(qsizetype count);

    // Receives the refusal text (the main window's status bar).
    void SetStatusReporter(std::function<void(const QString&)> reporter) { m_reporter = std::move(reporter); }

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    int m_iFieldType = 0;
    int m_iCharacterSet = 8;
    std::function<void(const QString&)> m_reporter;
};

// The data entry bar's two controls and their state.
class TDataEntryBar : public QObject {
    Q_OBJECT

public:
    using TDocumentGetter = std::function<TEtikette*()>;

    TDataEntryBar(QWidget* parent, TDocumentGetter activeDocument);

    // The setters of the document (under the update flag: nothing goes back).
    // The box is read-only unless editable; its text grey while read-only.
    void SetDataText(const QString& text, bool editable);
    void SetDataCharacterSet(int characterSet);
    void SetDataFieldType(int kind);
    void RequestDataEntryFocus() { m_bFocusRequest = true; }
    bool IsFocusRequested() const { return m_bFocusRequest; }
    // Quick input: replaces the text unless the box is read-only, and the change goes
    // to the document as if typed.
    void UpdateDataText(const QString& text);

    // The enabling step of the design-tool update: enabled while a text or barcode is
    // edited; a pending focus request is served then (caret at the end, nothing
    // selected); a disabled box is emptied, without reaching the document.
    void UpdateEnabled(bool dataEntry);

    // The position label: "  3/12" for line 3 of 12.
    void UpdateEditPos();
    static QString FormatEditPos(int line, int total);

    // The clipboard commands on the box (desktop clipboard, text only).
    void Cut();
    void Copy();
    void Paste();

    // Handlers of the box's events. KeyDown and KeyPress return true when they used
    // the key up.
    void edtDataChange();
    bool edtDataKeyDown(QKeyEvent* event);
    bool edtDataKeyPress(QKeyEvent* event);
    void edtDataKeyUp();

    TDataEntryEdit* edtData = nullptr;
    QLabel* lblEditPos = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGrey(bool grey);

    TDocumentGetter m_activeDocument;
    bool m_bUpdate = false;
    bool m_bFocusRequest = false;
};
