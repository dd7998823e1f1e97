#include "PrintHistoryArchiveFixture.h"

#include "data/PrintHistoryArchive.h"
#include "labelfile/LabelFile.h"

#include <QDir>
#include <QFileInfo>

using namespace labeldata;
using namespace tvtest;

namespace archivetest {

TDruckgeschichteZeile Entry(int n)
{
    TDruckgeschichteZeile z;
    z.SetTimestamp(EncodeDate(2026, 1, 1) + EncodeTime(8, 0, n % 60, 0));
    z.SetName(QStringLiteral("lager"));
    z.SetItemsPrinted(n);
    z.AddVariableData(QStringLiteral("Artikel"), QStringLiteral("Record %1 <&\"\\>").arg(n));
    return z;
}

std::vector<int> Items(const std::vector<TDruckgeschichteZeile>& entries)
{
    std::vector<int> items;
    for (const TDruckgeschichteZeile& z : entries)
        items.push_back(z.GetItemsPrinted());
    return items;
}

// The items printed of the entries the history holds, oldest first.
std::vector<int> Held(const TDruckgeschichte& h)
{
    std::vector<int> items;
    TDruckgeschichteZeile z;
    for (int i = 0; h.GetZeile(i, z); ++i)
        items.push_back(z.GetItemsPrinted());
    return items;
}

// The items printed of the entries of an archive file, oldest first (none for a file
// that is not there); the file must be one whole XML document.
std::vector<int> Archived(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    const QByteArray bytes = ReadFileBytes(path);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(bytes.constData(), std::size_t(bytes.size()))) << bytes.right(300).toStdString();
    const pugi::xml_node root = document.child("printhist");
    EXPECT_TRUE(root) << bytes.toStdString();
    std::vector<TDruckgeschichteZeile> entries;
    const qsizetype from = bytes.indexOf("<printhist>") + 11;
    ParsePrintHistoryLines(bytes.mid(from, bytes.lastIndexOf("</printhist>") - from), entries);
    const auto elements = root.children("printhistitem");
    EXPECT_EQ(qsizetype(entries.size()), std::distance(elements.begin(), elements.end()));
    return Items(entries);
}

// The entries of the "printhist" element of a saved label file.
std::vector<int> InLabelFile(const QString& path)
{
    const IXMLDocument document = Load(ReadFileBytes(path));
    TDruckgeschichte loaded;
    if (document)
        loaded.LoadFromXml(Element(document, "printhist"), QString());
    return Held(loaded);
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each of numbers once in the places together, and nothing else there.
void ExpectEachOnce(const std::vector<std::vector<int>>& places, const std::vector<int>& numbers)
{
    std::map<int, int> seen;
    for (const std::vector<int>& place : places)
        for (const int n : place)
            ++seen[n];
    for (const int n : numbers) {
        const auto found = seen.find(n);
        EXPECT_EQ(1, found == seen.end() ? 0 : found->second) << "entry " << n;
    }
    EXPECT_EQ(numbers.size(), seen.size()) << "no entry from elsewhere";
}

// The open file of this process at path.
int OpenFdOf(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == canonical)
            return fd.fileName().toInt();
    return -1;
}

// The files of a folder with their bytes.
std::map<QString, QByteArray> FilesIn(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        files[f.fileName()] = ReadFileBytes(f.filePath());
    return files;
}

extern const QByteArray kUserArchive;
const QByteArray kUserArchive = QByteArray(TPrintHistoryArchive::kHeader) + TPrintHistoryArchive::kTail;

// Where a second program is killed in its save.

}  // namespace archivetest
