/*
 * Fills a combo box with printer font placeholders and screen fonts, and paints both its closed
 * face and the rows of its list. The rows reach the shared drawing routine through the item
 * delegate, the closed face through the paint event. A placeholder appears as a small picture, a
 * screen font as its name in its own face. Pictures and measured widths stay in static maps that
 * the boxes share, so this code belongs on the GUI thread.
 */
#include "gui/widgets/FontComboBox.h"

#include "core/FontStyles.h"
#include "gui/widgets/WidgetHelpers.h"
#include "model/GraphText.h"
#include "model/ZebraFonts.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <map>

namespace {

constexpr int kFirstPicture = 550;
constexpr int kPictureHeight = 14;
constexpr int kPictureMinWidth = 137;
constexpr int kPictureMaxWidth = 410;
constexpr int kPictureTextHeight = 12;  // cell height of the picture's text

// The order matters: the font is set before the text is measured, the measured width gives the
// bitmap its size, and only then are the background and the text drawn.
void MakePicture(int id, TBitmap& picture)
{
    // Set in the screen font that shows the printer font in the design view.
    const QString placeholder = ZebraFontTypeToName(TZebraFontType(id));
    QString screenFont;
    bool bold = false, italic = false;
    TZebraFontType font = zfNoPrinterFont;
    TGraphText::GetScreenFont(placeholder, screenFont, bold, italic, font);
    const bool cyrillic = id == zfCyrillicUN || id == zfCyrillicCGT;
    const QString sample = cyrillic ? QStringLiteral("\u0410\u0430\u0411\u0431\u0416\u0436 0123")
                                    : QStringLiteral("AaBbCc 0123");
    const QString text = ZebraFontDisplayName(placeholder) + QStringLiteral("   ") + sample;

    picture.SetPixelFormat(pf1bit);
    TCanvas* canvas = picture.Canvas();
    canvas->Font.Name = screenFont;
    canvas->Font.Style = MakeFontStyles(bold, italic);
    canvas->Font.Height = kPictureTextHeight;
    canvas->Font.Color = clBlack;
    canvas->Brush.Color = clWhite;
    canvas->Brush.Style = bsSolid;
    // Three pixels stay free on each side. A text 200 pixels wide gives a picture of 206, one of
    // 100 is widened to 137, and one of 450 is held at 410, which cuts off its end.
    const int width = std::clamp(canvas->TextWidth(text) + 6, kPictureMinWidth, kPictureMaxWidth);
    picture.SetSize(width, kPictureHeight);
    canvas->FillRect(TRect(0, 0, width, kPictureHeight));
    canvas->TextOut(3, (kPictureHeight - kPictureTextHeight) / 2, text);
}

TColor PaletteColor(const QComboBox* box, QPalette::ColorRole role)
{
    // The Active group keeps the colours the same in a background window; a disabled item is
    // greyed by DrawFontComboItem itself.
    return FromQColor(box->palette().color(QPalette::Active, role));
}

}  // namespace

void FillFontComboBox(QComboBox* box, const TScreenFonts* screen)
{
    if (!box)
        return;
    const QStringList screenFonts = screen ? screen->Fonts() : ScreenFonts()->Fonts();
    // Clearing also drops the selection and the entries FindOrAddFontEntry inserted, so a caller
    // has to look its font up again afterwards.
    box->clear();
    box->addItems(BuildFontList(screenFonts));
}

int FontComboItemWidth(const QComboBox* box, int index)
{
    const QString text = box->itemText(index);
    const auto* fontBox = qobject_cast<const TFontComboBox*>(box);
    const int height = fontBox ? fontBox->ItemHeight() : box->fontMetrics().height();
    // Measured once per name and height: loading a font to measure it is slow.
    static std::map<std::pair<QString, int>, int> widths;
    // The height is part of the key because boxes of different item heights share the map.
    const auto key = std::make_pair(text, height);
    auto it = widths.find(key);
    if (it == widths.end()) {
        int width = 0;
        TBitmap picture;
        if (IsZebraFontName(text)) {
            if (LoadFontComboPicture(kFirstPicture + int(ZebraFontNameToType(text)), picture))
                width = picture.Width();
        } else {
            QFont font(text);
            font.setPixelSize(height);
            width = QFontMetrics(font).horizontalAdvance(text);
        }
        // The 2 extra pixels are the left margin at which DrawFontComboItem starts and one more on
        // the right: a picture 137 wide asks for 139. A picture that cannot be loaded leaves just
        // the 2.
        it = widths.emplace(key, width + 2).first;
    }
    return it->second;
}

int FindOrAddFontEntry(QComboBox* box, const QString& name)
{
    if (!box || name.isEmpty())
        return -1;
    int index = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        return index;
    const int count = box->count();
    int firstScreenFont = count;
    int lastScreenFont = -1;
    for (int i = 0; i < count; ++i) {
        if (!IsZebraFontName(box->itemText(i))) {
            firstScreenFont = std::min(firstScreenFont, i);
            lastScreenFont = i;
        }
    }
    // With placeholders at 0 to 18 and screen fonts at 19 to 40, a missing placeholder goes in at
    // 19 and a missing screen font at 41. In a list without screen fonts both go in 8 places
    // before the end, or at 0 if the list is shorter than that.
    if (IsZebraFontName(name))
        index = firstScreenFont < count ? firstScreenFont : std::max(0, count - 8);
    else
        index = lastScreenFont >= 0 ? lastScreenFont + 1 : std::max(0, count - 8);
    // Entries from this index on move by one, so row numbers a caller took earlier may no longer
    // fit.
    box->insertItem(index, name);
    return index;
}

bool LoadFontComboPicture(int number, TBitmap& bitmap)
{
    const int id = number - kFirstPicture;
    if (id < int(zfFont0) || id > int(zfCyrillicCGT))
        return false;
    // Drawn once per run: the screen fonts do not change while the program runs.
    static std::map<int, TBitmap> pictures;
    auto it = pictures.find(number);
    if (it == pictures.end()) {
        TBitmap picture;
        MakePicture(id, picture);
        it = pictures.emplace(number, picture).first;
    }
    // The cached picture goes out through Assign and not by reference, since DrawFontComboItem
    // changes the depth and the ink of what it receives.
    bitmap.Assign(it->second);
    return true;
}

void DrawFontComboItem(QComboBox* box, QPainter* canvas, int index, const TRect& rect, TOwnerDrawState state)
{
    if (!box || !canvas || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const bool selected = (state & odSelected) != 0;
    const bool disabled = !box->isEnabled();

    // The row is composed in a work bitmap with the canvas's raster operations, then
    // put on the widget at once.
    TBitmap row(rect.Width(), rect.Height(), pf24bit);
    TCanvas* c = row.Canvas();
    c->Brush.Color = PaletteColor(box, selected ? QPalette::Highlight : QPalette::Base);
    c->Brush.Style = bsSolid;
    c->FillRect(TRect(0, 0, rect.Width(), rect.Height()));

    const QString text = box->itemText(index);
    if (IsZebraFontName(text)) {
        TBitmap picture;
        if (LoadFontComboPicture(kFirstPicture + int(ZebraFontNameToType(text)), picture)) {
            // One bit per pixel has no room for grey ink next to black and white, so the depth is
            // raised before any recolouring.
            picture.SetPixelFormat(pf24bit);
            const int w = std::min(picture.Width(), rect.Width());
            const int h = std::min(picture.Height(), rect.Height());
            const TRect part(0, 0, w, h);
            if (disabled) {
                // BrushCopy needs a separate source because the picture is its target: the copy's
                // black pixels arrive in the grey of the brush, the others unchanged.
                TBitmap copy(w, h, pf24bit);
                copy.Canvas()->CopyRect(part, picture.Canvas(), part);
                TCanvas* pc = picture.Canvas();
                pc->Brush.Color = clGray;
                pc->BrushCopy(part, &copy, part, clBlack);
            }
            const TCopyMode oldMode = c->CopyMode;
            // Selected: the inverted picture ORed onto the highlight, so the ink shows
            // in white and the paper lets the highlight through.
            c->CopyMode = selected ? cmMergePaint : SRCCOPY;
            const int x = 1;
            // A row 20 high puts the 14 high picture at y = 3. In a row 10 high, h is 10 and y is
            // 0, so the picture loses its lower lines.
            const int y = (rect.Height() - h) / 2;
            c->CopyRect(TRect(x, y, x + w, y + h), picture.Canvas(), part);
            c->CopyMode = oldMode;
        }
    } else {
        const auto* fontBox = qobject_cast<const TFontComboBox*>(box);
        c->Font.Name = text;
        c->Font.Style = 0;
        c->Font.Height = fontBox ? fontBox->ItemHeight() : rect.Height();
        c->Font.Color = disabled ? clGray : PaletteColor(box, selected ? QPalette::HighlightedText : QPalette::Text);
        c->TextOut(1, 0, text);
    }
    canvas->drawImage(QPoint(rect.left, rect.top), row.Image());
}

// -------------------------------------------------------------------------------------

TFontComboBox::TFontComboBox(int itemHeight, QWidget* parent) : QComboBox(parent), m_itemHeight(itemHeight)
{
    setEditable(false);
    // The rows take their height from the delegate and the text its cell height from ItemHeight(),
    // so both have to get the same value.
    setItemDelegate(new TFontComboItemDelegate(this, itemHeight));
}

void TFontComboBox::showPopup()
{
    // The open list shows its longest name whole. Measured only when it opens: each
    // name is measured in its own font, and loading every font at start-up is slow.
    FitComboListToItems(this);
    QComboBox::showPopup();
}

void TFontComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon removed, the style paints the frame and the arrow, and the item itself is
    // left to DrawFontComboItem.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state = odComboBoxEdit;
    // DrawFontComboItem paints the highlight for odSelected, which is how the closed box shows its
    // focus.
    if (hasFocus())
        state |= odSelected | odFocused;
    DrawFontComboItem(this, &painter, currentIndex(), TRect::FromQRect(field), state);
}

TFontComboItemDelegate::TFontComboItemDelegate(QComboBox* box, int itemHeight)
    : QStyledItemDelegate(box), m_box(box), m_itemHeight(itemHeight)
{
}

void TFontComboItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    TOwnerDrawState state = 0;
    if (option.state & QStyle::State_Selected)
        state |= odSelected;
    if (option.state & QStyle::State_HasFocus)
        state |= odFocused;
    DrawFontComboItem(m_box, painter, index.row(), TRect::FromQRect(option.rect), state);
}

QSize TFontComboItemDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const
{
    return QSize(FontComboItemWidth(m_box, index.row()), m_itemHeight);
}
