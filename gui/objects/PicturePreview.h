#pragma once
// The preview of the image dialog: a picture drawn at a zoom in percent, nearest pixel,
// centred in the widget. The widget asks for at least the zoomed picture's size, so a
// scroll area around it (resizing its widget) scrolls a picture larger than its view.
// Only the part being painted is scaled: no zoomed copy of the whole picture is made,
// and the picture itself is shared with the caller, not copied.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

class TPicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit TPicturePreview(QWidget* parent = nullptr);

    // Shows picture; a null picture shows nothing.
    void SetPicture(const QImage& picture);
    const QImage& GetPicture() const { return m_Picture; }
    // Zoom in percent (at least 1).
    void SetZoom(int percent);
    int GetZoom() const { return m_iZoom; }

    // The picture's size at the zoom: each side rounded, at least 1 for a picture;
    // empty without one.
    QSize ZoomedSize() const;
    // Where the zoomed picture stands in the widget (centred; at the top left when
    // the widget is smaller).
    QRect PictureRect() const;

    // The part (in the zoomed picture's pixels) of picture at the zoomed size zoomed,
    // each pixel taken from the nearest source pixel, as a 32-bit picture of the
    // part's size. Empty for an empty part or picture.
    static QImage RenderPart(const QImage& picture, const QSize& zoomed, const QRect& part);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SizeChanged();

    QImage m_Picture;
    int m_iZoom = 100;
};
