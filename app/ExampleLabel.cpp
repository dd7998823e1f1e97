/*
 * Builds label documents in memory through the same add and set calls the rest of the program has
 * for TEtikette, then saves each one to a file. Every builder goes the same way: set up the page,
 * add the objects, turn some of them into counters or database fields, and finish with
 * SaveWithFixedIds. That last step has to come after all objects were added, because it numbers
 * what the label holds at that moment. The helpers share no state; each works only on the label or
 * object handed to it.
 */
#include "app/ExampleLabel.h"

#include "barcode/GraphBarcode.h"
#include "data/ZwDatabase.h"
#include "document/Etikette.h"
#include "model/GraphBild.h"
#include "model/GraphLabel.h"
#include "model/GraphRechteck.h"
#include "model/GraphSync.h"
#include "model/GraphText.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace {

constexpr TBarcodeType kCode128Auto = 6;
constexpr TBarcodeType kCode128A = 7;
// SQL_LONGVARCHAR: what the SQLite driver reports for a TEXT column.
constexpr std::int16_t kSqlLongVarChar = -1;
const QString kPrinterFont0 = QStringLiteral("$ZebraFont0$");

// A plain page without a standard printer at 203 dpi, with a margin of 2 mm: the
// settings' default margin would take a page of 100 mm past the 104 mm example printer.
void SetUpPage(TEtikette& label, double widthMm, double heightMm)
{
    // With the 100 mm the builders pass as width, the page ends at 2 + 100 = 102 mm, inside the
    // 104 mm.
    label.SetLabelLeft(2);
    label.SetLabelWidth(widthMm);
    label.SetLabelHeight(heightMm);
    label.SetDefaultDpi(203);
}

TGraphText* AddText(TEtikette& label, const QString& name, double x, double y, double sizeMm, const QString& data)
{
    TGraphText* text = label.AddTextObject();
    text->SetName(name);
    text->SetFontName(kPrinterFont0);
    // Height and width take the same millimetre value, so the font keeps its normal proportions.
    text->StoreFontSize(sizeMm);
    text->StoreFontSizeX(sizeMm);
    text->SetXPos(x);
    text->SetYPos(y);
    text->SetData(data);
    return text;
}

// Works for texts and barcodes alike, since both are passed as TDataField. The callers give start
// as many digits as mask has # places: "Nr. ####" goes with "0001".
void MakeCounter(TDataField& field, const QString& mask, const QString& start)
{
    field.SetDataFieldTyp(dftSerienummer);
    field.SetCharacterSetTyp(cstNumeric);
    field.SetMask(mask);
    field.SetSerialNumberStart(start);
    field.SetSerialNumberInc(1);
}

// Callers that make a counter or a database field of the barcode pass empty data and set the
// source on the returned object.
TGraphBarcode* AddCode128(TEtikette& label, const QString& name, double x, double y, const QString& data)
{
    TGraphBarcode* barcode = label.AddBarcodeObject();
    barcode->SetName(name);
    barcode->SetBarcodeType(kCode128Auto);
    barcode->SetModuleWidth(2);
    barcode->SetXPos(x);
    barcode->SetYPos(y);
    barcode->SetHeight(12);
    barcode->SetData(data);
    return barcode;
}

// The rectangle is position and size, not two corners: (2, 2, 96, 56) on the 100 x 60 mm page ends
// at 98 and 58, which leaves 2 mm free on every side.
void Place(TGraphAtom& atom, const QString& name, const QRectF& mm)
{
    atom.SetName(name);
    atom.SetXPos(mm.x());
    atom.SetYPos(mm.y());
    atom.SetWidth(mm.width());
    atom.SetHeight(mm.height());
}

// A small black-and-white mark: a frame with a diagonal cross and a filled corner.
QImage ExamplePicture()
{
    // 96 x 64 pixels have the 3:2 shape of the 24 x 16 mm field in MakeExampleLabel, 4 pixels to
    // the millimetre, so the picture is not distorted there.
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 4));
    // The pen is 4 pixels wide and centred on the line, so the outline from 2 to 93 and from 2 to
    // 61 stays inside the image.
    painter.drawRect(2, 2, 91, 59);
    painter.drawLine(2, 2, 93, 61);
    painter.drawLine(93, 2, 2, 61);
    painter.fillRect(8, 8, 20, 14, Qt::black);
    painter.end();
    // Threshold conversion makes each pixel plainly black or white; another dither mode could
    // scatter dots.
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

// Fixed object ids instead of fresh GUIDs, so that the file is the same on every run.
bool SaveWithFixedIds(TEtikette& label, const QString& path)
{
    // Counts up before each use and pads to 12 digits, so the first id ends in 000000000001. The
    // ids follow the order of these calls and of the object list: adding objects in another order
    // changes the saved file.
    int n = 0;
    const auto fixedId = [&n] { return QStringLiteral("{00000000-0000-4000-8000-%1}").arg(++n, 12, 10, QLatin1Char('0')); };
    label.GetGraphLabel()->SetId(fixedId());
    label.GetGraphSync()->SetId(fixedId());
    for (int i = 0; i < label.GetObjectCount(); ++i)
        label.GetObject(i)->SetId(fixedId());
    return label.SaveToFile(path);
}

}  // namespace

bool MakeExampleLabel(const QString& folder)
{
    // The folder must exist already, as saving the picture does not create it. When only the label
    // fails to save, the new picture stays behind.
    const QDir dir(folder);
    if (!ExamplePicture().save(dir.filePath(QStringLiteral("example.png")), "PNG"))
        return false;

    TEtikette label;
    SetUpPage(label, 100, 60);
    AddText(label, QStringLiteral("Titel"), 5, 4, 5, QStringLiteral("Trivanta"));
    AddCode128(label, QStringLiteral("Barcode"), 5, 14, QStringLiteral("TV-2026-0042"));
    TGraphRechteck* box = label.AddBoxObject();
    Place(*box, QStringLiteral("Rahmen"), QRectF(2, 2, 96, 56));
    box->SetLineWidthMm(0.5);
    TGraphBild* image = label.AddImageObject();
    Place(*image, QStringLiteral("Bild"), QRectF(70, 32, 24, 16));
    image->SetFileName(QStringLiteral("example.png"), false);
    TGraphText* counter = AddText(label, QStringLiteral("Zaehler"), 5, 40, 4, QString());
    MakeCounter(*counter, QStringLiteral("Nr. ####"), QStringLiteral("0001"));
    return SaveWithFixedIds(label, dir.filePath(QStringLiteral("example.tv")));
}

bool MakeBenchmarkLabel(const QString& path, bool singleFormats)
{
    TEtikette label;
    SetUpPage(label, 100, 40);
    AddText(label, QStringLiteral("Artikel"), 5, 4, 4, QStringLiteral("Artikel 4711"));
    AddText(label, QStringLiteral("Charge"), 5, 12, 3, QStringLiteral("Charge A-17"));
    TGraphBarcode* counter = AddCode128(label, QStringLiteral("Nummer"), 5, 20, QString());
    if (singleFormats)
        counter->SetBarcodeType(kCode128A);
    // Applies to either barcode type: the type chosen above and the counter settings are
    // independent of each other.
    MakeCounter(*counter, QStringLiteral("########"), QStringLiteral("00000001"));
    return SaveWithFixedIds(label, path);
}

bool MakeMergeBenchmarkLabel(const QString& path, const QString& dsn, const QString& table)
{
    TEtikette label;
    SetUpPage(label, 100, 40);
    TZwDatabase& database = label.GetDatabase();
    database.SetDsn(dsn);
    database.AddTable(table);
    const auto fromColumn = [&](TDataField& field, const char* column) {
        // The column is made known to the label's database under the same table and column name
        // that the object then refers to; the two must stay equal.
        database.AddField(TZwDatabaseField(table, QLatin1String(column), kSqlLongVarChar));
        field.SetDataFieldTyp(dftDatenbank);
        field.SetTable(table);
        field.SetField(QLatin1String(column));
    };
    fromColumn(*AddText(label, QStringLiteral("Artikel"), 5, 4, 4, QString()), "artikel");
    fromColumn(*AddText(label, QStringLiteral("Charge"), 5, 12, 3, QString()), "charge");
    fromColumn(*AddCode128(label, QStringLiteral("Nummer"), 5, 20, QString()), "nummer");
    return SaveWithFixedIds(label, path);
}
