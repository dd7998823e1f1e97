/*
 * Paints the pairs into an image kept as a member and gives the label a pixmap made from it, so
 * QLabel does the showing. Clearing and drawing both begin with a full fill and a reset of the
 * positions, so nothing of an earlier selection remains. Image, positions and values are set
 * together and describe the same call.
 */
#include "app/PropertiesBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kPairGap = 15;
constexpr int kMinWidth = 60;
constexpr int kValueTop = 11;

}  // namespace

TPropertiesBar::TPropertiesBar(QWidget* parent) : QLabel(parent), m_image(kWidth, kHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("imgData"));
    // The picture keeps its size; a narrow window shows its left part.
    setFixedHeight(kHeight);
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kWidth);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Gives the label a full-size blank picture before there is a selection to show.
    ClearPropertyInfo();
}

QSize TPropertiesBar::sizeHint() const { return QSize(kWidth, kHeight); }

QSize TPropertiesBar::minimumSizeHint() const { return QSize(kMinWidth, kHeight); }

QColor TPropertiesBar::BackgroundColor() const { return palette().color(QPalette::Window); }

QFont TPropertiesBar::PairFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(7);
    return font;
}

void TPropertiesBar::ClearPropertyInfo()
{
    m_image.fill(BackgroundColor());
    m_positions.fill(-1);
    m_values.fill(QString());
    setPixmap(QPixmap::fromImage(m_image));
}

void TPropertiesBar::ShowPropertyInfo(const std::array<QString, 4>& captions, const std::array<QString, 4>& values)
{
    m_image.fill(BackgroundColor());
    m_positions.fill(-1);
    m_values = values;
    QPainter painter(&m_image);
    const QFont font = PairFont();
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // Measured for the image, not the screen, so the widths fit the text as it is drawn there.
    const QFontMetrics metrics(font, &m_image);
    int start = 0;
    int width = 0;  // of the previous pair; a left-out pair counts as start 0, width 0
    for (std::size_t k = 0; k < 4; ++k) {
        // If pair 0 starts at 0 and its wider text takes 40 pixels, pair 1 starts at 0 + 40 + 15 =
        // 55. After a pair left out, the next starts at 0 + 0 + 15 = 15.
        const int x = k == 0 ? 0 : start + width + kPairGap;
        if (captions[k].isEmpty() && values[k].isEmpty()) {
            start = 0;
            width = 0;
            continue;
        }
        // The text's top stands at the pair's y.
        painter.drawText(x, metrics.ascent(), captions[k]);
        painter.drawText(x, kValueTop + metrics.ascent(), values[k]);
        m_positions[k] = x;
        start = x;
        width = std::max(metrics.horizontalAdvance(captions[k]), metrics.horizontalAdvance(values[k]));
    }
    painter.end();
    setPixmap(QPixmap::fromImage(m_image));
}
