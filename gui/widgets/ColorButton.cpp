/*
 * Shows a colour as a painted icon on a push button and opens a colour dialog on a click. The
 * dialog goes through a replaceable runner kept in one static slot, with Qt's dialog used while
 * the slot is empty. A chosen colour is stored, painted and then signalled, while a resize only
 * paints the sample again.
 */
#include "gui/widgets/ColorButton.h"

#include "gui/widgets/DialogSupport.h"

#include <QColorDialog>
#include <QPainter>

#include <utility>

namespace {

TColorDialogRunner& InstalledRunner()
{
    static TColorDialogRunner runner;
    return runner;
}

bool RunQtColorDialog(QColor& color, QWidget* parent)
{
    QColorDialog dialog(color, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != 1)
        return false;
    color = dialog.currentColor();
    return true;
}

}  // namespace

QImage PaintColorButton(QSize buttonSize, TColor color)
{
    // Divided before it is multiplied: a button of 100 by 25 gives 33 * 2 = 66 by 12. A width
    // below 3 or a height below 2 gives 0 and so no image.
    const int width = buttonSize.width() / 3 * 2;
    const int height = buttonSize.height() / 2;
    if (width <= 0 || height <= 0)
        return QImage();
    QImage sample(width, height, QImage::Format_RGB32);
    sample.fill(ToQColor(clGray));
    QPainter p(&sample);
    const QRect all(0, 0, width, height);
    // A sample of 66 by 12 keeps a grey rim and a black rim of 1 pixel each, which leaves 62 by 8
    // for the colour.
    p.fillRect(all.adjusted(1, 1, -1, -1), ToQColor(clBlack));
    p.fillRect(all.adjusted(2, 2, -2, -2), ToQColor(color));
    return sample;
}

TColorDialogRunner SetColorDialogRunner(TColorDialogRunner runner)
{
    return std::exchange(InstalledRunner(), std::move(runner));
}

bool RunColorDialog(TColor& color, QWidget* parent)
{
    QColor chosen = ToQColor(color);
    // A copy, so a runner that installs another one while it runs does not replace the function
    // being executed.
    const TColorDialogRunner runner = InstalledRunner();
    if (!(runner ? runner(chosen, parent) : RunQtColorDialog(chosen, parent)))
        return false;
    color = FromQColor(chosen);
    return true;
}

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TColorButton::ChooseColor);
    UpdateSample();
}

void TColorButton::SetColor(TColor color)
{
    m_color = color;
    UpdateSample();
}

void TColorButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    UpdateSample();
}

void TColorButton::ChooseColor()
{
    TColor color = m_color;
    if (!RunColorDialog(color, this))
        return;
    SetColor(color);
    emit colorChanged(color);
}

void TColorButton::UpdateSample()
{
    const QImage sample = PaintColorButton(size(), m_color);
    setIcon(sample.isNull() ? QIcon() : QIcon(QPixmap::fromImage(sample)));
    // Without this the button would shrink a larger sample to the default icon size of the style.
    setIconSize(sample.size());
}
