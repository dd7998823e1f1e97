#include "platform/IniFile.h"

#include "platform/FileUtil.h"
#include "platform/Types.h"

#include <QFile>

#include <charconv>
#include <cmath>

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

QList<TIniFile::Section> TIniFile::Load() const
{
    QList<Section> sections;
    QByteArray bytes;
    if (!tvfile::ReadRegularFile(m_fileName, bytes, 16 * 1024 * 1024))
        return sections;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    Section* current = nullptr;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const int close = int(trimmed.indexOf(QLatin1Char(']')));
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            current = Find(sections, name);
            if (!current) {
                sections.append(Section{name, {}});
                current = &sections.last();
            }
            continue;
        }
        if (!current)
            continue;
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq < 0)
            continue;
        Entry e{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
        // A value enclosed in one pair of double quotes is read without them.
        if (e.value.size() >= 2 && e.value.startsWith(QLatin1Char('"')) && e.value.endsWith(QLatin1Char('"')))
            e.value = e.value.mid(1, e.value.size() - 2);
        bool replaced = false;
        for (Entry& old : current->entries) {
            if (old.key.compare(e.key, Qt::CaseInsensitive) == 0) {
                replaced = true;  // the first occurrence counts
                break;
            }
        }
        if (!replaced)
            current->entries.append(e);
    }
    return sections;
}

void TIniFile::Store(const QList<Section>& sections)
{
    QByteArray out;
    for (int i = 0; i < sections.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += '[' + sections[i].name.toUtf8() + "]\n";
        for (const Entry& e : sections[i].entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + '\n';
    }
    // INI exports hold scrambled passwords: a new file is the user's alone.
    if (tvfile::SaveFileSafely(m_fileName, out, tvfile::kPrivateFileMode) != tvfile::TSaveStatus::Saved)
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(m_fileName));
}

TIniFile::Section* TIniFile::Find(QList<Section>& sections, const QString& name)
{
    for (Section& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TIniFile::Section* TIniFile::Find(const QList<Section>& sections, const QString& name)
{
    for (const Section& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool TIniFile::Lookup(const QString& section, const QString& ident, QString& value) const
{
    const QList<Section> sections = Load();
    const Section* s = Find(sections, section);
    if (!s)
        return false;
    for (const Entry& e : s->entries) {
        if (e.key.compare(ident, Qt::CaseInsensitive) == 0) {
            value = e.value;
            return true;
        }
    }
    return false;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    QString value;
    return Lookup(section, ident, value) ? value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    QString value;
    if (!Lookup(section, ident, value) || value.isEmpty())
        return def;
    return StrToIntDef(value, def);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double def) const
{
    QString value;
    if (!Lookup(section, ident, value))
        return def;
    const QByteArray text = value.trimmed().toLatin1();
    if (text.isEmpty())
        return def;
    // from_chars never looks at the locale; a leading "+" is the one form it lacks.
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (*begin == '+')
        ++begin;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, d);
    if (ec != std::errc() || ptr != end || !std::isfinite(d))
        return def;
    return d;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    QList<Section> sections = Load();
    Section* s = Find(sections, section);
    if (!s) {
        sections.append(Section{section, {}});
        s = &sections.last();
    }
    bool found = false;
    for (Entry& e : s->entries) {
        if (e.key.compare(ident, Qt::CaseInsensitive) == 0) {
            e.value = value;
            found = true;
            break;
        }
    }
    if (!found)
        s->entries.append(Entry{ident, value});
    Store(sections);
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    WriteString(section, ident, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString& section) const
{
    const QList<Section> sections = Load();
    return Find(sections, section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    QString value;
    return Lookup(section, ident, value);
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const QList<Section> sections = Load();
    if (const Section* s = Find(sections, section))
        for (const Entry& e : s->entries)
            keys << e.key;
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Section& s : Load())
        names << s.name;
    return names;
}

void TIniFile::EraseSection(const QString& section)
{
    QList<Section> sections = Load();
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            sections.removeAt(i);
            Store(sections);
            return;
        }
    }
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    QList<Section> sections = Load();
    Section* s = Find(sections, section);
    if (!s)
        return;
    for (int i = 0; i < s->entries.size(); ++i) {
        if (s->entries[i].key.compare(ident, Qt::CaseInsensitive) == 0) {
            s->entries.removeAt(i);
            Store(sections);
            return;
        }
    }
}

void TIniFile::WriteGroup(const QList<TIniChange>& changes)
{
    QList<Section> sections = Load();
    for (const TIniChange& c : changes) {
        if (c.kind == TIniChange::icEraseSection) {
            for (int i = int(sections.size()) - 1; i >= 0; --i)
                if (sections[i].name.compare(c.section, Qt::CaseInsensitive) == 0)
                    sections.removeAt(i);
            continue;
        }
        Section* s = Find(sections, c.section);
        if (!s) {
            sections.append(Section{c.section, {}});
            s = &sections.last();
        }
        if (c.kind == TIniChange::icClearSection) {
            s->entries.clear();
            continue;
        }
        bool found = false;
        for (Entry& e : s->entries) {
            if (e.key.compare(c.ident, Qt::CaseInsensitive) == 0) {
                e.value = c.value;
                found = true;
                break;
            }
        }
        if (!found)
            s->entries.append(Entry{c.ident, c.value});
    }
    Store(sections);
}
