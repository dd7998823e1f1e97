#pragma once
// A picture that reports clicks: clicked() on every release of the left button inside
// it, doubleClicked() on a double click (which follows the click of its first press),
// so a handler bound to both steps twice on a double click. A disabled picture reports
// nothing.

#include <QLabel>

class TClickablePicture : public QLabel {
    Q_OBJECT
public:
    explicit TClickablePicture(QWidget* parent = nullptr);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_bPressed = false;
};
