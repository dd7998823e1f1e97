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

// The whole content of one section, for TIniFile::ReplaceSections.
struct TIniSectionContent {
    QString name;
    QList<std::pair<QString, QString>> keys;  // key and value, in file order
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

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    QStringList ReadSection(const QString& section) const;  // the keys of a section
    QStringList ReadSections() const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // Several sections changed in one atomic write of the file: the sections of
    // removed are erased, then each section of written gets exactly the keys given (in
    // its place when it exists, else appended). Throws EIniFileException when the file
    // cannot be written; the file is then as it was.
    void ReplaceSections(const QStringList& removed, const QList<TIniSectionContent>& written);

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
