/*
 * Draws and styles small widgets for text settings: an alignment icon painted at run time, a
 * checkable button that carries such an icon, and palette changes that signal the state of a check
 * box and a combo box. The functions keep no state, so a caller must call the palette functions
 * again after each change of the state they show.
 */
#include "gui/objects/TextFontControls.h"

#include "model/GraphText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int kButtonPicture = 20;

}  // namespace

QIcon TextAlignmentPicture(int alignment)
{
    QPixmap picture(kButtonPicture, kButtonPicture);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2));
    const int lengths[4] = {16, 10, 14, 8};
    for (int i = 0; i < 4; ++i) {
        const int y = 4 + i * 4;
        const int length = lengths[i];
        // Left is the default for any other value. The 10-pixel line runs from 2 to 12 when left,
        // 5 to 15 when centred, 8 to 18 when right.
        int x = 2;
        if (alignment == kTextAlignCenter)
            x = (kButtonPicture - length) / 2;
        else if (alignment == kTextAlignRight)
            x = kButtonPicture - 2 - length;
        painter.drawLine(x, y, x + length, y);
    }
    return QIcon(picture);
}

QToolButton* MakePictureButton(QWidget* parent, const QString& name, const QString& caption, const QIcon& picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setIcon(picture);
    button->setIconSize(QSize(kButtonPicture, kButtonPicture));
    button->setText(caption);
    button->setToolTip(caption);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

void ColourFixedRatioCaption(QCheckBox* box)
{
    // Asks the application's palette, since the box's own may still hold the red set by an earlier
    // call.
    const QColor colour = box->checkState() == Qt::Checked
                              ? QApplication::palette(box).color(QPalette::WindowText)
                              : QColor(255, 0, 0);
    QPalette palette = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
    }
    box->setPalette(palette);
}

void EnableStyleList(QComboBox* list, bool enable)
{
    list->setEnabled(enable);
    if (enable) {
        // An empty palette drops the override below, so the inherited colours return.
        list->setPalette(QPalette());
        return;
    }
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    list->setPalette(palette);
}
