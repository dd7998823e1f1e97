#pragma once
// The spin fields of the dialogs: a number field with up and down buttons that tells
// which way it was spun before the value changes, tells when the focus enters and
// leaves it, may be empty, shows and reads numbers with "." whatever the locale, and
// can paint its text red as an alarm.
//
// Signals (besides the Qt spin box's own valueChanged):
// - upClicked() / downClicked(): emitted before the value changes, once for every
//   step the field takes, whether it comes from the buttons, the arrow or page keys
//   or the wheel (a page step or a wheel turn of several notches is one step).
// - entered() / left(): the focus came in / went out; a typed value has been taken
//   (valueChanged) before left() is emitted.
//
// A typed number outside the field's range is refused (the key that would make it does
// nothing) and a warning names the range, so that the digit is not lost without a word.
//
// Empty state (off unless SetAllowEmpty(true)): an empty field shows no text and its
// value() is the minimum; the user empties it by deleting the text. Spinning an empty
// field shows the minimum first. valueChanged is emitted whenever the field becomes
// empty or stops being empty, also when the value stays the same. setValue() with a
// value other than the minimum fills an empty field; SetEmpty(false) shows the value.

#include <QDoubleSpinBox>
#include <QPalette>
#include <QSpinBox>

#include <utility>

// The behaviour both fields share, over Qt's integer or decimal spin box.
template <class Spin>
class TSpinFieldBase : public Spin {
public:
    using Value = decltype(std::declval<Spin>().value());

    // Whether the field may be empty; switching it off fills an empty field.
    void SetAllowEmpty(bool allow);
    bool AllowsEmpty() const { return m_bAllowEmpty; }
    // True while the field may be empty and shows no text.
    bool IsEmpty() const;
    // Empties the field (its value becomes the minimum) or, with false, shows its
    // value again. Does nothing unless the field may be empty.
    void SetEmpty(bool empty = true);

    // Paints the field's text red (true) or in its normal colour again (false).
    void SetAlarm(bool alarm);
    bool IsAlarm() const { return m_bAlarm; }

    // The amount PageUp and PageDown step by; 0 (the default) keeps ten single steps.
    void SetPageStep(Value step) { m_pageStep = step; }

    void stepBy(int steps) override;

protected:
    explicit TSpinFieldBase(QWidget* parent);

    virtual void EmitStep(bool up) = 0;
    virtual void EmitFocus(bool entered) = 0;

    QString textFromValue(Value value) const override;
    Value valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EditorTextChanged();
    // The text without the field's prefix, suffix and surrounding blanks.
    QString NumberPart(const QString& text) const;
    // Whether the text (prefix and suffix allowed) is a number of the field's form that
    // lies outside its range.
    bool IsNumberOutOfRange(const QString& input) const;
    // Says that the typed text was refused and which range the field takes.
    void ShowRangeRefusal(const QString& refused);
    void NoteValueReported() { m_bReportedEmpty = IsEmpty(); }
    // Emits valueChanged when the emptiness changed without a value change saying so.
    void ReportEmptinessChange();

    bool m_bAllowEmpty = false;
    bool m_bAlarm = false;
    bool m_bReportedEmpty = false;  // the emptiness the last valueChanged showed
    enum class Show { AsIs, Empty, Value } m_show = Show::AsIs;  // forced by SetEmpty and stepBy
    Value m_pageStep = 0;
    QPalette m_normalPalette;
    // The text a key would have made, refused by validate() as out of range.
    mutable QString m_refusedText;
};

// A decimal spin field (QDoubleSpinBox).
class TFloatSpinField : public TSpinFieldBase<QDoubleSpinBox> {
    Q_OBJECT
public:
    explicit TFloatSpinField(QWidget* parent = nullptr);
    // Range, decimals and single step in one call.
    TFloatSpinField(double minimum, double maximum, int decimals, double step, QWidget* parent = nullptr);

signals:
    void upClicked();
    void downClicked();
    void entered();
    void left();

protected:
    void EmitStep(bool up) override;
    void EmitFocus(bool entered) override;
};

// An integer spin field (QSpinBox).
class TIntSpinField : public TSpinFieldBase<QSpinBox> {
    Q_OBJECT
public:
    explicit TIntSpinField(QWidget* parent = nullptr);
    // Range and single step in one call.
    TIntSpinField(int minimum, int maximum, int step = 1, QWidget* parent = nullptr);

signals:
    void upClicked();
    void downClicked();
    void entered();
    void left();

protected:
    void EmitStep(bool up) override;
    void EmitFocus(bool entered) override;
};
