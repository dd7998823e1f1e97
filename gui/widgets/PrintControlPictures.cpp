// The pictures of the print controls, drawn by the program itself on first use: the
// eight print directions and the lighter and darker darkness pictures.

#include "gui/widgets/PrintControls.h"

#include <QImage>
#include <QPainter>

#include <map>

namespace {

constexpr int kDarknessPictureSize = 20;

const QColor kFrame(160, 160, 160);
const QColor kPrinterBody(90, 90, 90);
const QColor kPrinterSlot(40, 40, 40);
const QColor kInk(0, 0, 0);
const QColor kFeedArrow(0, 90, 170);

// The label's content in its own coordinates, centred on the origin and upright (head
// at the top): a big "F", which shows both turning and mirroring, two text lines and a
// base line.
void DrawLabelContent(QPainter& p)
{
    p.fillRect(QRect(-16, -18, 6, 30), kInk);
    p.fillRect(QRect(-16, -18, 22, 6), kInk);
    p.fillRect(QRect(-16, -6, 16, 5), kInk);
    p.fillRect(QRect(4, 2, 12, 3), kInk);
    p.fillRect(QRect(4, 8, 12, 3), kInk);
    p.fillRect(QRect(-16, 15, 32, 3), kInk);
}

// The printer at the bottom, the label leaving it upward through its slot with the edge
// the orientation names ahead, and an arrow showing the feed.
QImage DrawDirectionPicture(int orientation, bool mirrored)
{
    const int s = kDirectionPictureSize;
    QImage image(s, s, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(kFrame);
    p.drawRect(0, 0, s - 1, s - 1);
    p.fillRect(QRect(8, 68, 80, 22), kPrinterBody);

    const QRect label(22, 10, 52, 58);
    p.fillRect(label, Qt::white);
    p.setPen(kInk);
    p.drawRect(label.adjusted(0, 0, -1, 0));
    p.fillRect(QRect(16, 66, 64, 4), kPrinterSlot);

    // The edge ahead is the picture's top: head first shows the content upright.
    qreal angle = 0;
    switch (orientation) {
    case 1: angle = 180; break;  // foot first
    case 2: angle = -90; break;  // right edge first
    case 4: angle = 90; break;   // left edge first
    default: break;              // head first
    }
    p.save();
    p.translate(label.center().x() + 1, 38);
    p.rotate(angle);
    if (mirrored)
        p.scale(-1, 1);
    DrawLabelContent(p);
    p.restore();

    p.setPen(QPen(kFeedArrow, 3));
    p.drawLine(84, 60, 84, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(kFeedArrow);
    const QPoint head[] = {QPoint(84, 10), QPoint(78, 20), QPoint(90, 20)};
    p.drawPolygon(head, 3);
    return image;
}

// A small print sample: light grey for lighter, nearly black for darker.
QImage DrawDarknessPicture(bool darker)
{
    const int s = kDarknessPictureSize;
    QImage image(s, s, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(2, 2, s - 4, s - 4), darker ? QColor(40, 40, 40) : QColor(205, 205, 205));
    p.setPen(kInk);
    p.drawRect(2, 2, s - 5, s - 5);
    return image;
}

// Pictures are kept as images: a pixmap may not outlive the application object.
const QImage& CachedPicture(int key, QImage (*draw)(int))
{
    static std::map<int, QImage> pictures;
    auto it = pictures.find(key);
    if (it == pictures.end())
        it = pictures.emplace(key, draw(key)).first;
    return it->second;
}

}  // namespace

QPixmap LoadDirectionPicture(int number)
{
    if (number < kDirectionPictureFootFirst || number > kDirectionPictureRightEdgeFirst + 1)
        return QPixmap();
    return QPixmap::fromImage(CachedPicture(number, [](int n) {
        const int pair = (n - kDirectionPictureFootFirst) / 2;  // foot, head, left edge, right edge
        const int orientations[] = {1, 3, 4, 2};
        return DrawDirectionPicture(orientations[pair], (n - kDirectionPictureFootFirst) % 2 == 1);
    }));
}

QPixmap LoadDarknessPicture(bool darker)
{
    return QPixmap::fromImage(CachedPicture(darker ? 1 : 0, [](int dark) { return DrawDarknessPicture(dark != 0); }));
}
