/*
 * Wraps a picture file in an icon engine that puts off loading until something needs its pixels or
 * sizes. Such a request goes through Icon(), which makes the real icon once and then serves the
 * later calls with it. The key and the null test are answered without loading.
 */
#include "gui/widgets/DeferredIcon.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace {

// The real icon behind it is made at the first request that needs its picture; copies
// share it.
class TDeferredIconEngine : public QIconEngine {
public:
    explicit TDeferredIconEngine(const QString& fileName)
        : m_fileName(fileName), m_icon(std::make_shared<std::unique_ptr<QIcon>>())
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }

    QString key() const override { return QStringLiteral("TDeferredIconEngine"); }

    // QIcon clones its engine when it detaches from a shared copy; the new engine copies the file
    // name and the shared pointer, not the picture.
    QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

    // Known without reading the picture: the file exists (checked when made).
    bool isNull() override { return false; }

    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::ScaledPixmapHook) {
            // A request for 64 by 64 device pixels at scale 2 is passed on as 32 by 32 with ratio
            // 2; passing on 64 would apply the scale twice.
            auto* arg = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
            // arg->size is in device pixels; the real icon scales it back itself.
            arg->pixmap = Icon().pixmap(arg->size / arg->scale, arg->scale, arg->mode, arg->state);
            return;
        }
        // Gives the same answer as isNull() to a caller that asks through the hook.
        if (id == QIconEngine::IsNullHook) {
            *static_cast<bool*>(data) = false;
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

private:
    TDeferredIconEngine(const TDeferredIconEngine& other) = default;

    QIcon& Icon()
    {
        if (!*m_icon)
            *m_icon = std::make_unique<QIcon>(m_fileName);
        return **m_icon;
    }

    QString m_fileName;
    // Two levels are needed: the shared outer pointer exists from the start and its inner slot
    // stays empty until the first load. Copies made before that load still see the icon, whichever
    // of them fills the slot.
    std::shared_ptr<std::unique_ptr<QIcon>> m_icon;
};

}  // namespace

QIcon DeferredIcon(const QString& fileName)
{
    // Only the existence is tested here, which lets the engine answer that it is not null without
    // opening the file.
    if (!QFile::exists(fileName))
        return QIcon();
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new TDeferredIconEngine(fileName));
}
