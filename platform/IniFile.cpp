/*
 * Reads and writes INI files through a parsed copy held in memory. Each read goes through Load,
 * which parses the file again only when its stamp has changed. Each write copies that content,
 * changes the copy and hands it to Store, which saves the whole file and only then makes the copy
 * the current one. Names and values are views into texts that the content itself keeps, so a
 * string from a caller must pass through Keep before it is stored. Sections, and keys in larger
 * sections, are found through hash indexes of list positions, which must be rebuilt after a
 * removal.
 */
#include "platform/IniFile.h"

#include "platform/FileUtil.h"
#include "platform/Types.h"

#include <QFile>
#include <QStringTokenizer>

#include <charconv>
#include <cmath>


TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

size_t TIniFile::Name::Hash(QStringView text, size_t seed) noexcept
{
    // Code point by code point, folded as QString::compare(Qt::CaseInsensitive) folds
    // them, so that names equal there hash alike.
    size_t h = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is joined and its second half skipped; a lone surrogate is hashed as it
        // stands. "ab" gives 97 * 31 + 98 = 3105 before the seed, and so does "AB".
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        h = h * 31 + QChar::toCaseFolded(c);
    }
    return qHash(h, seed);
}

// Returns the position in entries or -1. The index is empty while the section has at most
// kIndexedKeys entries, and then the list is searched in order.
qsizetype TIniFile::Section::Find(QStringView key) const
{
    if (!keyIndex.isEmpty()) {
        const auto it = keyIndex.constFind(Name{key});
        return it == keyIndex.cend() ? -1 : *it;
    }
    for (qsizetype k = 0; k < entries.size(); ++k)
        if (entries[k].key.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// Does not look for duplicates; the callers run Find first. An index in use gets the new last
// position, and the entry that takes the section past the limit builds the index for all entries.
void TIniFile::Section::Append(const Entry& entry)
{
    entries.append(entry);
    if (!keyIndex.isEmpty())
        keyIndex.insert(Name{entry.key}, entries.size() - 1);
    else if (entries.size() > kIndexedKeys)
        Reindex();
}

// Needed whenever positions shift. A section that has shrunk to the limit is left without an
// index, which sends Find back to the plain search.
void TIniFile::Section::Reindex()
{
    keyIndex.clear();
    if (entries.size() <= kIndexedKeys)
        return;
    keyIndex.reserve(entries.size());
    for (qsizetype k = 0; k < entries.size(); ++k)
        keyIndex.insert(Name{entries[k].key}, k);
}

// The pointer leads into the list of sections, so it holds only until a section is added or
// removed.
TIniFile::Section* TIniFile::Content::Find(QStringView name)
{
    const auto it = sectionIndex.constFind(Name{name});
    return it == sectionIndex.cend() ? nullptr : &sections[*it];
}

const TIniFile::Section* TIniFile::Content::Find(QStringView name) const
{
    const auto it = sectionIndex.constFind(Name{name});
    return it == sectionIndex.cend() ? nullptr : &sections[*it];
}

// The name is stored as a view, so its characters must already belong to this content. The index
// entry is made first, while the size still equals the new section's position.
TIniFile::Section& TIniFile::Content::Add(QStringView name)
{
    sectionIndex.insert(Name{name}, sections.size());
    sections.append(Section{name, {}, {}});
    return sections.last();
}

void TIniFile::Content::Reindex()
{
    // A section's own key index counts positions within the section: it stays valid
    // wherever the section moves.
    sectionIndex.clear();
    sectionIndex.reserve(sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i)
        sectionIndex.insert(Name{sections[i].name}, i);
}

QStringView TIniFile::Content::Keep(const QString& text)
{
    // A view of the kept copy's characters: moving the copy within the list, or copying
    // the list, leaves them where they are.
    texts.append(text);
    return QStringView(texts.last());
}

TIniFile::Content TIniFile::Parse(QByteArray fileBytes)
{
    Content content;
    QByteArrayView bytes(fileBytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // The entries below are views into this one kept text, so they stay valid when the content is
    // returned or copied.
    const QStringView text = content.Keep(QString::fromUtf8(bytes));
    fileBytes = QByteArray();  // only the text is needed from here on
    Section* current = nullptr;
    for (const QStringView rawLine : QStringTokenizer(text, QLatin1Char('\n'))) {
        QStringView line = rawLine;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // For "[Main]" the bracket is at 5, so 4 characters from position 1 are taken. Without
            // a closing bracket the rest of the line is the name.
            const QStringView name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // A section name that appears again continues the first section, so its keys are
            // merged there.
            current = content.Find(name);
            if (!current)
                current = &content.Add(name);
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Split at the first "=": "a=b=c" gives key "a" and value "b=c". The size test below keeps
        // a value of one lone quote as it is.
        Entry e{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
        // A value enclosed in one pair of double quotes is read without them.
        if (e.value.size() >= 2 && e.value.startsWith(QLatin1Char('"')) && e.value.endsWith(QLatin1Char('"')))
            e.value = e.value.mid(1, e.value.size() - 2);
        // The first occurrence of a key counts.
        if (current->Find(e.key) < 0)
            current->Append(e);
    }
    return content;
}

const TIniFile::Content& TIniFile::Load() const
{
    // The stamp is taken before the read: if the file changes in between, the stored stamp is the
    // older one and the next call reads again.
    const tvfile::TFileStamp stamp = tvfile::FileStampOf(m_fileName);
    if (m_loaded && stamp == m_stamp)
        return m_content;
    QByteArray bytes;
    // A file that is missing, unreadable or larger than 16 MiB counts as empty, and that result is
    // kept until the stamp changes.
    m_content = tvfile::ReadRegularFile(m_fileName, bytes, 16 * 1024 * 1024) ? Parse(std::move(bytes)) : Content();
    m_stamp = stamp;
    m_loaded = true;
    return m_content;
}

// Writes only what Parse keeps, so comment lines and lines before the first section do not survive
// a write.
void TIniFile::Store(const Content& content)
{
    QByteArray out;
    for (qsizetype i = 0; i < content.sections.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += '[' + content.sections[i].name.toUtf8() + "]\n";
        for (const Entry& e : content.sections[i].entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + '\n';
    }
    // INI exports hold scrambled passwords: a new file is the user's alone.
    if (tvfile::SaveFileSafely(m_fileName, out, tvfile::kPrivateFileMode) != tvfile::TSaveStatus::Saved)
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(m_fileName));
    // Reached only after a successful save; when the exception is thrown, reads still see the
    // former content. The new stamp spares the next Load a parse of what was just written.
    m_content = content;
    m_stamp = tvfile::FileStampOf(m_fileName);
    m_loaded = true;
}

bool TIniFile::Lookup(const QString& section, const QString& ident, QString& value) const
{
    const Section* s = Load().Find(section);
    if (!s)
        return false;
    const qsizetype k = s->Find(ident);
    if (k < 0)
        return false;
    // toString makes a copy that does not depend on the cached text. On false, value is left as it
    // was.
    value = s->entries[k].value.toString();
    return true;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    QString value;
    return Lookup(section, ident, value) ? value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    QString value;
    // A key that is present but empty counts as missing here, whereas ReadString returns the empty
    // text.
    if (!Lookup(section, ident, value) || value.isEmpty())
        return def;
    return StrToIntDef(value, def);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    // The default goes in as 1 or 0 and comes back the same way; any number other than 0 is true.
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
    // The whole text must be a number: "1,5" stops at the comma and gives def. from_chars also
    // accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || ptr != end || !std::isfinite(d))
        return def;
    return d;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // A copy, so a failed Store leaves the cached content as it was. Qt's lists share their data
    // until changed, which keeps the copy cheap.
    Content content = Load();
    Section* s = content.Find(section);
    if (!s)
        s = &content.Add(content.Keep(section));
    SetEntry(content, *s, ident, value);
    Store(content);
}

// An existing key keeps its spelling and place, so the index stays right; a new key goes to the
// end of the section.
void TIniFile::SetEntry(Content& content, Section& s, const QString& ident, const QString& value)
{
    const qsizetype k = s.Find(ident);
    if (k >= 0)
        s.entries[k].value = content.Keep(value);
    else
        s.Append(Entry{content.Keep(ident), content.Keep(value)});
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
    // 15 significant digits keep 0.1 as "0.1", where 17 would show the rounding of the binary
    // value. The decimal point is a dot in every locale.
    WriteString(section, ident, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString& section) const { return Load().Find(section) != nullptr; }

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    QString value;
    return Lookup(section, ident, value);
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = Load().Find(section))
        for (const Entry& e : s->entries)
            keys << e.key.toString();
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    const Content& content = Load();
    names.reserve(content.sections.size());
    for (const Section& s : content.sections)
        names << s.name.toString();
    return names;
}

void TIniFile::EraseSection(const QString& section)
{
    Content content = Load();
    const auto it = content.sectionIndex.constFind(Name{section});
    // Nothing to erase means no write, so the file is left untouched.
    if (it == content.sectionIndex.cend())
        return;
    content.sections.removeAt(*it);
    content.Reindex();
    Store(content);
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    Content content = Load();
    Section* s = content.Find(section);
    if (!s)
        return;
    const qsizetype k = s->Find(ident);
    if (k < 0)
        return;
    s->entries.removeAt(k);
    // The entries behind the removed one moved up by one, so the index no longer fits.
    s->Reindex();
    Store(content);
}

// Applies the changes in order to one copy and saves once, so the file gets all of them or, when
// the save fails, none.
void TIniFile::WriteGroup(const QList<TIniChange>& changes)
{
    Content content = Load();
    for (const TIniChange& c : changes) {
        if (c.kind == TIniChange::icEraseSection) {
            const auto it = content.sectionIndex.constFind(Name{c.section});
            if (it != content.sectionIndex.cend()) {
                content.sections.removeAt(*it);
                content.Reindex();
            }
            continue;
        }
        // Looked up anew for each change, since adding or erasing a section can move the others in
        // memory.
        Section* s = content.Find(c.section);
        if (!s)
            s = &content.Add(content.Keep(c.section));
        if (c.kind == TIniChange::icClearSection) {
            // The section stays in its place but empty. Its index must go too, or Find would
            // return positions that no longer exist.
            s->entries.clear();
            s->keyIndex.clear();
            continue;
        }
        SetEntry(content, *s, c.ident, c.value);
    }
    Store(content);
}
