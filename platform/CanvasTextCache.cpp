#include "platform/CanvasTextCache.h"

#include <QCache>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>

#include <atomic>

namespace tvcanvas {

namespace {

// Fonts added or removed change what a family name gives: every thread's cache starts
// anew when the generation moves on.
std::atomic<unsigned> g_fontGeneration{0};
std::atomic<bool> g_watching{false};

unsigned FontGeneration()
{
    if (!g_watching.load(std::memory_order_acquire)) {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
            app && !g_watching.exchange(true)) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { ++g_fontGeneration; },
                             Qt::DirectConnection);
        }
    }
    return g_fontGeneration.load(std::memory_order_acquire);
}

// A font, or a text in a font, as the caches look it up: the names are shared, not
// copied, so a look-up costs a hash and no allocation.
struct Key {
    QString name;
    QString text;
    int height = 0;
    TFontStyles style = 0;
    int orientation = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.name, k.text, k.height, k.style, k.orientation);
}

Key FontKey(const TFont& font) { return Key{font.Name, QString(), font.Height, font.Style, 0}; }

// A text's extent does not depend on its direction, its picture does.
Key TextKey(const TFont& font, const QString& text, bool turned)
{
    return Key{font.Name, text, font.Height, font.Style, turned ? font.Orientation : 0};
}

// Fonts are few; extents are small and many.
constexpr qsizetype kFontLimit = 256;
constexpr qsizetype kExtentLimit = 8192;

}  // namespace

struct TextCache::Private {
    unsigned generation = 0;
    QHash<Key, QFont> fonts;
    QCache<Key, TSize> extents{kExtentLimit};
    QCache<Key, TextPicture> pictures{qsizetype(kPictureBytesLimit)};

    void Check()
    {
        const unsigned now = FontGeneration();
        if (now != generation) {
            fonts.clear();
            extents.clear();
            pictures.clear();
            generation = now;
        }
    }
};

TextCache::TextCache() : d(new Private) { d->generation = FontGeneration(); }

TextCache::~TextCache() { delete d; }

TextCache& TextCache::ForThisThread()
{
    thread_local TextCache cache;
    return cache;
}

QFont TextCache::QtFont(const TFont& font)
{
    d->Check();
    const Key key = FontKey(font);
    if (const auto it = d->fonts.constFind(key); it != d->fonts.constEnd())
        return *it;
    if (d->fonts.size() >= kFontLimit)
        d->fonts.clear();
    const QFont made = MakeQtFont(font);
    d->fonts.insert(key, made);
    return made;
}

bool TextCache::FindExtent(const TFont& font, const QString& text, TSize& extent)
{
    d->Check();
    if (const TSize* known = d->extents.object(TextKey(font, text, false))) {
        extent = *known;
        return true;
    }
    return false;
}

void TextCache::KeepExtent(const TFont& font, const QString& text, const TSize& extent)
{
    d->extents.insert(TextKey(font, text, false), new TSize(extent));
}

const TextPicture* TextCache::FindPicture(const TFont& font, const QString& text)
{
    d->Check();
    return d->pictures.object(TextKey(font, text, true));
}

const TextPicture* TextCache::KeepPicture(const TFont& font, const QString& text, const TextPicture& picture)
{
    const Key key = TextKey(font, text, true);
    const std::size_t cost = picture.ink.size() + sizeof(TextPicture) + std::size_t(text.size() + font.Name.size()) * 2;
    if (cost > kPictureBytesLimit / 16)
        return nullptr;
    // A copy: should the cache refuse it, the caller still holds the whole picture.
    if (!d->pictures.insert(key, new TextPicture(picture), qsizetype(cost)))
        return nullptr;
    return d->pictures.object(key);
}

std::size_t TextCache::PictureBytes() const { return std::size_t(d->pictures.totalCost()); }

void TextCache::Clear()
{
    d->fonts.clear();
    d->extents.clear();
    d->pictures.clear();
}

}  // namespace tvcanvas
