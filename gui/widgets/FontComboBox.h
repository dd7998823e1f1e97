#pragma once
// The font combo boxes of the font bar and the text and options dialogs: filled with the
// printer font placeholders and the screen fonts in a fixed order, and owner-drawn with
// a fixed item height, a placeholder as its picture, a screen font as its name written
// in its own face.

#include "platform/Types.h"

#include <QComboBox>
#include <QStyledItemDelegate>

class QPainter;
class TBitmap;
class TScreenFonts;

// Owner-draw state of one item.
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 0x0001,
    odFocused = 0x0010,
    odComboBoxEdit = 0x1000,  // the closed box's own face, not a list row
};
using TOwnerDrawState = unsigned;

// Replaces the items of the box by the font list (BuildFontList) of the screen's fonts.
void FillFontComboBox(QComboBox* box, const TScreenFonts* screen);

// The index of a stored font name in a filled font list. A name the list lacks (a
// screen font not installed here, a printer-font kit the settings do not mark as
// installed) is inserted once as an extra entry, so that selecting it keeps the font:
// a placeholder before the screen fonts, any other name after them. -1 for the empty
// name.
int FindOrAddFontEntry(QComboBox* box, const QString& name);

// The width an item of the font list takes: a printer font's picture, or the name in
// its own font at the list's item height.
int FontComboItemWidth(const QComboBox* box, int index);

// Draws item index of the box into rect of canvas: the background in the item's colour
// (highlight when selected), then the picture of a placeholder (cut to the rectangle,
// 1 pixel from the left, centred vertically; inverted onto the highlight when selected;
// grey when the box is disabled) or the screen font's name in that font, with a cell as
// high as the box's item height.
void DrawFontComboItem(QComboBox* box, QPainter* canvas, int index, const TRect& rect, TOwnerDrawState state);

// The picture of printer font id (number - 550) for numbers 550..568: a one-bit strip,
// 14 pixels high and 137..410 wide, showing the font's display name and a few sample
// characters in the screen font that stands in for it. False for any other number.
bool LoadFontComboPicture(int number, TBitmap& bitmap);

// A font combo box: fixed list, every row itemHeight pixels high and drawn by
// DrawFontComboItem, the closed face too.
class TFontComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFontComboBox(int itemHeight, QWidget* parent = nullptr);
    int ItemHeight() const { return m_itemHeight; }

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_itemHeight;
};

// The row drawing of a font combo box's list (installed by TFontComboBox).
class TFontComboItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TFontComboItemDelegate(QComboBox* box, int itemHeight);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QComboBox* m_box;
    int m_itemHeight;
};
