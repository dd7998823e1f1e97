#pragma once
// Windows-style INI files: "[section]" headers and "key=value" lines, sections and
// keys looked up case-insensitively and kept in the order written, values unquoted.
// Every write goes straight to the file (read, change, write back atomically), so a
// failure leaves what was written before it in the file.

#include <QString>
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
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    QList<Section> Load() const;
    void Store(const QList<Section>& sections);
    static Section* Find(QList<Section>& sections, const QString& name);
    static const Section* Find(const QList<Section>& sections, const QString& name);
    bool Lookup(const QString& section, const QString& ident, QString& value) const;

    QString m_fileName;
};
