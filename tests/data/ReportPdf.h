#pragma once
// Reports printed into PDF files and read back with the PDF tools of poppler-utils.

#include <QSizeF>
#include <QString>
#include <QStringList>

class TrptHochBase;

namespace tvtest {

// Prints the report into a PDF file at path; the number of pages painted.
int PrintReportToPdf(TrptHochBase& report, const QString& path);

// The output of a poppler tool run on the file (fails the test when it cannot run).
QString RunPdfTool(const QString& tool, const QStringList& arguments);

// Pages of the file, by "pdfinfo".
int PdfPageCount(const QString& path);
// The size in points of every page, by "pdfinfo".
QList<QSizeF> PdfPageSizes(const QString& path);
// The text of one page (from 1), or of all pages (0), in the order it was drawn.
QString PdfText(const QString& path, int page = 0);
// Width and height in pixels of every picture in the file, by "pdfimages -list".
QList<QSize> PdfImageSizes(const QString& path);

}  // namespace tvtest
