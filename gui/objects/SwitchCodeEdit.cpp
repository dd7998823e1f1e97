#include "gui/objects/SwitchCodeEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

namespace {

// The three pictures, by the resource key of each switch.
constexpr struct {
    const char* code;
    const char* picture;
} kPictures[] = {
    {TSwitchCodeEdit::kSubsetA, ":/trivanta/switchcodes/525.png"},
    {TSwitchCodeEdit::kSubsetB, ":/trivanta/switchcodes/526.png"},
    {TSwitchCodeEdit::kSubsetC, ":/trivanta/switchcodes/527.png"},
};

// Where the picture sits over its switch: 2 pixels right of where the switch begins, 2
// below the edit's top.
constexpr int kPictureOffsetX = 2;
constexpr int kPictureTop = 2;

// The selection as start and length; a caret is a selection of length 0.
void CurrentSelection(const QLineEdit& edit, int& start, int& length)
{
    if (edit.hasSelectedText()) {
        start = edit.selectionStart();
        length = edit.selectionLength();
    } else {
        start = edit.cursorPosition();
        length = 0;
    }
}

bool MovesCaret(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return true;
    default: return false;
    }
}

}  // namespace

// Resources of a static library are registered by hand, outside any namespace.
static void RegisterSwitchCodePictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(switchcodes);
        return true;
    }();
    (void)registered;
}

TSwitchCodeEdit::TSwitchCodeEdit(QWidget* parent) : QLineEdit(parent) { RegisterSwitchCodePictures(); }

bool TSwitchCodeEdit::HasSwitchCodeAt(const QString& text, int p)
{
    if (p <= 0 || p > text.size() - 1)
        return false;
    const QStringView pair = QStringView(text).mid(p - 1, 2);
    return pair == QLatin1String(kSubsetA) || pair == QLatin1String(kSubsetB) || pair == QLatin1String(kSubsetC);
}

void TSwitchCodeEdit::SetActiveWhen(std::function<bool()> test)
{
    m_active = std::move(test);
    update();
}

bool TSwitchCodeEdit::SwitchCodesActive() const { return m_active && m_active(); }

void TSwitchCodeEdit::InsertSwitchCode(const QString& code)
{
    int start = 0, length = 0;
    CurrentSelection(*this, start, length);
    const QString old = text();
    // The code goes in front of the selection, which stays selected.
    setText(old.left(start) + code + old.mid(start));
    setFocus();
    setSelection(start + int(code.size()), length);
    update();
}

int TSwitchCodeEdit::PositionX(int position) const
{
    // The caret line of the cursor rectangle moved by the text's width between the
    // caret and the position: the scroll is in both alike.
    QTextLayout layout(text(), font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal shift = line.cursorToX(position) - line.cursorToX(cursorPosition());
    return cursorRect().center().x() + qRound(shift);
}

QPixmap TSwitchCodeEdit::SwitchCodePicture(const QString& code)
{
    RegisterSwitchCodePictures();
    for (const auto& entry : kPictures)
        if (code == QLatin1String(entry.code))
            return QPixmap(QString::fromLatin1(entry.picture));
    return QPixmap();
}

bool TSwitchCodeEdit::event(QEvent* event)
{
    if (!MovesCaret(event->type()) || !SwitchCodesActive())
        return QLineEdit::event(event);
    int start = 0, length = 0;
    CurrentSelection(*this, start, length);
    const bool handled = QLineEdit::event(event);
    KeepEndsOffSwitches(start, length);
    return handled;
}

void TSwitchCodeEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && event->modifiers() == Qt::NoModifier &&
        !hasSelectedText() && !isReadOnly() && SwitchCodesActive())
        SelectSwitchForDeletion(event->key());
    QLineEdit::keyPressEvent(event);
}

void TSwitchCodeEdit::SelectSwitchForDeletion(int key)
{
    const QString t = text();
    const int s = cursorPosition();
    // Backspace: the two characters before the caret; Delete: the two after it. The
    // key then removes the selected switch in one step (one undo step too).
    if (key == Qt::Key_Backspace && HasSwitchCodeAt(t, s - 1))
        setSelection(s, -2);
    else if (key == Qt::Key_Delete && HasSwitchCodeAt(t, s + 1))
        setSelection(s, 2);
}

void TSwitchCodeEdit::KeepEndsOffSwitches(int startBefore, int lengthBefore)
{
    const QString t = text();
    int d = 0, c = 0;
    CurrentSelection(*this, d, c);
    const bool caretAtStart = c > 0 && cursorPosition() == d;
    int start = d, length = c;
    if (HasSwitchCodeAt(t, d)) {
        // The start splits a switch: it goes on in the direction it moved, the far end stays.
        if (startBefore < d) {
            start = d + 1;
            length = c > 0 ? c - 1 : 0;
        } else {
            start = d - 1;
            length = c > 0 ? c + 1 : 0;
        }
    } else if (c > 0 && HasSwitchCodeAt(t, d + c)) {
        // The far end splits a switch: it goes on in the direction it moved.
        length = startBefore + lengthBefore < d + c ? c + 1 : c - 1;
    }
    if (start != d || length != c) {
        if (length == 0)
            setCursorPosition(start);
        else if (caretAtStart)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
    if (start != startBefore || length != lengthBefore)
        update();
}

void TSwitchCodeEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (SwitchCodesActive())
        PaintSwitchCodes();
}

void TSwitchCodeEdit::PaintSwitchCodes()
{
    const QString t = text();
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Inside the frame only: a switch scrolled out of sight leaves no picture on it.
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &option, this));
    const QRect line = cursorRect();
    const QColor base = palette().color(QPalette::Base);
    for (int i = 1; i < t.size(); ++i) {
        if (!HasSwitchCodeAt(t, i))
            continue;
        // The two characters go, whatever their width in the edit's font; the picture
        // keeps its own size.
        const int left = PositionX(i - 1);
        painter.fillRect(QRect(left, line.top(), PositionX(i + 1) - left, line.height()), base);
        painter.drawPixmap(left + kPictureOffsetX, kPictureTop, SwitchCodePicture(t.mid(i - 1, 2)));
    }
}
