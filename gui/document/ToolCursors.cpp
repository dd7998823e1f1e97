#include "gui/document/ToolCursors.h"

#include "core/Services.h"

#include <QPixmap>

#include <array>
#include <optional>

// The pictures live in a static library: registered on first use. Outside any
// namespace, as the registration's declaration must be.
static void RegisterCursorPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(cursors);
        return true;
    }();
    (void)registered;
}

namespace {

constexpr int kToolCount = 8;

// Tools 1..8 in tool order.
constexpr std::array<const char*, kToolCount> kCursorFiles{
    "text", "serial", "barcode", "image", "rect", "circle", "roundrect", "line"};

std::array<std::optional<QCursor>, kToolCount>& Cache()
{
    static std::array<std::optional<QCursor>, kToolCount> cursors;
    return cursors;
}

const QCursor& Load(int tool)
{
    std::optional<QCursor>& slot = Cache()[std::size_t(tool - 1)];
    if (!slot) {
        RegisterCursorPictures();
        const QPixmap picture(QStringLiteral(":/cursors/") + QString::fromLatin1(kCursorFiles[std::size_t(tool - 1)]) +
                              QStringLiteral(".svg"));
        // Without the picture (no SVG reader) the plain cross still shows the hot spot.
        slot = picture.isNull() ? QCursor(Qt::CrossCursor)
                                : QCursor(picture, kToolCursorHotSpot.x(), kToolCursorHotSpot.y());
    }
    return *slot;
}

}  // namespace

bool IsToolCursorId(int id)
{
    const int tool = id - TProgramServices::kFirstToolCursor;
    return tool >= 1 && tool <= kToolCount;
}

QCursor ToolCursor(int id)
{
    if (!IsToolCursorId(id))
        return QCursor(Qt::CrossCursor);
    return Load(id - TProgramServices::kFirstToolCursor);
}

void PreloadToolCursors()
{
    for (int tool = 1; tool <= kToolCount; ++tool)
        Load(tool);
}
