/*
 * Prints a report to a PDF and reads it back by running command line tools and parsing their
 * output. The readers all go through RunPdfTool, which records a test failure and returns an empty
 * string on error, so they then yield -1, an empty list or empty text.
 */
#include "data/ReportPdf.h"

#include "data/ReportEngine.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>

#include <gtest/gtest.h>

namespace tvtest {

int PrintReportToPdf(TrptHochBase& report, const QString& path)
{
    QPdfWriter writer(path);
    return report.Print(writer);
}

QString RunPdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // The wait also returns false when the tool could not start or runs past 60 seconds. The exit
    // code means something only after a normal exit, hence the order.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // This failure is non-fatal, so the caller carries on with the empty string.
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPageCount(const QString& path)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(RunPdfTool(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<QSizeF> PdfPageSizes(const QString& path)
{
    // Without a page range pdfinfo prints one unnumbered size line, which the pattern below would
    // not match.
    const QString info = RunPdfTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                QStringLiteral("-l"), QStringLiteral("100000"), path});
    QList<QSizeF> sizes;
    // "Page 1 size: 595 x 842 pts" gives QSizeF(595, 842).
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QString PdfText(const QString& path, int page)
{
    QStringList arguments{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The final "-" sends the text to standard output, where RunPdfTool collects it.
    return RunPdfTool(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

QList<QSize> PdfImageSizes(const QString& path)
{
    // page num type width height ...; the header and the rule above the rows are skipped.
    QList<QSize> sizes;
    const QStringList lines = RunPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        bool ok = false;
        // The header's first column is no number, so toInt fails there. Other types, such as smask
        // rows, are left out.
        if (columns.size() > 4 && columns[0].toInt(&ok) > 0 && ok && columns[2] == QLatin1String("image"))
            sizes << QSize(columns[3].toInt(), columns[4].toInt());
    }
    return sizes;
}

}  // namespace tvtest
