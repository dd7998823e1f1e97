/*
 * Connects one label document, m_Etikette, with the widgets that show it. Mouse, wheel, scroll and
 * key input is handed to the document, which paints into work bitmaps and records dirty
 * rectangles; UpdateImages then copies those rectangles to the display bitmaps the images show.
 * Painting depends on CanBeSeen: a hidden or minimised window keeps tiny bitmaps and leaves its
 * changes marked until showEvent, changeEvent or eventFilter leads to PaintWhenSeen. Frame and
 * NoteNormalGeometry keep the last rectangle that was neither minimised nor maximised, which
 * GetPlacement returns. Sizes must be set before bitmaps are made, and the bitmaps must exist
 * before the document redraws.
 */
#include "gui/document/MDIChild.h"

#include "core/Services.h"
#include "document/Interaction.h"
#include "gui/document/LabelImage.h"
#include "gui/document/ToolCursors.h"
#include "model/DrawHelpers.h"
#include "platform/Canvas.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Key codes the document takes, as the Windows keyboard numbers them.
constexpr int kVkTab = 9;
constexpr int kVkReturn = 13;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;

constexpr int kStatusIconWidth = 20;

// Any button other than right and middle counts as left, so the extra side buttons of a mouse act
// like a left press.
TMouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

// The screen area all bitmaps are made for: the whole virtual desktop.
QSize DesktopSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed size stands in, so the bitmaps still get a usable size.
    return screen ? screen->virtualSize() : QSize(1920, 1200);
}

// The status icons: 1 information, 2 error, 3 warning; drawn once (as images, which
// may outlive the application object).
QImage DrawStatusIcon(int icon)
{
    QImage pixmap(16, 16, QImage::Format_ARGB32_Premultiplied);
    // The transparent ground lets the status bar show through around the round and triangular
    // shapes.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(12);
    painter.setFont(font);
    const QRect box(1, 1, 14, 14);
    switch (icon) {
    case 1:
        painter.setBrush(QColor(0x1e, 0x5a, 0xc8));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(box);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("i"));
        break;
    case 2:
        painter.setBrush(QColor(0xc8, 0x1e, 0x1e));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(5, 5, 10, 10);
        painter.drawLine(10, 5, 5, 10);
        break;
    case 3: {
        painter.setBrush(QColor(0xf0, 0xc0, 0x00));
        painter.setPen(QPen(Qt::black, 1));
        const QPointF triangle[3] = {{8, 1}, {15, 14}, {1, 14}};
        painter.drawPolygon(triangle, 3);
        // The text box starts two pixels below the triangle's tip, so the exclamation mark sits in
        // the wide lower part.
        painter.drawText(QRect(1, 3, 14, 12), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    // Another number gives a fully transparent picture.
    default: break;
    }
    return pixmap;
}

QPixmap StatusIcon(int icon)
{
    // The first call draws all three icons, whichever one is asked for; later calls only convert
    // the stored image to a pixmap.
    static const QImage icons[3] = {DrawStatusIcon(1), DrawStatusIcon(2), DrawStatusIcon(3)};
    return icon >= 1 && icon <= 3 ? QPixmap::fromImage(icons[icon - 1]) : QPixmap();
}

// Inclusive bounds, as the window has always tested the cursor.
bool ContainsInclusive(const QRect& r, const QPoint& p)
{
    // QRect::right() is left + width - 1, while this test goes to left + width. An image at x 24
    // with width 100 therefore accepts 24 to 124, one pixel more than QRect::contains would, and
    // neighbouring images share their common edge.
    return p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height();
}

// What a key types, as the keyboard layout gives it (any script, with Caps Lock and dead
// keys already applied); empty for control keys and for shortcuts with Ctrl, Alt or Meta.
QString TypedText(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    // Tested as whole code points: a character beyond 16 bits arrives as two surrogates, which
    // would each fail the print test on their own.
    const QList<uint> codes = text.toUcs4();
    // The empty test is needed because all_of is true for an empty list. One unprintable character
    // rejects the whole text, so Backspace or Escape yields nothing here.
    if (codes.isEmpty() || !std::all_of(codes.begin(), codes.end(), [](uint c) { return QChar::isPrint(char32_t(c)); }))
        return {};
    return text;
}
}  // namespace

// ---------------------------------------------------------------------------------
// Construction

TMDIChild::TMDIChild(QWidget* parent) : QWidget(parent)
{
    // The images and the window's own paint cover every pixel: the background is never
    // erased first. Tab and Backtab reach the window, not the focus chain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    LeftTopCornerImage = new TLabelImage(nullptr, kAreaNone, QStringLiteral("LeftTopCornerImage"), this);
    TopImage = new TLabelImage(this, kAreaTopRuler, QStringLiteral("TopImage"), this);
    LeftImage = new TLabelImage(this, kAreaLeftRuler, QStringLiteral("LeftImage"), this);
    MainImage = new TLabelImage(this, kAreaLabel, QStringLiteral("MainImage"), this);
    RightBottomCornerImage = new TLabelImage(nullptr, kAreaNone, QStringLiteral("RightBottomCornerImage"), this);
    Helper = new TLabelImage(nullptr, kAreaNone, QStringLiteral("Helper"), this);
    // The hint box stays hidden until PlaceHintBox finds a hint text.
    Helper->hide();

    VertScrollBar = new QScrollBar(Qt::Vertical, this);
    VertScrollBar->setObjectName(QStringLiteral("VertScrollBar"));
    HorzScrollBar = new QScrollBar(Qt::Horizontal, this);
    HorzScrollBar->setObjectName(QStringLiteral("HorzScrollBar"));
    // Neither bar takes the focus, so a click on one leaves the keys with this window and its
    // keyPressEvent.
    for (QScrollBar* bar : {VertScrollBar, HorzScrollBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // A click beside the thumb moves by three quarters of the view, not by Qt's
        // page step, which sizes the thumb to the whole view.
        connect(bar, &QScrollBar::actionTriggered, this, [bar](int action) {
            // Qt emits actionTriggered after it has moved the slider position but before the value
            // follows, so value() is still the old one and the new slider position replaces Qt's.
            // With value 100 and page step 400, Qt proposes 500 and this sets 400.
            const int large = bar->pageStep() * 3 / 4;
            if (action == QAbstractSlider::SliderPageStepAdd)
                bar->setSliderPosition(std::min(bar->value() + large, bar->maximum()));
            else if (action == QAbstractSlider::SliderPageStepSub)
                bar->setSliderPosition(std::max(bar->value() - large, bar->minimum()));
        });
    }
    connect(HorzScrollBar, &QScrollBar::valueChanged, this, &TMDIChild::HorzScrollBarChange);
    connect(VertScrollBar, &QScrollBar::valueChanged, this, &TMDIChild::VertScrollBarChange);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // The window paints only its images: the status bar fills its own background.
    StatusBar->setAutoFillBackground(true);
    m_pStatusIcon = new QLabel(StatusBar);
    // A fixed width keeps the text in place when the icon comes and goes.
    m_pStatusIcon->setFixedWidth(kStatusIconWidth);
    m_pStatusText = new QLabel(StatusBar);
    m_pStatusText->setObjectName(QStringLiteral("StatusText"));
    StatusBar->addWidget(m_pStatusIcon);
    StatusBar->addWidget(m_pStatusText, 1);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kTimerInterval);
    connect(Timer, &QTimer::timeout, this, &TMDIChild::TimerTimer);

    m_Etikette.SetOwnerWindow(this);

    // The corners: silver, the top left one with a raised edge.
    m_CornerBitmap = TBitmap(kTopRulerLeft, kTopRulerHeight);
    {
        TCanvas* c = m_CornerBitmap.Canvas();
        const int w = m_CornerBitmap.Width();
        const int h = m_CornerBitmap.Height();
        c->Brush.Color = clSilver;
        c->FillRect(TRect(0, 0, w, h));
        c->Pen.Color = clWhite;
        c->MoveTo(0, h - 1);
        c->LineTo(0, 0);
        c->LineTo(w, 0);
        // A gray notch with a black corner closes the bottom right, where both rulers begin. With
        // 22 by 24 pixels the gray line starts at (22, 22), turns at (20, 22) and runs down to y
        // 24.
        c->Pen.Color = clGray;
        c->MoveTo(w, h - 2);
        c->LineTo(w - 2, h - 2);
        c->LineTo(w - 2, h);
        c->Pen.Color = clBlack;
        c->MoveTo(w - 1, h - 1);
        c->LineTo(w - 1, h - 2);
    }
    LeftTopCornerImage->SetBitmap(&m_CornerBitmap);
    m_RightCornerBitmap = TBitmap(kScrollBarWidth, kScrollBarWidth);
    m_RightCornerBitmap.Canvas()->Brush.Color = clSilver;
    m_RightCornerBitmap.Canvas()->FillRect(TRect(0, 0, kScrollBarWidth, kScrollBarWidth));
    RightBottomCornerImage->SetBitmap(&m_RightCornerBitmap);
    m_HintBitmap = TBitmap(200, 200);
    m_HintBitmap.Canvas()->Brush.Color = clYellow;
    m_HintBitmap.Canvas()->FillRect(TRect(0, 0, 200, 200));
    Helper->SetBitmap(&m_HintBitmap);

    // A widget that is not shown yet gets its resize event only just before it is shown, so the
    // steps of resizeEvent are done by hand here.
    resize(kDesignedWidth, kDesignedHeight);
    Layout();
    // Must come after Layout, which sizes the rulers, and before RedrawAll, which needs the
    // bitmaps handed to the document here. The window is not visible yet, so the bitmaps get only
    // one pixel where their size is free.
    CreateWorkBitmaps();
    m_Etikette.RedrawAll();
    UpdateScrollBars();
    UpdateImages();
    NoteNormalGeometry();
    Timer->start();
}

TMDIChild::~TMDIChild()
{
    // The main window can outlive this one, and its events must not reach eventFilter during
    // destruction. m_pWatchedTop is a QPointer, so it is null when that window went first.
    if (m_pWatchedTop)
        m_pWatchedTop->removeEventFilter(this);
    Timer->stop();
    RemoveLock();
    // The document is a member and is destroyed only after this body, so it must let go of the
    // window before then.
    m_Etikette.SetOwnerWindow(nullptr);
}

// ---------------------------------------------------------------------------------
// Layout, bitmaps and scroll bars

int TMDIChild::ImagesHeight() const
{
    // The status bar's size hint is used, not its height, because Layout derives that height from
    // this result. A window lower than the status bar leaves zero for the images, not a negative
    // height.
    return std::max(0, height() - (StatusBar ? StatusBar->sizeHint().height() : 0));
}

// At the designed width of 792 this gives 792 - 24 - 16 = 752 pixels. The result is never
// negative, which the clamps in PlaceHintBox rely on.
int TMDIChild::VisibleWidth() const { return std::max(0, width() - kLeftRulerWidth - kScrollBarWidth); }

int TMDIChild::VisibleHeight() const { return std::max(0, ImagesHeight() - kTopRulerHeight - kScrollBarWidth); }

// The top ruler runs to the right edge of the window and the left ruler down to the status bar, so
// both pass the ends of the scroll bars. The bars begin only beyond the rulers, and the bottom
// right corner image fills the square where they would meet.
void TMDIChild::Layout()
{
    const int w = width();
    const int h = ImagesHeight();
    LeftTopCornerImage->setGeometry(0, 0, kTopRulerLeft, kTopRulerHeight);
    TopImage->setGeometry(kTopRulerLeft, 0, std::max(0, w - kTopRulerLeft), kTopRulerHeight);
    LeftImage->setGeometry(0, kTopRulerHeight, kLeftRulerWidth, std::max(0, h - kTopRulerHeight));
    VertScrollBar->setGeometry(w - kScrollBarWidth, kTopRulerHeight, kScrollBarWidth, VisibleHeight());
    HorzScrollBar->setGeometry(kLeftRulerWidth, h - kScrollBarWidth, VisibleWidth(), kScrollBarWidth);
    RightBottomCornerImage->setGeometry(w - kScrollBarWidth, h - kScrollBarWidth, kScrollBarWidth, kScrollBarWidth);
    // Takes whatever ImagesHeight left over, so images and status bar together fill the window's
    // height exactly.
    StatusBar->setGeometry(0, h, w, height() - h);
    // The label image's size follows UpdateScrollBars.
    MainImage->move(kLeftRulerWidth, kTopRulerHeight);
}

// Returns true when at least one bitmap was resized. Resized bitmaps are blank, so the caller must
// then let the document redraw everything.
bool TMDIChild::CreateWorkBitmaps()
{
    // Made at the desktop's size, so that resizing allocates nothing; made larger only
    // when the images outgrow them. A window nobody sees paints nothing: a pixel each
    // until it is shown.
    int wantWidth = 1, wantHeight = 1;
    // Only growth is ever asked for: a window that already has full bitmaps and is then minimised
    // keeps them, since they are larger than one pixel.
    if (CanBeSeen()) {
        const QSize desktop = DesktopSize();
        wantWidth = std::max({desktop.width(), TopImage->width(), MainImage->width(), 1});
        wantHeight = std::max({desktop.height(), LeftImage->height(), MainImage->height(), 1});
    }
    bool made = false;
    auto make = [&made](TBitmap& bitmap, int w, int h) {
        // Each direction grows on its own and never shrinks. A bitmap of 1920 x 1200 that is
        // wanted at 2560 x 1000 becomes 2560 x 1200.
        if (bitmap.Width() >= w && bitmap.Height() >= h)
            return;
        bitmap.SetSize(std::max(w, bitmap.Width()), std::max(h, bitmap.Height()));
        bitmap.Canvas()->Brush.Color = clWhite;
        bitmap.Canvas()->FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
        made = true;
    };
    make(m_TopWork, wantWidth, kTopRulerHeight);
    make(m_TopDisplay, wantWidth, kTopRulerHeight);
    make(m_LeftWork, kLeftRulerWidth, wantHeight);
    make(m_LeftDisplay, kLeftRulerWidth, wantHeight);
    make(m_MainWork, wantWidth, wantHeight);
    make(m_MainDisplay, wantWidth, wantHeight);
    // With no bitmap resized, the images and the document keep the ones they were given before.
    if (!made)
        return false;
    TopImage->SetBitmap(&m_TopDisplay);
    LeftImage->SetBitmap(&m_LeftDisplay);
    MainImage->SetBitmap(&m_MainDisplay);
    // The document gets only the work bitmaps and the images only the display bitmaps, so a half
    // finished drawing does not show before UpdateImages copies it.
    m_Etikette.GetPaintInterface().SetBitmaps(&m_TopWork, &m_LeftWork, &m_MainWork);
    return true;
}

void TMDIChild::UpdateScrollBars()
{
    // Ten pixels stand for a millimetre at zoom 1, so the whole design area is 999 * 1 * 10 = 9990
    // pixels there. With 752 pixels visible the horizontal bar then runs from 0 to 9238.
    const int total = int(std::trunc(kDesignAreaMm * m_Etikette.GetZoomFactor() * 10.0));
    const auto set = [total](QScrollBar* bar, int visible) {
        bar->setMinimum(0);
        // When the whole area fits, the maximum is 0 and the bar cannot move. A maximum below the
        // current value pulls the bar back, and valueChanged then carries the new offset to the
        // document through the change handlers.
        bar->setMaximum(std::max(0, total - visible));
        bar->setPageStep(std::max(1, visible));
        bar->setSingleStep(1);
    };
    set(HorzScrollBar, VisibleWidth());
    set(VertScrollBar, VisibleHeight());
    // One pixel less than the room in each direction; the strip left beside the scroll bars is
    // filled by paintEvent.
    MainImage->resize(std::max(0, VisibleWidth() - 1), std::max(0, VisibleHeight() - 1));
}

void TMDIChild::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
    // Must run before the size test below, because it sets the size of MainImage, which that test
    // compares.
    UpdateScrollBars();
    // A window larger than the desktop gets larger bitmaps, painted anew.
    const bool outgrown = m_MainWork.Width() < MainImage->width() || m_MainWork.Height() < MainImage->height() ||
                          m_TopWork.Width() < TopImage->width() || m_LeftWork.Height() < LeftImage->height();
    // Newly sized bitmaps are white all over, so a partial paint would not do.
    if (outgrown) {
        CreateWorkBitmaps();
        m_Etikette.RedrawAll();
    }
    UpdateImages();
    NoteNormalGeometry();
}

void TMDIChild::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    NoteNormalGeometry();
}

// ---------------------------------------------------------------------------------
// Images and the hint box

void TMDIChild::UpdateImages()
{
    TPaintInterface& paint = m_Etikette.GetPaintInterface();
    const auto copy = [](TBitmap& work, TBitmap& display, TLabelImage* image, TRect dirty) {
        const TRect whole(0, 0, display.Width(), display.Height());
        // The document may mark more than the bitmap holds, so the rectangle is cut to it: on a
        // display 1920 wide, a dirty range from -10 to 2000 becomes 0 to 1920.
        TRect r(std::max(dirty.left, whole.left), std::max(dirty.top, whole.top), std::min(dirty.right, whole.right),
                std::min(dirty.bottom, whole.bottom));
        // Nothing left after the cut means nothing to copy; the caller clears the dirty mark all
        // the same.
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        display.Canvas()->CopyRect(r, work.Canvas(), r);
        // Only schedules the repaint; Qt joins several such rectangles into one paint event.
        image->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    };
    if (paint.IsTopDirty()) {
        copy(m_TopWork, m_TopDisplay, TopImage, paint.GetTopDirtyRect());
        paint.ClearTopDirtyRect();
    }
    if (paint.IsLeftDirty()) {
        copy(m_LeftWork, m_LeftDisplay, LeftImage, paint.GetLeftDirtyRect());
        paint.ClearLeftDirtyRect();
    }
    if (paint.IsMainDirty()) {
        copy(m_MainWork, m_MainDisplay, MainImage, paint.GetMainDirtyRect());
        paint.ClearMainDirtyRect();
    }
    // Done even when nothing was dirty, because the box follows the pointer and its text can
    // change or vanish without any repainting.
    PlaceHintBox();
}

void TMDIChild::PlaceHintBox()
{
    const TPaintInterface& paint = m_Etikette.GetPaintInterface();
    if (!paint.HasHintText()) {
        Helper->hide();
        return;
    }
    const QString text = paint.GetHintText();
    TCanvas* canvas = m_HintBitmap.Canvas();
    ResetCanvas(canvas);
    const TSize extent = canvas->TextExtent(text);
    // Three pixels of margin on each side, matching the text position (3, 3) below.
    const int boxWidth = extent.cx + 6;
    const int boxHeight = extent.cy + 6;
    // The box is sized only after the text is measured, and the filled rectangle that follows
    // covers all of it, so nothing of an earlier hint remains.
    m_HintBitmap.SetSize(boxWidth, boxHeight);
    canvas->Brush.Color = clYellow;
    canvas->Pen.Color = clBlack;
    canvas->Rectangle(0, 0, boxWidth, boxHeight);
    canvas->TextOut(3, 3, text);
    Helper->resize(boxWidth, boxHeight);
    Helper->update();

    // The box slides from right of the pointer at the label area's left edge to left
    // of it at the right edge, and stands above the pointer near the bottom.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    const int visibleWidth = VisibleWidth();
    const int visibleHeight = VisibleHeight();
    // A pointer over a ruler or outside the window counts as being at the nearest edge of the
    // label area.
    const int px = std::clamp(cursor.x() - kLeftRulerWidth, 0, visibleWidth);
    const int py = std::clamp(cursor.y() - kTopRulerHeight, 0, visibleHeight);
    // The share of the box lying left of the pointer grows with the pointer's x. With 752 visible
    // pixels and a box 100 wide, px 376 gives a slide of 50 and left 350; px 752 gives 100 and
    // left 676, so the box ends at the pointer.
    const double slide = visibleWidth > 0 ? double(boxWidth) * px / visibleWidth : 0.0;
    const int left = int(std::trunc(px - slide + kLeftRulerWidth));
    // Normally 30 pixels below the pointer. If the box would pass the limit it goes above instead:
    // with py 470, height 20 and 512 visible, top is 524, then 524 - 35 - 20 = 469, so the box
    // ends 5 pixels above the pointer at 494.
    int top = kTopRulerHeight + py + 30;
    if (top + boxHeight > visibleHeight)
        top = top - 35 - boxHeight;
    Helper->move(left, top);
    Helper->show();
    // The scroll bars and the status bar were created after the box and would otherwise cover it.
    Helper->raise();
}

// ---------------------------------------------------------------------------------
// Mouse, wheel, scroll bars and keys

QRect TMDIChild::ClipRect(int area) const
{
    // The screen rectangle a press keeps the mouse in, in the pressed image's points.
    const int w = width();
    const int h = ImagesHeight();
    QRect client;
    // A QRect made from two corner points includes both, hence the - 1 in each. At width 792 the
    // label area runs from x 24 to 775, which is 752 pixels.
    switch (area) {
    case kAreaTopRuler: client = QRect(QPoint(kLeftRulerWidth, 0), QPoint(w - 1, kTopRulerHeight - 1)); break;
    case kAreaLeftRuler: client = QRect(QPoint(0, kTopRulerHeight), QPoint(kLeftRulerWidth - 1, h - 1)); break;
    default:
        client = QRect(QPoint(kLeftRulerWidth, kTopRulerHeight),
                       QPoint(w - kScrollBarWidth - 1, h - kScrollBarWidth - 1));
        break;
    }
    const QWidget* image = area == kAreaTopRuler ? TopImage : area == kAreaLeftRuler ? LeftImage : MainImage;
    // Moves the rectangle into the coordinates of the pressed image. The top ruler's image starts
    // at x 22 but its rectangle at 24, so it begins at x 2 within the image.
    return client.translated(-image->pos());
}

void TMDIChild::ImageMouseDown(int area, Qt::MouseButton button, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    // Set before the document is called, so that IsShiftDown answers for this very event while the
    // document handles it.
    m_bShiftDown = modifiers.testFlag(Qt::ShiftModifier);
    m_Etikette.MouseDown(ButtonOf(button), point.x(), point.y(), HorzScrollBar->value(), VertScrollBar->value(), area);
    UpdateImages();
}

void TMDIChild::ImageMouseMove(int area, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    m_bShiftDown = modifiers.testFlag(Qt::ShiftModifier);
    // The document hears that the old area was left before it gets the first move in the new one.
    // Coming from kAreaNone there is nothing to leave.
    if (m_cMouseArea != area) {
        if (m_cMouseArea != kAreaNone)
            m_Etikette.MouseLeaveArea(m_cMouseArea);
        m_cMouseArea = area;
    }
    const int scrollX = HorzScrollBar->value();
    const int scrollY = VertScrollBar->value();
    m_Etikette.MouseMove(point.x(), point.y(), scrollX, scrollY, area);
    if (area == kAreaLabel) {
        // The cursor is looked up at the scrolled position: x 100 in the image with the bar at 300
        // asks for 400.
        const int cursor = m_Etikette.GetCursorAt(TPoint(point.x() + scrollX, point.y() + scrollY));
        // Setting the cursor only on a change spares building a cursor object for each mouse move.
        if (cursor != GetImageCursor())
            SetImageCursor(cursor);
    }
    UpdateImages();
}

void TMDIChild::ImageMouseUp(int area, Qt::MouseButton button, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    m_bShiftDown = modifiers.testFlag(Qt::ShiftModifier);
    m_Etikette.MouseUp(ButtonOf(button), point.x(), point.y(), HorzScrollBar->value(), VertScrollBar->value(), area);
    UpdateImages();
}

void TMDIChild::MainImageDblClick()
{
    m_Etikette.DoubleClick();
    UpdateImages();
}

void TMDIChild::wheelEvent(QWheelEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // One notch is 120; some systems turn a wheel with Shift into a sideways one.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    QScrollBar* bar = shift ? HorzScrollBar : VertScrollBar;
    // The delta is taken as pixels, so a notch of 120 moves the view 120 pixels. A positive delta
    // scrolls back: from 100 it gives -20, clamped to 0.
    const int position = std::clamp(bar->value() - delta, 0, bar->maximum());
    {
        // Without the blocker, valueChanged would run the change handler as well and the document
        // would get the same offset twice.
        const QSignalBlocker blocker(bar);
        bar->setValue(position);
    }
    if (shift)
        m_Etikette.SetScrollX(position);
    else
        m_Etikette.SetScrollY(position);
    // An accepted event goes no further, so the MDI area around the window does not scroll as
    // well.
    event->accept();
    UpdateImages();
    update();
}

void TMDIChild::HorzScrollBarChange(int position)
{
    m_Etikette.SetScrollX(position);
    UpdateImages();
    update();
}

void TMDIChild::VertScrollBarChange(int position)
{
    m_Etikette.SetScrollY(position);
    UpdateImages();
    update();
}

bool TMDIChild::event(QEvent* event)
{
    // Tab and Backtab are keys of the label, not steps of the focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    // The window gets its frame after construction, when the MDI area wraps it, so the watched
    // widgets are looked up again on every change of parent.
    if (event->type() == QEvent::ParentChange)
        WatchAncestors();
    return QWidget::event(event);
}

void TMDIChild::WatchAncestors()
{
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Acts only on a change, so the calls from both event and showEvent do not install the filter
    // anew each time.
    if (frame != m_pWatchedFrame) {
        if (m_pWatchedFrame)
            m_pWatchedFrame->removeEventFilter(this);
        m_pWatchedFrame = frame;
        if (m_pWatchedFrame)
            m_pWatchedFrame->installEventFilter(this);
    }
    QWidget* top = window();
    // Outside a main window the top widget is this window or its frame. The frame is watched
    // already, and the window gets its own events, so neither is watched as top.
    if (top == this || top == frame)
        top = nullptr;
    if (top != m_pWatchedTop) {
        if (m_pWatchedTop)
            m_pWatchedTop->removeEventFilter(this);
        m_pWatchedTop = top;
        if (m_pWatchedTop)
            m_pWatchedTop->installEventFilter(this);
    }
}

bool TMDIChild::CanBeSeen() const
{
    if (!isVisible())
        return false;
    // Qt still calls a minimised window visible, so the window and each widget above it are asked
    // separately.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (w->isMinimized())
            return false;
    return true;
}

bool TMDIChild::PostPaint()
{
    // Ten requests within one handler give one paint: the first posts the call, the others find
    // the flag set.
    if (!m_bPaintPosted) {
        m_bPaintPosted = true;
        QMetaObject::invokeMethod(this, &TMDIChild::PostedPaint, Qt::QueuedConnection);
    }
    return true;
}

void TMDIChild::PostedPaint()
{
    // Cleared before painting, so a request made during the paint posts a new call and is not
    // lost.
    m_bPaintPosted = false;
    PaintWhenSeen();
}

void TMDIChild::PaintWhenSeen()
{
    // Nothing is lost by returning: the changes stay marked, and the next show or restore of the
    // window, its frame or the main window comes back here.
    if (!CanBeSeen())
        return;
    // Bitmaps of their full size once somebody sees the window, painted anew.
    if (CreateWorkBitmaps())
        m_Etikette.RedrawAll();
    else
        m_Etikette.Paint(false);
    UpdateImages();
}

void TMDIChild::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Now in its final place: the main window above it is known.
    WatchAncestors();
    // Only the first show places the window, and only if SetPlacement has not done so; hiding and
    // showing it later leaves it where the user put it.
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        if (!m_bPlacementApplied)
            PlaceAsNewWindow();
    }
    // Comes after the placing, so the bitmaps are made and painted for the window's new size.
    PaintWhenSeen();
}

QSize TMDIChild::NaturalFrameSize() const
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return QSize();
    // The label at its zoom (design pixels, a little room around it), the rulers, the
    // scroll bars and the status bar.
    const double zoom = m_Etikette.GetZoomFactor();
    constexpr int kRoom = 20;
    // Uses the same scale as the scroll range. A label width of 100 at zoom 1 gives 1000 + 20
    // pixels.
    const int labelWidth = int(std::trunc(m_Etikette.GetLabelWidth() * zoom * 10.0)) + kRoom;
    const int labelHeight = int(std::trunc(m_Etikette.GetLabelHeight() * zoom * 10.0)) + kRoom;
    const int statusHeight = StatusBar ? StatusBar->sizeHint().height() : 0;
    // With that label width the client needs 24 + 1020 + 16 = 1060 pixels, more than the designed
    // 792. A smaller label falls back to the designed size.
    QSize client(std::max(kDesignedWidth, kLeftRulerWidth + labelWidth + kScrollBarWidth),
                 std::max(kDesignedHeight, kTopRulerHeight + labelHeight + kScrollBarWidth + statusHeight));
    // Title bar and borders of the frame.
    const QSize decoration = (frame->size() - size()).expandedTo(QSize(0, 0));
    // A label larger than the MDI area is cut to the area's size, and the rest is reached with the
    // scroll bars.
    return (client + decoration).boundedTo(area->viewport()->size());
}

void TMDIChild::PlaceAsNewWindow()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    const QSize want = NaturalFrameSize();
    // Cascaded: one title bar further for every other window, from the top left again
    // when that would leave the area.
    int others = 0;
    // A new window beside a maximised one opens maximised too: the area has already
    // moved the maximised state onto it, or left it on the window it came from.
    bool maximised = frame->isMaximized();
    for (const QMdiSubWindow* w : area->subWindowList())
        if (w != frame && w->isVisible()) {
            ++others;
            maximised = maximised || w->isMaximized();
        }
    const int step = std::max(1, frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame));
    // The number of places before the cascade starts over. With 1200 x 800 of room, a window of
    // 800 x 600 and a step of 30, the smaller gap is 200, so 200 / 30 + 1 = 7. Nine other windows
    // then give 9 % 7 = 2 and an offset of 60.
    const int fit = std::max(1, std::min(room.width() - want.width(), room.height() - want.height()) / step + 1);
    const int offset = (others % fit) * step;
    // The frame must be in its normal state first, or the geometry would not become its normal
    // rectangle.
    frame->setWindowState(Qt::WindowNoState);
    frame->setGeometry(QRect(QPoint(offset, offset), want));
    // Noted before maximising, because NoteNormalGeometry ignores a maximised frame.
    NoteNormalGeometry();
    if (maximised)
        frame->setWindowState(Qt::WindowMaximized);
}

void TMDIChild::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    m_bShiftDown = shift;
    const int key = event->key();
    int character = 0;
    // Ctrl with a letter is computed from the key, so Ctrl+C is 3 whatever text the event carries.
    // Otherwise the first character of the text counts, except 0x7F, the text of Delete, which has
    // its own case below.
    if (event->modifiers().testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        character = key - Qt::Key_A + 1;  // the control characters, Ctrl+A is 1
    else if (!event->text().isEmpty() && event->text()[0].unicode() != 0x7F)
        character = event->text()[0].unicode();

    switch (key) {
    case Qt::Key_Delete:
        if (m_Etikette.CanDelete())
            m_Etikette.DeleteSelection();
        break;
    case Qt::Key_Left: m_Etikette.MoveSelectionByKey(kVkLeft, shift); break;
    case Qt::Key_Up: m_Etikette.MoveSelectionByKey(kVkUp, shift); break;
    case Qt::Key_Right: m_Etikette.MoveSelectionByKey(kVkRight, shift); break;
    case Qt::Key_Down: m_Etikette.MoveSelectionByKey(kVkDown, shift); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Qt reports Shift+Tab as Key_Backtab, so that key counts as Tab with Shift even if the
        // modifier is missing.
        m_Etikette.QuickInputNext(kVkTab, shift || key == Qt::Key_Backtab);
        // Set by hand, so Tab and Backtab both reach FormKeyPress as 9 whatever text the event
        // carries.
        character = kVkTab;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_Etikette.QuickInputNext(kVkReturn, shift);
        character = kVkReturn;
        break;
    case Qt::Key_F2: m_Etikette.BeginEdit(); break;
    default:
        // TypedText is empty for Ctrl combinations, so Ctrl+C goes on to FormKeyPress as 3 even in
        // quick input mode. Outside that mode typed characters go there as well.
        if (const QString typed = TypedText(*event); !typed.isEmpty() && m_Etikette.IsQuickInputMode()) {
            m_Etikette.QuickInputChar(typed);
            character = 0;  // the edit took it (a space does not also switch the tool)
        }
        break;
    }
    UpdateImages();
    // Arrow keys and F2 carry no text and leave 0, so they end here.
    if (character != 0)
        FormKeyPress(character);
}

void TMDIChild::FormKeyPress(int character)
{
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    int area = kAreaNone;
    QPoint point = cursor;
    // The order settles shared edges: the top ruler is 24 pixels high and the label image starts
    // at y 24, so a cursor at exactly y 24 belongs to the ruler. If no image is hit, the area
    // stays kAreaNone and the point stays in window coordinates.
    for (TLabelImage* image : {TopImage, LeftImage, MainImage}) {
        if (ContainsInclusive(image->geometry(), cursor)) {
            area = image->Area();
            point = cursor - image->pos();
            break;
        }
    }
    m_Etikette.KeyPress(character, point.x(), point.y(), HorzScrollBar->value(), VertScrollBar->value(), area);
    UpdateImages();
}

// ---------------------------------------------------------------------------------
// Timer, activation, status

void TMDIChild::TimerTimer()
{
    // A redraw request survives this return and is served by the first tick after the dialogs
    // close or the window can be seen.
    if (m_Etikette.HasOpenDialogs() || !CanBeSeen())
        return;
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    // A pointer that leaves the window need not cause another move over an image, so the timer
    // checks for it. The area is reset afterwards, so the document is told only once.
    if (!ContainsInclusive(client, QCursor::pos()) && m_cMouseArea != kAreaNone) {
        m_Etikette.MouseLeaveArea(m_cMouseArea);
        UpdateImages();
        m_cMouseArea = kAreaNone;
    }
    if (m_bRedrawRequest) {
        m_Etikette.RedrawAll();
        m_bRedrawRequest = false;
    }
    UpdateImages();
}

void TMDIChild::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    } else if (event->type() == QEvent::WindowStateChange) {
        NoteNormalGeometry();
        PaintWhenSeen();  // restored: what was marked meanwhile
    }
}

void TMDIChild::FormActivate()
{
    SetImageCursor(Qt::CrossCursor);
    ShowViewStateInMainWindow();
}

void TMDIChild::ShowViewStateInMainWindow()
{
    TProgramServices* services = Services();
    if (!services)
        return;
    // A negative index means the zoom has no index to select, so it is shown as text instead.
    const int index = m_Etikette.GetZoomIndex();
    if (index >= 0)
        services->SetZoomIndex(index);
    else
        services->SetZoomText(m_Etikette.GetZoomText());
    services->SetToolSyncChecked(m_Etikette.GetSyncMarkPrintable());
    services->SetToolBorderChecked(m_Etikette.GetShowBorder());
    m_Etikette.ShowSelectionInfo(false);
}

bool TMDIChild::IsCurrentWindow() const
{
    const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
    const QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    // currentSubWindow keeps naming the window while the application is inactive, where
    // activeSubWindow would give null.
    return !area || area->currentSubWindow() == frame;
}

void TMDIChild::FormDeactivate() { SetImageCursor(Qt::ArrowCursor); }

void TMDIChild::SetStatus(int icon, const QString& text)
{
    // The same text again (every formula pass of a print run says so) changes nothing:
    // no new picture, no new layout of the status bar.
    if (icon == m_iStatusIcon && text == m_pStatusText->text() && m_bStatusShown)
        return;
    // Before the first call the icon is 0 and the text empty, so a first status with just those
    // values would look unchanged; this flag lets it through once.
    m_bStatusShown = true;
    m_iStatusIcon = icon;
    m_pStatusIcon->setPixmap(icon >= 1 && icon <= 3 ? StatusIcon(icon) : QPixmap());
    m_pStatusText->setText(text);
    StatusBar->update();
}

QString TMDIChild::GetStatusText() const { return m_pStatusText->text(); }

// ---------------------------------------------------------------------------------
// Commands

void TMDIChild::DeselectAll()
{
    m_Etikette.ClearSelectionAndRedraw();
    UpdateImages();
}

void TMDIChild::SetSyncMarkPrintable(bool printable)
{
    // The undo step is taken before the change, so that it holds the old setting.
    m_Etikette.PushUndo();
    m_Etikette.SetSyncMarkPrintable(printable);
    m_Etikette.SyncMarkChanged();
    UpdateImages();
}

void TMDIChild::SetShowBorder(bool show)
{
    m_Etikette.PushUndo();
    m_Etikette.SetShowBorder(show);
    UpdateImages();
}

void TMDIChild::ZoomFit()
{
    m_Etikette.ZoomFit();
    UpdateImages();
}

void TMDIChild::SetZoomFactor(double factor)
{
    m_Etikette.SetZoomFactor(factor);
    UpdateImages();
}

void TMDIChild::ZoomChanged()
{
    // The scroll range grows with the zoom: 9990 pixels at zoom 1 are 19980 at zoom 2.
    UpdateScrollBars();
    // Every pixel of the view, the images with it, shows the new zoom, not only what
    // the paint reports.
    update();
}

void TMDIChild::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Needed because the window is marked as painting all its pixels itself, so Qt clears nothing
    // beforehand. The child widgets draw over it.
    painter.fillRect(event->rect(), Qt::white);
}

// ---------------------------------------------------------------------------------
// TDocumentWindow

QString TMDIChild::GetCaption() const { return windowTitle(); }

void TMDIChild::SetCaption(const QString& caption) { setWindowTitle(caption); }

int TMDIChild::GetImageWidth() const { return MainImage->width(); }

int TMDIChild::GetImageHeight() const { return MainImage->height(); }

void TMDIChild::SetImageCursor(int cursor)
{
    m_iImageCursor = cursor;
    // Numbers below kFirstToolCursor are Qt cursor shapes and are cast directly; from there on
    // they name the program's own tool cursors.
    MainImage->setCursor(cursor < TProgramServices::kFirstToolCursor ? QCursor(Qt::CursorShape(cursor))
                                                                      : ToolCursor(cursor));
}

QWidget* TMDIChild::Frame() const
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame;
    // The cast lets const methods such as GetPlacement share this lookup with SetPlacement, which
    // changes the frame.
    return const_cast<TMDIChild*>(this);
}

void TMDIChild::NoteNormalGeometry()
{
    const QWidget* frame = Frame();
    // A minimised, maximised or full screen frame leaves m_NormalRect as it was, so it keeps the
    // rectangle to which the window would be restored.
    if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_NormalRect = frame->geometry();
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event)
{
    // When the frame is moved, this window keeps its position within it and gets no move event of
    // its own, so the frame's events are needed here.
    if (watched == m_pWatchedFrame &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        NoteNormalGeometry();
    // Shown or restored: what was marked meanwhile is painted now.
    if ((watched == m_pWatchedFrame || watched == m_pWatchedTop) &&
        (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))
        PaintWhenSeen();
    // The base class returns false, so the watched widgets still handle their events themselves.
    return QWidget::eventFilter(watched, event);
}

TWindowPlacement TMDIChild::GetPlacement() const
{
    const Qt::WindowStates state = Frame()->windowState();
    TWindowPlacement p;
    // Minimised is tested first: a window that was maximised and then minimised can carry both
    // flags and is stored as 1.
    p.state = state.testFlag(Qt::WindowMinimized) ? 1 : state.testFlag(Qt::WindowMaximized) ? 2 : 0;
    p.left = m_NormalRect.x();
    p.top = m_NormalRect.y();
    p.width = m_NormalRect.width();
    p.height = m_NormalRect.height();
    return p;
}

void TMDIChild::SetPlacement(const TWindowPlacement& placement)
{
    // Keeps the first showEvent from replacing this placement with the cascaded one.
    m_bPlacementApplied = true;
    QWidget* frame = Frame();
    frame->setWindowState(Qt::WindowNoState);
    // A stored rectangle without width or height (a minimised or maximised window
    // saved without one) keeps the present normal rectangle.
    if (placement.width > 0 && placement.height > 0)
        frame->setGeometry(placement.left, placement.top, placement.width, placement.height);
    // The normal rectangle is noted while the frame is still normal. State 2 with 800 x 600 at
    // (50, 60) is first applied and noted, then maximised, so GetPlacement can return the same
    // values.
    NoteNormalGeometry();
    if (placement.state == 1)
        frame->setWindowState(Qt::WindowMinimized);
    else if (placement.state == 2)
        frame->setWindowState(Qt::WindowMaximized);
}
