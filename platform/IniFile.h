#pragma once
// Windows-style INI files: "[section]" headers and "key=value" lines, sections and
// keys looked up case-insensitively and kept in the order written, values unquoted.
// Every write goes straight to the file (read, change, write back atomically), so a
// failure leaves what was written before it in the file. The file is parsed once into
// an index and parsed again only when it changed on disk, so a lookup takes constant
// time however large the file is. The parsed file keeps its text once and its names and
// values as views into it, so it takes a few times the file's size in memory.

#include "platform/FileUtil.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QStringList>

#include <stdexcept>
#include <utility>

class EIniFileException : public std::runtime_error {
public:
    explicit EIniFileException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// One change of a grouped write (TIniFile::WriteGroup): a section erased, a section
// emptied where it stands, or a value written.
struct TIniChange {
    enum TKind { icEraseSection, icClearSection, icWrite };
    TKind kind = icWrite;
    QString section;
    QString ident;
    QString value;

    static TIniChange Erase(const QString& section) { return {icEraseSection, section, {}, {}}; }
    static TIniChange Clear(const QString& section) { return {icClearSection, section, {}, {}}; }
    static TIniChange Write(const QString& section, const QString& ident, const QString& value)
    {
        return {icWrite, section, ident, value};
    }
};

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);
    QString FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // Numbers are read and written in the "C" form ("." as separator) whatever the locale.
    double ReadFloat(const QString& section, const QString& ident, double def) const;

    // Writers throw EIniFileException when the file cannot be written.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void WriteFloat(const QString& section, const QString& ident, double value);

    // Makes the changes in order and stores them in one atomic write; throws
    // EIniFileException, leaving the file as it was, when it cannot be written.
    void WriteGroup(const QList<TIniChange>& changes);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    QStringList ReadSection(const QString& section) const;  // the keys of a section
    QStringList ReadSections() const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

private:
    // A section or key name as an index key: compared and hashed without regard to
    // case, as Windows does, without a lower-case copy of every name.
    struct Name {
        QStringView text;
        friend bool operator==(const Name& a, const Name& b)
        {
            return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const Name& name, size_t seed) noexcept { return Hash(name.text, seed); }
        static size_t Hash(QStringView text, size_t seed) noexcept;
    };
    // Names and values are views into the texts their content keeps (Content::texts).
    struct Entry {
        QStringView key;
        QStringView value;
    };
    struct Section {
        QStringView name;
        QList<Entry> entries;
        // key -> position in entries, made only once a section holds more than
        // kIndexedKeys keys: a hash costs about 1.5 KiB even for one key, and files of
        // many small sections (a list of ports) are common, so small sections are
        // searched key by key.
        QHash<Name, qsizetype> keyIndex;
        qsizetype Find(QStringView key) const;  // -1 when the section lacks it
        void Append(const Entry& entry);
        void Reindex();
    };
    static constexpr qsizetype kIndexedKeys = 16;
    // The parsed file: sections in the order written, and an index of their names.
    struct Content {
        QList<Section> sections;
        QHash<Name, qsizetype> sectionIndex;  // name -> position in sections
        // What the names and values point into: the file's text as read, and each name
        // and value written since. Copies of the content share them.
        QList<QString> texts;
        Section* Find(QStringView name);
        const Section* Find(QStringView name) const;
        Section& Add(QStringView name);
        // Makes the name index anew after sections were removed.
        void Reindex();
        // A view of text that lives as long as this content or a copy of it.
        QStringView Keep(const QString& text);
    };
    // The file's content, parsed once and kept while the file stays unchanged.
    const Content& Load() const;
    // Takes the bytes to let them go as soon as they are text.
    static Content Parse(QByteArray bytes);
    void Store(const Content& content);
    // Sets the key's value, appending the key when the section lacks it.
    static void SetEntry(Content& content, Section& s, const QString& ident, const QString& value);
    bool Lookup(const QString& section, const QString& ident, QString& value) const;

    QString m_fileName;
    mutable Content m_content;
    // The file's state when it was parsed; a change makes the next read parse again.
    mutable tvfile::TFileStamp m_stamp;
    mutable bool m_loaded = false;
};
