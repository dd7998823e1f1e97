#pragma once
// A typed key/value store with the behaviour of the Windows registry as the program
// uses it: keys named with "\" paths (case-insensitive), values that keep their type
// (string, integer, binary). HKEY_CURRENT_USER is one file in the user's config folder,
// HKEY_LOCAL_MACHINE one read-only file below the system config folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

enum class TRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

// One change of a grouped write (TRegistry::WriteGroup); key paths are full paths
// below the root key.
struct TRegistryChange {
    enum TKind { rcDeleteKey, rcWriteString, rcWriteInteger };
    TKind kind = rcWriteString;
    QString key;
    QString name;
    QString text;
    int integer = 0;

    static TRegistryChange DeleteKey(const QString& key) { return {rcDeleteKey, key, {}, {}, 0}; }
    static TRegistryChange String(const QString& key, const QString& name, const QString& text)
    {
        return {rcWriteString, key, name, text, 0};
    }
    static TRegistryChange Integer(const QString& key, const QString& name, int value)
    {
        return {rcWriteInteger, key, name, {}, value};
    }

    bool operator==(const TRegistryChange&) const = default;
};

class TRegistry {
public:
    explicit TRegistry(TRootKey root = TRootKey::HKEY_CURRENT_USER);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRootKey GetRootKey() const { return m_root; }
    void SetRootKey(TRootKey root);

    // Opens a key below the root; canCreate creates it (and its parents) when missing.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    // Writes pending changes to the file and closes the key.
    void CloseKey();
    QString CurrentPath() const { return m_current; }

    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);
    TRegDataType GetDataType(const QString& name) const;

    // The readers throw ERegistryException for a missing value or one of another type,
    // and ReadInteger for an integer the file holds beyond 32 bits.
    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    double ReadFloat(const QString& name) const;  // 8-byte binary, IEEE little-endian
    bool ReadBool(const QString& name) const;     // integer, non-zero is true
    QByteArray ReadBinaryData(const QString& name) const;

    // The writers throw ERegistryException when no key is open or it is read-only.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);
    void WriteBool(const QString& name, bool value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // Makes the changes in order (a deleted key takes its sub-keys along; a written
    // value creates its key) and stores them in one atomic write of the root's file.
    // When that write fails none of them remains, in the file or in memory, and the
    // result is false; a read-only root also gives false.
    static bool WriteGroup(TRootKey root, const QList<TRegistryChange>& changes);
    // A read and the write that depends on it, with no other program's write between:
    // makeChanges runs while this thread holds the store's write lock (reading the
    // store as the file holds it then) and its changes are written as by WriteGroup
    // before the lock is let go. Meanwhile the other threads of this process read and
    // change values (WriteString and the like) without waiting, and the changes they
    // made by then go out with this write; their writes to the file (WriteGroup,
    // DeleteKey, closing a key with changes still pending) wait until the lock is let
    // go. False when the write failed or the root is read-only.
    static bool UpdateGroup(TRootKey root, const std::function<QList<TRegistryChange>()>& makeChanges);

    // The file behind a root key (for tests and diagnostics).
    static QString StorePath(TRootKey root);
    // Forgets every cached store, so that the next access reads the files again.
    static void ResetCache();

private:
    QString Absolute(const QString& key) const;
    void RequireWritable(const QString& name) const;

    TRootKey m_root;
    QString m_current;  // full path of the open key; empty when none is open
    bool m_open = false;
    bool m_readOnly = false;
};
