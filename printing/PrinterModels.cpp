/*
 * Finds a data file, reads it into lines and takes printer model lines apart. The path search
 * feeds the reader, and an empty path simply fails there. A model line is first split into display
 * texts with translated units; the model parser then reads the numbers back from the front of
 * those texts, so the units must stay behind the digits.
 */
#include "printing/PrinterModels.h"

#include "core/CodePages.h"
#include "core/TranslatedText.h"
#include "platform/FileUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kMaxDataFileSize = 1024 * 1024;

}  // namespace

QString FindProgramDataFile(const QString& fileName)
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    // An empty variable counts as unset, so the standard folders are searched in both cases.
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << QDir(dir).filePath(QStringLiteral("trivanta"));
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

bool ReadTextFileLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QByteArray bytes;
    if (path.isEmpty() || !tvfile::ReadRegularFile(path, bytes, kMaxDataFileSize))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts only on assignment to a QString; with auto here, hasError below would
    // be asked before any byte was decoded.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = DecodeCodePage(bytes, TCodePage::Cp1252);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // An empty file splits into one empty line, which the removal below drops: the result is true
    // with an empty list.
    lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool ReadPrinterInfoLines(QStringList& lines)
{
    return ReadTextFileLines(FindProgramDataFile(QStringLiteral("printerinfo.txt")), lines);
}

void SplitPrinterInfoLine(const QString& line, QString& model, QString& resolution, QString& width, QString& rest)
{
    model.clear();
    resolution.clear();
    width.clear();
    rest.clear();
    qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return;
    model = line.left(bar);
    QString remaining = line.mid(bar + 1);
    bar = remaining.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return;
    // Never empty once the second bar was found, even for an empty field; ParsePrinterModelLine
    // recognises a model line by that.
    resolution = remaining.left(bar) + QLatin1Char(' ') + GetTranslatedText("IDT_DPI");
    remaining = remaining.mid(bar + 1);
    bar = remaining.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        width = remaining.left(bar);
        rest = remaining.mid(bar + 1);
    } else {
        width = remaining;
    }
    width += GetTranslatedText("IDT_MAINFORM_LBLMM");
}

void ParsePrinterInfoLine(const QString& line, QString& model, QString& resolution, QString& width)
{
    QString rest;
    SplitPrinterInfoLine(line, model, resolution, width, rest);
}

int LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    auto isSpace = [](QChar c) { return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r')); };
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    // The cap keeps the multiplication from overflowing however many digits follow, yet lies
    // beyond the int range: "5000000000" stops at 4294967296 and is clamped to 2147483647.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text[i].unicode() - '0'), qint64(1) << 32);
    if (negative)
        value = -value;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool ParsePrinterModelLine(const QString& line, TPrinterModel& model)
{
    model = TPrinterModel();
    QString resolution, width, rest;
    SplitPrinterInfoLine(line, model.model, resolution, width, rest);
    // On failure the model name may already be filled, so only the result tells whether the line
    // counts.
    if (model.model.isEmpty() || resolution.isEmpty())
        return false;
    model.dpi = LeadingNumber(resolution);
    model.width = LeadingNumber(width);
    // "$A$$B$" splits into "", A, "", B, "", so the odd pieces are the names; "$A" gives two
    // pieces and no name.
    const QStringList pieces = rest.split(QLatin1Char('$'));
    // The names lie between the first and second "$", the third and fourth, ...; an
    // unpaired last "$" opens no name.
    for (qsizetype i = 1; i + 1 < pieces.size(); i += 2)
        model.formerNames << pieces[i];
    return true;
}
