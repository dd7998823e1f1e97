/*
 * Puts the dialogs' number fields on top of Qt's spin boxes: one template holds the behaviour and
 * two thin classes add the signals. The editor's text decides whether a field is empty, and m_show
 * overrides that for the length of one setValue() call. A typed key passes validate() and
 * valueFromText() before EditorTextChanged() looks at the emptiness. ReportEmptinessChange() then
 * emits valueChanged only if m_bReportedEmpty shows that the handlers have not heard of it yet.
 */
#include "gui/widgets/SpinFields.h"

#include "core/TranslatedText.h"
#include "platform/MessageBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <type_traits>

template <class Spin>
TSpinFieldBase<Spin>::TSpinFieldBase(QWidget* parent) : Spin(parent)
{
    // Numbers are written and read with "." in every locale.
    this->setLocale(QLocale::c());
    // Connected after the spin box's own handler of the editor, so the value is taken
    // before the emptiness is looked at.
    QObject::connect(this->lineEdit(), &QLineEdit::textChanged, this, [this] { EditorTextChanged(); });
    // The first receiver of valueChanged: the field's handlers see the state noted.
    QObject::connect(this, &Spin::valueChanged, this, [this] { NoteValueReported(); });
}

template <class Spin>
void TSpinFieldBase<Spin>::SetAllowEmpty(bool allow)
{
    // Filling the field has to come first, because SetEmpty() does nothing once m_bAllowEmpty is
    // false.
    if (!allow)
        SetEmpty(false);
    m_bAllowEmpty = allow;
}

template <class Spin>
bool TSpinFieldBase<Spin>::IsEmpty() const
{
    return m_bAllowEmpty && this->cleanText().isEmpty();
}

template <class Spin>
void TSpinFieldBase<Spin>::SetEmpty(bool empty)
{
    if (!m_bAllowEmpty || empty == IsEmpty())
        return;
    m_show = empty ? Show::Empty : Show::Value;
    // setValue() rewrites the text through textFromValue() even when the number stays the same. In
    // a field of 5..50, emptying from 20 reports 5 by the value change itself; emptying from 5
    // changes no value, so ReportEmptinessChange() has to emit.
    this->setValue(empty ? this->minimum() : this->value());
    m_show = Show::AsIs;
    ReportEmptinessChange();
}

template <class Spin>
void TSpinFieldBase<Spin>::SetAlarm(bool alarm)
{
    // Without this return, a repeated alarm would save the red palette as the normal one.
    if (alarm == m_bAlarm)
        return;
    m_bAlarm = alarm;
    if (alarm) {
        m_normalPalette = this->palette();
        QPalette red = m_normalPalette;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            red.setColor(group, QPalette::Text, QColor(255, 0, 0));
        this->setPalette(red);
    } else {
        this->setPalette(m_normalPalette);
    }
}

template <class Spin>
void TSpinFieldBase<Spin>::stepBy(int steps)
{
    if (steps == 0)
        return;
    EmitStep(steps > 0);
    // Direction and number of steps are dropped here: stepBy(3) on an empty field of 5..50 gives
    // 5, not 8.
    if (IsEmpty()) {
        // The first spin of an empty field shows the minimum.
        m_show = Show::Value;
        this->setValue(this->minimum());
        m_show = Show::AsIs;
        ReportEmptinessChange();
        return;
    }
    Spin::stepBy(steps);
}

template <class Spin>
QString TSpinFieldBase<Spin>::textFromValue(Value value) const
{
    // The spin box asks for the text whenever it shows its value: an empty field stays
    // empty while it holds the minimum it got when it was emptied.
    if (m_show == Show::Empty || (m_show == Show::AsIs && value == this->minimum() && IsEmpty()))
        return QString();
    return Spin::textFromValue(value);
}

template <class Spin>
typename TSpinFieldBase<Spin>::Value TSpinFieldBase<Spin>::valueFromText(const QString& text) const
{
    if (m_bAllowEmpty && text.trimmed().isEmpty())
        return this->minimum();
    return Spin::valueFromText(text);
}

template <class Spin>
QValidator::State TSpinFieldBase<Spin>::validate(QString& input, int& pos) const
{
    if (m_bAllowEmpty && NumberPart(input).isEmpty())
        return QValidator::Acceptable;
    const QValidator::State state = Spin::validate(input, pos);
    // Only a text that Qt calls invalid is noted. In a field of 10..50 a "3" is merely
    // intermediate, since "30" may follow, and gives no warning.
    if (state == QValidator::Invalid && IsNumberOutOfRange(input))
        m_refusedText = input;
    return state;
}

template <class Spin>
QString TSpinFieldBase<Spin>::NumberPart(const QString& text) const
{
    QString number = text;
    if (number.startsWith(this->prefix()))
        number.remove(0, this->prefix().size());
    if (number.endsWith(this->suffix()))
        number.chop(this->suffix().size());
    return number.trimmed();
}

template <class Spin>
bool TSpinFieldBase<Spin>::IsNumberOutOfRange(const QString& input) const
{
    const QString number = NumberPart(input);
    // Digits with an optional sign and, in a decimal field, at most its decimals.
    static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression kDecimal(QStringLiteral("^[+-]?[0-9]*(\\.([0-9]*))?$"));
    // The choice must be made at compile time, because QSpinBox has no decimals().
    if constexpr (std::is_same_v<Spin, QDoubleSpinBox>) {
        const QRegularExpressionMatch match = kDecimal.match(number);
        if (!match.hasMatch() || match.capturedLength(2) > this->decimals())
            return false;
    } else if (!kInteger.match(number).hasMatch()) {
        return false;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok && (value < double(this->minimum()) || value > double(this->maximum()));
}

template <class Spin>
void TSpinFieldBase<Spin>::ShowRangeRefusal(const QString& refused)
{
    // The base class's textFromValue() is named explicitly, because the override returns an empty
    // string for the minimum while the field is empty.
    const QString text =
        FormatTranslatedText(QStringLiteral("IDT_VALUEOUTOFRANGE"),
                             {NumberPart(refused), Spin::textFromValue(this->minimum()),
                              Spin::textFromValue(this->maximum())});
    ShowMessageBox(text, this->window()->windowTitle(), TMsgIcon::Warning);
}

template <class Spin>
void TSpinFieldBase<Spin>::focusInEvent(QFocusEvent* event)
{
    Spin::focusInEvent(event);
    EmitFocus(true);
}

template <class Spin>
void TSpinFieldBase<Spin>::focusOutEvent(QFocusEvent* event)
{
    Spin::focusOutEvent(event);  // takes a typed value first
    EmitFocus(false);
}

template <class Spin>
void TSpinFieldBase<Spin>::keyPressEvent(QKeyEvent* event)
{
    const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (page && m_pageStep > 0 && this->singleStep() > 0) {
        const bool up = event->key() == Qt::Key_PageUp;
        // stepBy() emits its click signal even at a limit, so the limit is checked first.
        if (this->stepEnabled() & (up ? QAbstractSpinBox::StepUpEnabled : QAbstractSpinBox::StepDownEnabled)) {
            // A page step of 10 with single steps of 0.5 makes 20 steps; a page step of 1 with
            // single steps of 5 rounds to 0 and is raised to 1.
            const int steps = std::max(1, int(std::lround(double(m_pageStep) / double(this->singleStep()))));
            stepBy(up ? steps : -steps);
        }
        event->accept();
        return;
    }
    // validate() also runs outside key presses, so a text noted earlier is dropped before this key
    // is judged.
    m_refusedText.clear();
    Spin::keyPressEvent(event);
    if (!m_refusedText.isEmpty()) {
        const QString refused = m_refusedText;
        m_refusedText.clear();
        ShowRangeRefusal(refused);
    }
}

template <class Spin>
void TSpinFieldBase<Spin>::EditorTextChanged()
{
    ReportEmptinessChange();
}

template <class Spin>
void TSpinFieldBase<Spin>::ReportEmptinessChange()
{
    if (IsEmpty() != m_bReportedEmpty)
        emit this->valueChanged(this->value());
}

// The template's bodies are visible only here, so these lines must follow them, and a further spin
// box type needs a line of its own.
template class TSpinFieldBase<QDoubleSpinBox>;
template class TSpinFieldBase<QSpinBox>;

TFloatSpinField::TFloatSpinField(QWidget* parent) : TSpinFieldBase(parent) {}

TFloatSpinField::TFloatSpinField(double minimum, double maximum, int decimals, double step, QWidget* parent)
    : TSpinFieldBase(parent)
{
    // Decimals come first because QDoubleSpinBox rounds the range to them: with its default of
    // two, a minimum of 0.004 would become 0.
    setDecimals(decimals);
    setRange(minimum, maximum);
    setSingleStep(step);
}

// Qt's moc does not handle class templates, so the signals live in the concrete class and the
// template reaches them through this virtual method.
void TFloatSpinField::EmitStep(bool up)
{
    if (up)
        emit upClicked();
    else
        emit downClicked();
}

void TFloatSpinField::EmitFocus(bool in)
{
    if (in)
        emit entered();
    else
        emit left();
}

TIntSpinField::TIntSpinField(QWidget* parent) : TSpinFieldBase(parent) {}

TIntSpinField::TIntSpinField(int minimum, int maximum, int step, QWidget* parent) : TSpinFieldBase(parent)
{
    setRange(minimum, maximum);
    setSingleStep(step);
}

void TIntSpinField::EmitStep(bool up)
{
    if (up)
        emit upClicked();
    else
        emit downClicked();
}

void TIntSpinField::EmitFocus(bool in)
{
    if (in)
        emit entered();
    else
        emit left();
}
