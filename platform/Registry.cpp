#include "platform/Registry.h"
#include "platform/RegistryDamage.h"

#include "platform/FileUtil.h"
#include "platform/TraceHook.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

struct RegValue {
    QString name;  // as first written
    TRegDataType type = TRegDataType::rdUnknown;
    QString text;
    qint64 integer = 0;
    bool outOfRange = false;  // an integer the file holds beyond 32 bits: read as missing
    QByteArray binary;

    bool operator==(const RegValue&) const = default;
};

struct RegKey {
    QString name;                   // full path as first created
    QMap<QString, RegValue> values;  // by lower-case name, kept in name order

    bool operator==(const RegKey&) const = default;
};

// A change this process made to a store. Writing replays the changes not yet written
// on the file's newest content, so that another process's changes made meanwhile stay.
struct RegChange {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = SetValue;
    QString keyPath;  // full path
    RegValue value;   // SetValue: the value; DeleteValue: its name
};

// One store per root key, shared by every TRegistry of the process: the file's content
// with this process's unwritten changes applied. The file is read again when it
// changed on disk; the changes are written when a key that was changed is closed.
struct Store {
    QString path;
    bool readOnly = false;
    QMap<QString, RegKey> keys;      // by lower-case full path
    QMap<QString, RegKey> fileKeys;  // the file's content as last read or written
    std::vector<RegChange> pending;
    tvfile::TFileStamp stamp;
    bool loaded = false;
    bool damaged = false;  // the file read was not a store
};

std::mutex g_mutex;
Store g_stores[2];
// The thread of this process that holds a store's write lock through UpdateGroup (none
// when no thread does). Its writes need no second lock; every other thread's write
// waits for its turn (g_writeTurn), so that nothing is written between UpdateGroup's
// read and its write, and no thread waits for the lock file while holding g_mutex
// that the holder needs.
std::thread::id g_lockHolders[2];
std::condition_variable_any g_writeTurn;

constexpr TRootKey kRoots[] = {TRootKey::HKEY_CURRENT_USER, TRootKey::HKEY_LOCAL_MACHINE};

int StoreIndex(TRootKey root) { return root == TRootKey::HKEY_CURRENT_USER ? 0 : 1; }

std::thread::id& LockHolder(TRootKey root) { return g_lockHolders[StoreIndex(root)]; }

// With g_mutex held: no other thread holds the store's write lock.
bool HasWriteTurn(TRootKey root)
{
    const std::thread::id holder = LockHolder(root);
    return holder == std::thread::id() || holder == std::this_thread::get_id();
}

// With g_mutex held (it is let go while waiting): until no other thread holds the
// store's write lock.
void AwaitWriteTurn(TRootKey root)
{
    g_writeTurn.wait(g_mutex, [root] { return HasWriteTurn(root); });
}

QString Lower(const QString& s) { return s.toLower(); }

QString CleanKey(const QString& key)
{
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

Store& StoreOf(TRootKey root) { return g_stores[StoreIndex(root)]; }

// The keys of a store file; false when the bytes are not a store.
bool ParseStore(const QByteArray& bytes, QMap<QString, RegKey>& keys)
{
    keys.clear();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return false;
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
        keys.insert(Lower(key.name), key);
    }
    return true;
}

QByteArray SerializeStore(const QMap<QString, RegKey>& keys)
{
    QJsonObject root;
    for (const RegKey& key : keys) {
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
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void Apply(QMap<QString, RegKey>& keys, const RegChange& change)
{
    const QString lower = Lower(change.keyPath);
    switch (change.kind) {
    case RegChange::CreateKey:
        if (!keys.contains(lower))
            keys.insert(lower, RegKey{change.keyPath, {}});
        break;
    case RegChange::DeleteKey: {
        const QString prefix = lower + QLatin1Char('\\');
        for (auto it = keys.begin(); it != keys.end();) {
            if (it.key() == lower || it.key().startsWith(prefix))
                it = keys.erase(it);
            else
                ++it;
        }
        break;
    }
    case RegChange::SetValue: {
        auto k = keys.find(lower);
        if (k == keys.end())
            k = keys.insert(lower, RegKey{change.keyPath, {}});
        RegValue value = change.value;
        auto existing = k->values.find(Lower(value.name));
        if (existing != k->values.end())
            value.name = existing->name;  // the name keeps the case it was first written in
        k->values.insert(Lower(value.name), value);
        break;
    }
    case RegChange::DeleteValue: {
        auto k = keys.find(lower);
        if (k != keys.end())
            k->values.remove(Lower(change.value.name));
        break;
    }
    }
}

// Applies a change to the process's view and keeps it for the next write.
void Change(Store& s, RegChange change)
{
    Apply(s.keys, change);
    s.pending.push_back(std::move(change));
}

// Reads the file into keys (empty when it is missing or damaged) and applies the
// unwritten changes; damaged tells whether a file was there that is not a store.
void ReadFile(Store& s)
{
    s.stamp = tvfile::FileStampOf(s.path);
    s.loaded = true;
    s.damaged = false;
    s.keys.clear();
    if (s.stamp.exists) {
        QByteArray bytes;
        const bool read = tvfile::ReadRegularFile(s.path, bytes, 64 * 1024 * 1024);
        s.damaged = !read || (!bytes.trimmed().isEmpty() && !ParseStore(bytes, s.keys));
        if (s.damaged)
            s.keys.clear();  // a damaged store reads as empty; the program starts with defaults
    }
    s.fileKeys = s.keys;
    for (const RegChange& change : s.pending)
        Apply(s.keys, change);
}

void Load(Store& s)
{
    if (s.loaded && tvfile::FileStampOf(s.path) == s.stamp)
        return;
    ReadFile(s);
}

// The most damaged copies of one store that are kept.
constexpr int kMaxDamagedCopies = 5;

// A new name for a damaged copy of the store at path: "registry.damaged-" and the time
// (sortable), with a number above every copy of that second (a name freed by pruning
// is never taken again, or the newest copy would sort as the oldest).
QString DamagedCopyName(const QString& path)
{
    const QString stem =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QFileInfo stemInfo(stem);
    const QStringList taken =
        QDir(stemInfo.absolutePath())
            .entryList({stemInfo.fileName() + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::Hidden);
    if (taken.isEmpty())
        return stem;
    int highest = 1;
    for (const QString& name : taken)
        highest = std::max(highest, name.mid(stemInfo.fileName().size() + 1).toInt());
    return stem + QStringLiteral("-%1").arg(highest + 1);
}

// Removes the oldest damaged copies beyond the most kept.
void PruneDamagedCopies(const QString& path)
{
    const QFileInfo store(path);
    QStringList copies = QDir(store.absolutePath())
                             .entryList({store.fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden);
    // Oldest first: by the time in the name, then by its number (none counts as 1).
    const qsizetype timeAt = store.fileName().size() + qsizetype(sizeof(".damaged-")) - 1;
    auto key = [timeAt](const QString& name) {
        const QString time = name.mid(timeAt, 15);
        const int number = name.size() > timeAt + 16 ? name.mid(timeAt + 16).toInt() : 1;
        return std::make_pair(time, number);
    };
    std::sort(copies.begin(), copies.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
    for (qsizetype i = 0; i + kMaxDamagedCopies < copies.size(); ++i)
        QFile::remove(store.absolutePath() + QLatin1Char('/') + copies[i]);
}

// A damaged store is about to be replaced: its bytes are kept beside it under a dated
// name (the newest few), so that what the settings held can still be recovered by
// hand, and a second damage does not overwrite the first.
void KeepDamaged(const Store& s)
{
    const QString kept = DamagedCopyName(s.path);
    QByteArray bytes;
    bool ok = false;
    if (tvfile::ReadRegularFile(s.path, bytes, 64 * 1024 * 1024))
        ok = tvfile::SaveFileSafely(kept, bytes, tvfile::kPrivateFileMode) == tvfile::TSaveStatus::Saved;
    else
        ok = ::rename(QFile::encodeName(s.path).constData(), QFile::encodeName(kept).constData()) == 0;
    if (ok)
        PruneDamagedCopies(s.path);
    PlatformTrace(1, QStringLiteral("E"), QStringLiteral("Registry"),
                  ok ? QStringLiteral("Settings file %1 is damaged and is replaced; its content is kept as %2")
                           .arg(s.path, kept)
                     : QStringLiteral("Settings file %1 is damaged and is replaced; it could not be kept as %2")
                           .arg(s.path, kept));
}

// Holds the advisory lock that orders the writes of every process to one store.
class StoreWriteLock {
public:
    explicit StoreWriteLock(const QString& storePath)
    {
        const QByteArray name = QFile::encodeName(storePath + QStringLiteral(".lock"));
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        // Without a lock file (a read-only folder) the write itself fails as well.
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~StoreWriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

private:
    int m_fd = -1;
};

// Writes this process's changes: under the lock, the file is read again when another
// process wrote it meanwhile, the changes are applied to it and the result replaces
// the file atomically. Changes that could not be written stay for the next write.
// The caller holds g_mutex and has waited for its write turn (AwaitWriteTurn).
bool Save(TRootKey root)
{
    Store& s = StoreOf(root);
    if (s.pending.empty())
        return true;
    // The store holds scrambled passwords: its folders are for its owner alone.
    tvfile::MakePrivateFolders(QFileInfo(s.path).absolutePath());
    std::optional<StoreWriteLock> lock;
    if (LockHolder(root) != std::this_thread::get_id())
        lock.emplace(s.path);
    if (!s.loaded || s.damaged || !(tvfile::FileStampOf(s.path) == s.stamp))
        ReadFile(s);
    // Changes that leave the content as the file holds it write nothing: a run that
    // changed no setting must not rewrite (and sync) the user's store.
    if (!s.damaged && s.keys == s.fileKeys) {
        s.pending.clear();
        return true;
    }
    if (s.damaged)
        KeepDamaged(s);
    // Settings hold scrambled passwords: a new store is the user's alone.
    const bool ok = tvfile::SaveFileSafely(s.path, SerializeStore(s.keys), tvfile::kPrivateFileMode)
                    == tvfile::TSaveStatus::Saved;
    if (ok) {
        s.pending.clear();
        s.damaged = false;
        s.fileKeys = s.keys;
        s.stamp = tvfile::FileStampOf(s.path);
    }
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
    // The keys below share the prefix and so lie together in the sorted map.
    const QString prefix = lowerPath + QLatin1Char('\\');
    const auto it = s.keys.lowerBound(prefix);
    return it != s.keys.end() && it.key().startsWith(prefix);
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

bool IsRegistryStoreDamaged(TRootKey root)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return Prepared(root).damaged;
}

void TRegistry::ResetCache()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // One wait for both: a turn won first could be taken again while waiting for the other.
    g_writeTurn.wait(g_mutex, [] { return std::ranges::all_of(kRoots, HasWriteTurn); });
    for (const TRootKey root : kRoots) {
        Save(root);
        StoreOf(root) = Store();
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
        Change(s, RegChange{RegChange::CreateKey, path, {}});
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
    // A key opened for reading made no changes: the changes pending are another key's,
    // which writes them when it closes.
    if (!m_readOnly && !StoreOf(m_root).pending.empty()) {
        AwaitWriteTurn(m_root);
        // The holder's write may have taken the changes along meanwhile.
        if (!StoreOf(m_root).readOnly)
            Save(m_root);
    }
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
    AwaitWriteTurn(m_root);
    Store& s = Prepared(m_root);
    if (s.readOnly)
        return false;
    const QString path = Absolute(key);
    if (!KeyOrChildStored(s, Lower(path)))
        return false;
    Change(s, RegChange{RegChange::DeleteKey, path, {}});
    Save(m_root);
    return true;
}

QStringList TRegistry::GetKeyNames() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Store& s = Prepared(m_root);
    QStringList names;
    if (!m_open)
        return names;
    const QString prefix = Lower(m_current) + QLatin1Char('\\');
    // The keys below lie together in the sorted map; each child is named once, as its
    // first key spells it.
    QSet<QString> seen;
    for (auto it = s.keys.lowerBound(prefix); it != s.keys.end() && it.key().startsWith(prefix); ++it) {
        const QString rest = it->name.mid(prefix.size());
        const QString child = rest.section(QLatin1Char('\\'), 0, 0);
        if (!seen.contains(Lower(child))) {
            seen.insert(Lower(child));
            names << child;
        }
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
    if (!FindValue(s, m_current, name))
        return false;
    RegValue value;
    value.name = name;
    Change(s, RegChange{RegChange::DeleteValue, m_current, value});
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
    Change(Prepared(root), RegChange{RegChange::SetValue, keyPath, std::move(value)});
}
}  // namespace

bool TRegistry::WriteGroup(TRootKey root, const QList<TRegistryChange>& changes)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    AwaitWriteTurn(root);
    Store& s = Prepared(root);
    if (s.readOnly)
        return false;
    const QMap<QString, RegKey> before = s.keys;
    const std::size_t pendingBefore = s.pending.size();
    for (const TRegistryChange& c : changes) {
        const QString key = CleanKey(c.key);
        RegValue v;
        v.name = c.name;
        switch (c.kind) {
        case TRegistryChange::rcDeleteKey:
            Change(s, RegChange{RegChange::DeleteKey, key, {}});
            continue;
        case TRegistryChange::rcWriteString:
            v.type = TRegDataType::rdString;
            v.text = c.text;
            break;
        case TRegistryChange::rcWriteInteger:
            v.type = TRegDataType::rdInteger;
            v.integer = qint64(quint32(c.integer));
            break;
        }
        Change(s, RegChange{RegChange::SetValue, key, std::move(v)});
    }
    if (Save(root))
        return true;
    // A failed write changes nothing, neither on disk nor in what this process reads.
    s.keys = before;
    s.pending.resize(pendingBefore);
    return false;
}

bool TRegistry::UpdateGroup(TRootKey root, const std::function<QList<TRegistryChange>()>& makeChanges)
{
    std::thread::id& holder = LockHolder(root);
    QString path;
    bool nested = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        AwaitWriteTurn(root);
        Store& s = Prepared(root);
        if (s.readOnly)
            return false;
        // Claimed before the lock file is: from now on the other threads wait.
        nested = holder == std::this_thread::get_id();
        holder = std::this_thread::get_id();
        path = s.path;
        tvfile::MakePrivateFolders(QFileInfo(path).absolutePath());
    }
    // The other threads get their turn back only after the lock file is let go: the
    // guard is made first, so it runs last.
    const auto release = qScopeGuard([&] {
        if (nested)
            return;
        std::lock_guard<std::mutex> lock(g_mutex);
        holder = std::thread::id();
        g_writeTurn.notify_all();
    });
    // Taken outside the process's own lock: another program may hold it a moment.
    std::optional<StoreWriteLock> fileLock;
    if (!nested)
        fileLock.emplace(path);
    return WriteGroup(root, makeChanges());
}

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

