#include "platform/Registry.h"

#include "platform/FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

struct RegValue {
    QString name;  // as first written
    TRegDataType type = TRegDataType::rdUnknown;
    QString text;
    qint64 integer = 0;
    bool outOfRange = false;  // an integer the file holds beyond 32 bits: read as missing
    QByteArray binary;
};

struct RegKey {
    QString name;                   // full path as first created
    QMap<QString, RegValue> values;  // by lower-case name, kept in name order
};

// One store per root key, shared by every TRegistry of the process. The file is read
// again when it changed on disk and written when a key that was changed is closed.
struct Store {
    QString path;
    bool readOnly = false;
    QMap<QString, RegKey> keys;  // by lower-case full path
    QDateTime loadedTime;
    qint64 loadedSize = -1;
    bool loaded = false;
    bool dirty = false;
};

std::mutex g_mutex;
Store g_stores[2];

QString Lower(const QString& s) { return s.toLower(); }

QString CleanKey(const QString& key)
{
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

Store& StoreOf(TRootKey root) { return g_stores[root == TRootKey::HKEY_CURRENT_USER ? 0 : 1]; }

void Load(Store& s)
{
    if (s.dirty)
        return;  // pending changes win until they are written
    const QFileInfo info(s.path);
    const QDateTime mtime = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (s.loaded && mtime == s.loadedTime && size == s.loadedSize)
        return;
    s.keys.clear();
    s.loaded = true;
    s.loadedTime = mtime;
    s.loadedSize = size;
    QByteArray bytes;
    if (!tvfile::ReadRegularFile(s.path, bytes, 64 * 1024 * 1024))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return;  // a damaged store reads as empty; the next write replaces it
    const QJsonObject root = doc.object();
    for (auto k = root.begin(); k != root.end(); ++k) {
        RegKey key;
        key.name = CleanKey(k.key());
        const QJsonObject vals = k.value().toObject();
        for (auto v = vals.begin(); v != vals.end(); ++v) {
            const QJsonObject o = v.value().toObject();
            RegValue val;
            val.name = v.key();
            if (o.contains(QLatin1String("sz"))) {
                val.type = TRegDataType::rdString;
                val.text = o.value(QLatin1String("sz")).toString();
            } else if (o.contains(QLatin1String("dword"))) {
                val.type = TRegDataType::rdInteger;
                // Written as 0 .. 2^32-1; a hand-edited file may hold any JSON number,
                // and converting one beyond 64 bits would be undefined.
                const QJsonValue number = o.value(QLatin1String("dword"));
                const double d = number.toDouble();
                if (number.isDouble() && d >= -2147483648.0 && d <= 4294967295.0 && d == std::trunc(d))
                    val.integer = qint64(d);
                else
                    val.outOfRange = true;
            } else if (o.contains(QLatin1String("binary"))) {
                val.type = TRegDataType::rdBinary;
                val.binary = QByteArray::fromHex(o.value(QLatin1String("binary")).toString().toLatin1());
            } else {
                continue;
            }
            key.values.insert(Lower(val.name), val);
        }
        s.keys.insert(Lower(key.name), key);
    }
}

bool Save(Store& s)
{
    if (!s.dirty)
        return true;
    QJsonObject root;
    for (const RegKey& key : s.keys) {
        QJsonObject vals;
        for (const RegValue& v : key.values) {
            QJsonObject o;
            switch (v.type) {
            case TRegDataType::rdString: o.insert(QLatin1String("sz"), v.text); break;
            case TRegDataType::rdInteger: o.insert(QLatin1String("dword"), double(v.integer)); break;
            case TRegDataType::rdBinary: o.insert(QLatin1String("binary"), QString::fromLatin1(v.binary.toHex())); break;
            default: continue;
            }
            vals.insert(v.name, o);
        }
        root.insert(key.name, vals);
    }
    // The store holds scrambled passwords: for its owner alone.
    tvfile::MakePrivateFolders(QFileInfo(s.path).absolutePath());
    const bool ok = tvfile::WriteFileAtomic(s.path, QJsonDocument(root).toJson(QJsonDocument::Indented), nullptr,
                                            tvfile::TNewFileMode::Private);
    s.dirty = false;
    const QFileInfo info(s.path);
    s.loadedTime = info.exists() ? info.lastModified() : QDateTime();
    s.loadedSize = info.exists() ? info.size() : -1;
    return ok;
}

Store& Prepared(TRootKey root)
{
    Store& s = StoreOf(root);
    const QString path = TRegistry::StorePath(root);
    if (s.path != path) {
        s = Store();
        s.path = path;
        s.readOnly = root == TRootKey::HKEY_LOCAL_MACHINE;
    }
    Load(s);
    return s;
}

// Parents exist implicitly: a key is present when it or a key below it is stored.
bool KeyOrChildStored(const Store& s, const QString& lowerPath)
{
    if (s.keys.contains(lowerPath))
        return true;
    const QString prefix = lowerPath + QLatin1Char('\\');
    for (auto it = s.keys.begin(); it != s.keys.end(); ++it)
        if (it.key().startsWith(prefix))
            return true;
    return false;
}

const RegValue* FindValue(Store& s, const QString& keyPath, const QString& name)
{
    auto k = s.keys.find(Lower(keyPath));
    if (k == s.keys.end())
        return nullptr;
    auto v = k->values.find(Lower(name));
    return v == k->values.end() ? nullptr : &*v;
}

}  // namespace

QString TRegistry::StorePath(TRootKey root)
{
    if (root == TRootKey::HKEY_CURRENT_USER) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config");
        return base + QStringLiteral("/Zelvorn/TrivaNTA/registry");
    }
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    QString first = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
    if (first.isEmpty())
        first = QStringLiteral("/etc/xdg");
    return first + QStringLiteral("/Zelvorn/TrivaNTA/registry");
}

void TRegistry::ResetCache()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Store& s : g_stores) {
        if (s.dirty)
            Save(s);
        s = Store();
    }
}

TRegistry::TRegistry(TRootKey root) : m_root(root) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(TRootKey root)
{
    CloseKey();
    m_root = root;
}

QString TRegistry::Absolute(const QString& key) const
{
    // A key beginning with "\" is taken from the root, any other relative to the open key.
    if (key.startsWith(QLatin1Char('\\')) || m_current.isEmpty())
        return CleanKey(key);
    return CleanKey(m_current + QLatin1Char('\\') + key);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(m_root);
    const QString path = Absolute(key);
    const QString lower = Lower(path);
    if (!s.keys.contains(lower)) {
        if (!canCreate || s.readOnly)
            return false;
        // Parents exist implicitly: a key is present when it or a key below it is stored.
        RegKey k;
        k.name = path;
        s.keys.insert(lower, k);
        s.dirty = true;
    }
    m_current = s.keys.value(lower).name;
    m_open = true;
    m_readOnly = s.readOnly;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(m_root);
    const QString path = Absolute(key);
    const QString lower = Lower(path);
    if (!KeyOrChildStored(s, lower))
        return false;
    m_current = s.keys.contains(lower) ? s.keys.value(lower).name : path;
    m_open = true;
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    if (!m_open)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = StoreOf(m_root);
    if (s.dirty && !s.readOnly)
        Save(s);
    m_open = false;
    m_current.clear();
}

bool TRegistry::KeyExists(const QString& key) const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return KeyOrChildStored(Prepared(m_root), Lower(Absolute(key)));
}

bool TRegistry::DeleteKey(const QString& key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(m_root);
    if (s.readOnly)
        return false;
    const QString lower = Lower(Absolute(key));
    const QString prefix = lower + QLatin1Char('\\');
    bool removed = false;
    for (auto it = s.keys.begin(); it != s.keys.end();) {
        if (it.key() == lower || it.key().startsWith(prefix)) {
            it = s.keys.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) {
        s.dirty = true;
        Save(s);
    }
    return removed;
}

QStringList TRegistry::GetKeyNames() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(m_root);
    QStringList names;
    if (!m_open)
        return names;
    const QString prefix = Lower(m_current) + QLatin1Char('\\');
    for (auto it = s.keys.begin(); it != s.keys.end(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it->name.mid(prefix.size());
        const QString child = rest.section(QLatin1Char('\\'), 0, 0);
        bool seen = false;
        for (const QString& n : names)
            seen = seen || n.compare(child, Qt::CaseInsensitive) == 0;
        if (!seen)
            names << child;
    }
    return names;
}

QStringList TRegistry::GetValueNames() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(m_root);
    QStringList names;
    auto k = s.keys.find(Lower(m_current));
    if (!m_open || k == s.keys.end())
        return names;
    for (const RegValue& v : k->values)
        names << v.name;
    return names;
}

bool TRegistry::ValueExists(const QString& name) const
{
    if (!m_open)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return FindValue(Prepared(m_root), m_current, name) != nullptr;
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (!m_open || m_readOnly)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(m_root);
    auto k = s.keys.find(Lower(m_current));
    if (k == s.keys.end() || k->values.remove(Lower(name)) == 0)
        return false;
    s.dirty = true;
    return true;
}

TRegDataType TRegistry::GetDataType(const QString& name) const
{
    if (!m_open)
        return TRegDataType::rdUnknown;
    std::lock_guard<std::mutex> lock(g_mutex);
    const RegValue* v = FindValue(Prepared(m_root), m_current, name);
    return v ? v->type : TRegDataType::rdUnknown;
}

static ERegistryException InvalidType(const QString& name)
{
    return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

QString TRegistry::ReadString(const QString& name) const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const RegValue* v = m_open ? FindValue(Prepared(m_root), m_current, name) : nullptr;
    if (!v)
        return {};  // a missing string reads as empty, as the class library does
    if (v->type != TRegDataType::rdString)
        throw InvalidType(name);
    return v->text;
}

int TRegistry::ReadInteger(const QString& name) const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const RegValue* v = m_open ? FindValue(Prepared(m_root), m_current, name) : nullptr;
    if (!v || v->type != TRegDataType::rdInteger)
        throw InvalidType(name);
    if (v->outOfRange)
        throw ERegistryException(QStringLiteral("Value '%1' is out of range").arg(name));
    return int(quint32(v->integer));
}

double TRegistry::ReadFloat(const QString& name) const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const RegValue* v = m_open ? FindValue(Prepared(m_root), m_current, name) : nullptr;
    if (!v || v->type != TRegDataType::rdBinary || v->binary.size() != int(sizeof(double)))
        throw InvalidType(name);
    double d = 0;
    std::memcpy(&d, v->binary.constData(), sizeof d);  // x86-64 and the stored form are both little-endian
    return d;
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const RegValue* v = m_open ? FindValue(Prepared(m_root), m_current, name) : nullptr;
    if (!v || v->type != TRegDataType::rdBinary)
        throw InvalidType(name);
    return v->binary;
}

void TRegistry::RequireWritable(const QString& name) const
{
    if (!m_open || m_readOnly)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

namespace {
void Put(TRootKey root, const QString& keyPath, RegValue value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(root);
    auto k = s.keys.find(Lower(keyPath));
    if (k == s.keys.end()) {
        RegKey key;
        key.name = keyPath;
        k = s.keys.insert(Lower(keyPath), key);
    }
    auto existing = k->values.find(Lower(value.name));
    if (existing != k->values.end())
        value.name = existing->name;
    k->values.insert(Lower(value.name), value);
    s.dirty = true;
}
}  // namespace

void TRegistry::WriteString(const QString& name, const QString& value)
{
    RequireWritable(name);
    RegValue v;
    v.name = name;
    v.type = TRegDataType::rdString;
    v.text = value;
    Put(m_root, m_current, v);
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    RequireWritable(name);
    RegValue v;
    v.name = name;
    v.type = TRegDataType::rdInteger;
    v.integer = qint64(quint32(value));
    Put(m_root, m_current, v);
}

void TRegistry::WriteFloat(const QString& name, double value)
{
    QByteArray bytes(int(sizeof value), '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    WriteBinaryData(name, bytes);
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    RequireWritable(name);
    RegValue v;
    v.name = name;
    v.type = TRegDataType::rdBinary;
    v.binary = value;
    Put(m_root, m_current, v);
}
