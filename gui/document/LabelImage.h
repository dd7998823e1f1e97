#pragma once
// One image of the label window: shows a bitmap at its top left (white where the
// widget is larger) and, for the two rulers and the label area, passes its mouse
// events to the window with its area number. A press keeps the mouse (Qt's implicit
// grab) and the points passed until the release stay inside the pressed image.

#include <QWidget>

class TBitmap;
class TMDIChild;

class TLabelImage : public QWidget {
public:
    // Without a window the image only shows its bitmap and lets the mouse through.
    TLabelImage(TMDIChild* window, int area, const QString& name, QWidget* parent);

    // The bitmap shown (not owned; null shows white).
    void SetBitmap(const TBitmap* bitmap);
    const TBitmap* Bitmap() const { return m_pBitmap; }
    int Area() const { return m_iArea; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The event's point, kept inside the image's clip rectangle while a button is held.
    QPoint PointOf(const QMouseEvent* event) const;

    TMDIChild* m_pWindow;
    int m_iArea;
    const TBitmap* m_pBitmap = nullptr;
};
