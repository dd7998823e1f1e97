/*
 * Checks the label's image object from loading a picture file through transforms, copying and the
 * label file to printing and drawing. The tests tell three stages of a picture apart: the loaded
 * image stays as the file has it, the display image carries the flags in black and white, and the
 * print image is made in printer dots. The fixture supplies a temporary folder, a small test
 * picture and a label context, and Job supplies a print job with its printer. Small pictures are
 * compared as text art, with # for black.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "common/ZplGraphicRows.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ZwEinstellungen.h"
#include "ImageFixtures.h"
#include "labelfile/LabelFile.h"
#include "model/BitmapHelper.h"
#include "model/GraphBild.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "printing/PrintJob.h"
#include "printing/ZebraGraphic.h"
#include "printing/ZwPrinter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <bit>
#include <memory>

using imgfix::Art;
using imgfix::FromArt;

namespace {

// Left half black, right half white: 4 x 2 pixels.
const std::vector<std::string> kHalfArt = {"##..", "##.."};

// The members outlive the locals of a test body, so the images, which are given a pointer to doc,
// are gone before the label context and the folder.
class GraphBildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        halfPath = Write("half.png", imgfix::QtBytes(FromArt(kHalfArt), "png"));
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // Names may contain a folder, such as sub/pic.png, so the folders are made first. The
        // check after it is an EXPECT because the fatal ASSERT macros work only in functions that
        // return void.
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(tvtest::WriteFileBytes(path, bytes));
        return path;
    }
    // An image object of the document at (x, y) with the given size in mm.
    std::unique_ptr<TGraphBild> Image(double x, double y, double w, double h, const QString& file = QString())
    {
        auto image = std::make_unique<TGraphBild>(&doc);
        image->SetXPos(x);
        image->SetYPos(y);
        image->SetWidth(w);
        image->SetHeight(h);
        image->SetName(QStringLiteral("DIV 0001"));
        // The picture is loaded here, so the display image is ready when Image returns. An empty
        // name stands for half.png; a test that wants no picture passes a file of an unsupported
        // type instead.
        image->SetFileName(file.isEmpty() ? halfPath : file, true);
        return image;
    }

    QTemporaryDir dir;
    QString halfPath;
    tvtest::TTestLabelContext doc;
};

// Resolution code 1 stands for 203 dpi and 2 for 300 dpi. The job is built only after the
// orientation has been set in its description. Tests start each label with BeginItem and then
// write the objects for each column.
struct Job {
    TPrintJobDescription description;
    std::unique_ptr<TPrintJob> job;
    TZwPrinter printer;
    Job(tvtest::TTestLabelContext* doc, std::uint8_t orientation, int dpiCode = 1)
    {
        description.SetOrientation(orientation);
        job = std::make_unique<TPrintJob>(nullptr, description);
        printer.SetDpiCode(std::uint8_t(dpiCode));
    }
    // Lines of the last label format that come from objects (not the job header).
    QStringList RecallLines() const
    {
        QStringList lines;
        // Reads the last label only and needs at least one BeginItem before, as the index would
        // otherwise be -1.
        const TPrintJobItem& item = job->GetItem(job->GetItemCount() - 1);
        for (int i = 0; i < item.GetLineCount(); ++i) {
            const QString line = QString::fromLatin1(item.GetLine(i));
            if (line.contains(QLatin1String("^XGR:")))
                lines << line;
        }
        return lines;
    }
};

QImage Mono(const QImage& image) { return TBitmapHelper::ToBlackAndWhite(image, false, false); }

}  // namespace

TEST_F(GraphBildTest, NewObjectDefaults)
{
    TGraphBild image(&doc);
    EXPECT_EQ(image.GetType(), TGraphAtomType::eGraphic);
    EXPECT_TRUE(image.GetPrintable());
    // Keeping the proportions is the one picture flag that starts out on. The loading tests below
    // count on this when a stored or missing value has to switch it off.
    EXPECT_TRUE(image.GetFixedRelation());
    EXPECT_FALSE(image.GetStutzen() || image.GetSpiegelnHorizontal() || image.GetSpiegelnVertikal()
                 || image.GetInvertieren() || image.GetDither() || image.GetQuantisieren());
    EXPECT_EQ(image.GetDrehen(), 0.0);
    EXPECT_TRUE(image.GetFileName().isEmpty());
    EXPECT_EQ(image.GetLoadedImage(), nullptr);
    EXPECT_EQ(image.GetDisplayImage(), nullptr);
    EXPECT_TRUE(image.OffersPropertiesDialog());
}

TEST_F(GraphBildTest, FileNamesResolveAgainstTheImageFolder)
{
    tvtest::TTestServices form;
    // Relative names are looked up in the folder from these settings, so the services object and
    // its path have to be there before the first SetFileName.
    form.GetEinstellungen()->SetGrafikpfad(dir.path());
    Write(QStringLiteral("sub/pic.png"), imgfix::QtBytes(FromArt({"#.."}), "png"));
    const struct {
        QString name;
        QSize size;  // (0, 0): no picture
    } cases[] = {
        {QStringLiteral("half.png"), QSize(4, 2)},
        {QStringLiteral("  half.png  "), QSize(4, 2)},  // blanks around the name are ignored
        {QStringLiteral("sub\\pic.png"), QSize(3, 1)},  // a stored "\" is a "/"
        {dir.filePath(QStringLiteral("sub/pic.png")), QSize(3, 1)},
        {QStringLiteral("missing.png"), QSize(100, 100)},  // missing: the missing-picture image
        {QStringLiteral("C:\\pics\\half.png"), QSize(100, 100)},  // another machine's drive
        {QStringLiteral("half.gif"), QSize()},
        {QStringLiteral("   "), QSize()},
        {QString(), QSize()},
    };
    for (const auto& c : cases) {
        TGraphBild image(&doc);
        image.SetFileName(c.name, true);
        EXPECT_EQ(image.GetFileName(), c.name);  // stored as given
        // There are two outcomes without a usable file. A supported type that cannot be found
        // gives the 100 x 100 missing picture, while an unsupported type or a blank name gives no
        // picture at all. A default QSize counts as empty and marks the second kind.
        if (c.size.isEmpty()) {
            EXPECT_EQ(image.GetLoadedImage(), nullptr) << c.name.toStdString();
            EXPECT_EQ(image.GetDisplayImage(), nullptr) << c.name.toStdString();
        } else {
            ASSERT_NE(image.GetLoadedImage(), nullptr) << c.name.toStdString();
            EXPECT_EQ(image.GetLoadedImage()->size(), c.size) << c.name.toStdString();
            ASSERT_NE(image.GetDisplayImage(), nullptr);
            EXPECT_TRUE(TBitmapHelper::IsBlackAndWhite(*image.GetDisplayImage()));
        }
    }
    // Without load the name is only stored.
    TGraphBild image(&doc);
    image.SetFileName(QStringLiteral("half.png"), false);
    EXPECT_EQ(image.GetLoadedImage(), nullptr);
}

TEST_F(GraphBildTest, UnreadablePictureIsTracedWithFileAndReason)
{
    const QString log = TTraceThread::LogFilePath();
    QFile::remove(log);
    const QString bad = Write(QStringLiteral("broken.pcx"), QByteArray(200, 'x'));
    {
        // Services and image live only in this block, so both are destroyed before the log is
        // read.
        tvtest::TTestServices form;
        form.FormCreate();  // at the default trace level 1
        TGraphBild image(&doc);
        image.SetFileName(bad, true);
        ASSERT_NE(image.GetLoadedImage(), nullptr);
        EXPECT_EQ(image.GetLoadedImage()->size(), QSize(100, 100));
    }
    const QString text = QString::fromUtf8(tvtest::ReadFileBytes(log));
    EXPECT_TRUE(text.contains(bad + QStringLiteral(": not a PCX file"))) << text.toStdString();
    QFile::remove(log);
}

TEST_F(GraphBildTest, ObjectsWithoutTheirPictureShareThePlaceholder)
{
    const QString gone = dir.filePath(QStringLiteral("gone.png"));
    auto a = Image(0, 0, 10, 10, gone);
    auto b = Image(5, 5, 20, 20, gone);
    ASSERT_NE(a->GetDisplayImage(), nullptr);
    ASSERT_NE(b->GetDisplayImage(), nullptr);
    // Equal cache keys mean that the QImages share one block of pixel data, so objects without
    // their picture need no pixels of their own until one of them is transformed.
    EXPECT_EQ(a->GetLoadedImage()->cacheKey(), TBitmapHelper::MissingPicture().cacheKey());
    EXPECT_EQ(a->GetDisplayImage()->cacheKey(), b->GetDisplayImage()->cacheKey());
    // Turned, one object gets the turned form; the other keeps its own.
    const QImage upright = *a->GetDisplayImage();
    b->SetDrehen(90, true);
    EXPECT_NE(b->GetDisplayImage()->cacheKey(), a->GetDisplayImage()->cacheKey());
    EXPECT_EQ(*a->GetDisplayImage(), upright);
    EXPECT_EQ(b->GetDisplayImage()->size(), QSize(100, 100));
}

TEST_F(GraphBildTest, APictureTurnedBeyondTheLimitIsMissingAndCannotBePrinted)
{
    // One bit per pixel keeps this picture near 4 MB. Turned by 45 degrees it would need about
    // (65535 + 512) * 0.707, some 46,700 pixels each way: over 2 billion pixels against 34
    // million.
    QImage thin(65535, 512, QImage::Format_Mono);
    thin.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    thin.fill(0);
    const QString path = Write(QStringLiteral("thin.png"), imgfix::QtBytes(thin, "png"));
    auto image = Image(0, 0, 20, 20, path);
    ASSERT_NE(image->GetLoadedImage(), nullptr);
    ASSERT_EQ(image->GetLoadedImage()->size(), QSize(65535, 512));
    const QString trace = tvtest::CaptureTrace(1, [&] {
        image->SetDrehen(45.0, true);
    });
    ASSERT_NE(image->GetDisplayImage(), nullptr);
    EXPECT_EQ(image->GetDisplayImage()->size(), QSize(100, 100));  // the missing picture
    EXPECT_TRUE(trace.contains(path + QStringLiteral(": transformed picture of ")) &&
                trace.contains(QStringLiteral(" is too large")))
        << trace.toStdString();

    Job job(&doc, 1);
    job.job->BeginItem();
    // A picture that was loaded but cannot be turned is an error and prints nothing, unlike a
    // missing file, whose placeholder is printed with a warning. The display image has the
    // placeholder's size in both cases, so printing must not judge by that alone.
    image->WriteZpl(job.job.get(), &job.printer, 1);
    EXPECT_TRUE(job.RecallLines().isEmpty());
    EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
    ASSERT_EQ(job.job->GetMessageCount(), 1);
    TPrintJobMessage message;
    job.job->GetMessage(0, message);
    EXPECT_EQ(message.GetKind(), TPrintJobMessage::pmError);
    EXPECT_EQ(message.GetText(), FormatTranslatedText(QStringLiteral("IDT_DRUCKGRAFIKZUGROSS"), {image->GetName()}));

    // Back to no turn: the picture shows again.
    image->SetDrehen(0.0, true);
    // This works because the loaded image was kept when the turn failed; only the display image
    // was replaced.
    EXPECT_EQ(image->GetDisplayImage()->size(), QSize(65535, 512));
}

TEST_F(GraphBildTest, TransformsApplyWhenAskedOrOnLoad)
{
    auto image = Image(0, 0, 10, 5);
    EXPECT_EQ(Art(*image->GetDisplayImage()), kHalfArt);
    // The second argument says whether the display image is rebuilt at once. With false the flag
    // is only stored and waits for ApplyTransforms, a load or a later setter called with true.
    image->SetSpiegelnHorizontal(true, false);
    image->SetInvertieren(true, false);
    EXPECT_EQ(Art(*image->GetDisplayImage()), kHalfArt);  // nothing yet
    image->ApplyTransforms();
    // Mirrored, then negative: the left half is black again.
    EXPECT_EQ(Art(*image->GetDisplayImage()), kHalfArt);
    image->SetInvertieren(false, true);
    EXPECT_EQ(Art(*image->GetDisplayImage()), (std::vector<std::string>{"..##", "..##"}));
    // The order matters: the clockwise turn puts the black left half on top, and the mirror then
    // leaves the rows as they are. Mirrored first, the black half would be on the right and end up
    // at the bottom.
    image->SetDrehen(90, true);  // turned first, then mirrored
    EXPECT_EQ(Art(*image->GetDisplayImage()), (std::vector<std::string>{"##", "##", "..", ".."}));
    // Cropping removes the white border: the two white rows at the bottom go, and 2 x 2 black
    // pixels are left.
    image->SetStutzen(true, true);
    EXPECT_EQ(Art(*image->GetDisplayImage()), (std::vector<std::string>{"##", "##"}));
    // The loaded picture stays as the file has it; a load applies the flags.
    EXPECT_EQ(Art(*image->GetLoadedImage()), kHalfArt);
    image->SetFileName(halfPath, true);
    EXPECT_EQ(Art(*image->GetDisplayImage()), (std::vector<std::string>{"##", "##"}));
}

TEST_F(GraphBildTest, CopiesOwnTheirPicturesButNotTheWorkBitmaps)
{
    auto image = Image(1, 2, 10, 5);
    image->SetDrehen(180, true);
    image->SetQuantisieren(true, false);
    image->SetFixedRelation(false);
    TBitmap design(300, 200);
    TRect dirty;
    // Drawing before cloning means that the source has already been through a paint when it is
    // copied.
    image->Draw(&design, dirty, 0, 0, 1.0, 0);

    TGraphObjPtrVectType list;
    tvtest::TTestLabelContext other;
    TGraphAtom* clone = image->Clone(list, &other);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0], clone);
    std::unique_ptr<TGraphAtom> owned(clone);
    auto* copy = dynamic_cast<TGraphBild*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEtikette(), &other);
    EXPECT_EQ(copy->GetFileName(), halfPath);
    EXPECT_EQ(copy->GetDrehen(), 180.0);
    EXPECT_TRUE(copy->GetQuantisieren());
    EXPECT_FALSE(copy->GetFixedRelation());
    EXPECT_EQ(copy->GetXPos(), 1.0);
    ASSERT_NE(copy->GetDisplayImage(), nullptr);
    // Different addresses but equal pixels: the copy has an image object of its own, with the half
    // turn already applied.
    EXPECT_NE(copy->GetDisplayImage(), image->GetDisplayImage());
    EXPECT_EQ(*copy->GetDisplayImage(), *image->GetDisplayImage());

    // Assignment drops the target's own pictures; assigning to itself changes nothing.
    TGraphBild empty(&doc);
    empty = *copy;
    EXPECT_EQ(Art(*empty.GetDisplayImage()), Art(*image->GetDisplayImage()));
    // Clearing the name drops the pictures of this object only. The checks further down still find
    // those of copy, from which it was assigned.
    empty.SetFileName(QString(), true);
    EXPECT_EQ(empty.GetLoadedImage(), nullptr);
    TGraphBild& self = *copy;
    *copy = self;
    EXPECT_NE(copy->GetLoadedImage(), nullptr);
    EXPECT_EQ(copy->GetFileName(), halfPath);
}

TEST_F(GraphBildTest, InfoTexts)
{
    auto image = Image(1.5, 22.25, 10, 5.126);
    image->BeginTracking();
    // Only the tracking position is moved, and the last argument of GetInfoTexts chooses between
    // it and the stored one. So the same object shows 1.50 with false and 3.00 with true, while y
    // keeps the 22.25 that BeginTracking copied.
    image->SetTrackingXPos(3);
    QString c1, c2, c3, c4, v1, v2, v3, v4;
    EXPECT_TRUE(image->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, false));
    EXPECT_EQ(c1, GetTranslatedText("IDT_POSITION"));
    EXPECT_EQ(c2, GetTranslatedText("IDT_GROESSE"));
    EXPECT_EQ(c3, GetTranslatedText("IDT_GRAFIKNAME"));
    EXPECT_NE(c3, QStringLiteral("IDT_GRAFIKNAME"));
    EXPECT_TRUE(c4.isEmpty());
    EXPECT_EQ(v1, QStringLiteral("1.50 mm/22.25 mm"));
    EXPECT_EQ(v2, QStringLiteral("10.00 mm/5.13 mm"));
    EXPECT_EQ(v3, halfPath);
    EXPECT_TRUE(v4.isEmpty());
    image->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, true);
    EXPECT_EQ(v1, QStringLiteral("3.00 mm/22.25 mm"));
}

// ---------------------------------------------------------------------------------
// Label file

namespace {

// Gives the object a new document to write into. Its element lands below the root, where
// FirstObject finds it again.
IXMLDocument SaveObject(TGraphAtom& atom)
{
    IXMLDocument xml = NewXMLDocument(QStringLiteral("1.0"));
    xml->SetEncoding(QStringLiteral("UTF-16"));
    atom.SaveToXml(xml);
    return xml;
}

IXMLNode FirstObject(const IXMLDocument& xml)
{
    return xml->NodeFor(xml->DocumentElement()->Node().child("object"));
}

// The names come in document order, so comparing the list also fixes the order in which the
// attributes are written.
QStringList AttributeNames(const pugi::xml_node& node)
{
    QStringList names;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        names << QString::fromUtf8(a.name());
    return names;
}

}  // namespace

TEST_F(GraphBildTest, ElementRoundTrip)
{
    const QString name = QStringLiteral("pics\\lo\\go.png");  // written and read unchanged
    auto image = Image(1, 2, 30, 15);
    // Stored without loading, as no such file exists. The backslashes must survive, since turning
    // them into "/" is a matter of the lookup and not of the stored name.
    image->SetFileName(name, false);
    image->SetStutzen(true, false);
    image->SetDrehen(-1.5, false);
    image->SetSpiegelnVertikal(true, false);
    image->SetDither(true, false);
    image->SetFixedRelation(false);

    IXMLDocument xml = SaveObject(*image);
    const pugi::xml_node element = xml->DocumentElement()->Node().child("object").child("graphimage");
    ASSERT_TRUE(element);
    EXPECT_EQ(AttributeNames(element),
              (QStringList{"filename", "fixedrelation", "stutzen", "drehen", "spiegelnhorizontal", "spiegelnvertikal",
                           "invertieren", "dither", "quantisieren"}));
    EXPECT_STREQ(element.attribute("filename").value(), "pics\\lo\\go.png");
    EXPECT_STREQ(element.attribute("drehen").value(), "-2.500");
    EXPECT_STREQ(element.attribute("stutzen").value(), "TRUE");
    EXPECT_STREQ(element.attribute("fixedrelation").value(), "FALSE");

    // Through the file's bytes and back.
    QByteArray bytes;
    // Going through bytes puts the encoding and the parser into the test, which a look at the
    // document in memory would leave out.
    ASSERT_TRUE(SaveLabelFile(xml, bytes));
    IXMLDocument reread = LoadLabelFile(bytes);
    ASSERT_TRUE(reread);
    TGraphBild loaded(&doc);
    ASSERT_TRUE(loaded.LoadFromXml(FirstObject(reread), QStringLiteral("1.8")));
    EXPECT_EQ(loaded.GetType(), TGraphAtomType::eGraphic);
    EXPECT_EQ(loaded.GetFileName(), name);
    EXPECT_TRUE(loaded.GetStutzen());
    EXPECT_EQ(loaded.GetDrehen(), -1.5);
    EXPECT_FALSE(loaded.GetSpiegelnHorizontal());
    EXPECT_TRUE(loaded.GetSpiegelnVertikal());
    EXPECT_FALSE(loaded.GetInvertieren());
    EXPECT_TRUE(loaded.GetDither());
    EXPECT_FALSE(loaded.GetQuantisieren());
    // The stored FALSE has to override the value of a new object, which is true.
    EXPECT_FALSE(loaded.GetFixedRelation());
    EXPECT_EQ(loaded.GetWidth(), 30.0);
}

TEST_F(GraphBildTest, ElementReadingAndTheVersionRule)
{
    const QString square = Write(QStringLiteral("square.png"), imgfix::QtBytes(FromArt({"#.", ".#"}), "png"));
    // The box is 20 mm wide in every case, so the height alone sets its ratio. One arg call fills
    // both places, so a percent sign in the inserted element is not taken for another place.
    auto objectXml = [](const QString& size, const QString& image) {
        return QStringLiteral("<labeldata><object type=\"graphic\"><graphbase ysizemm=\"%1\" xsizemm=\"20.000\" "
                              "printable=\"TRUE\"/>%2</object></labeldata>")
            .arg(size, image);
    };
    const QString withFlag = QStringLiteral(
        "<graphimage filename=\"%1\" stutzen=\"FALSE\" drehen=\"0.000\" spiegelnhorizontal=\"FALSE\" "
        "spiegelnvertikal=\"FALSE\" invertieren=\"TRUE\" dither=\"FALSE\" quantisieren=\"TRUE\" fixedrelation=\"FALSE\"/>")
                                 .arg(square);
    // Versions 1.2 and 1.8 read the fixedrelation attribute; the older ones and an empty version
    // ignore it and compare the shapes. The element says FALSE, so every true here must come from
    // that comparison: 20 / 20.08 = 0.996 is within 0.01 of the square picture's 1, while 20 / 10
    // = 2 is not.
    const struct {
        const char* version;
        const char* height;
        bool fixed;
    } cases[] = {
        {"1.2", "20.000", false},  // read from the file
        {"1.8", "10.000", false},
        {"1.1", "20.000", true},   // derived: square box, square picture
        {"1.1", "20.080", true},   // within 0.01
        {"1.1", "10.000", false},  // 20 x 10 box, square picture
        {"", "20.000", true},
    };
    for (const auto& c : cases) {
        IXMLDocument xml = LoadLabelXmlText(objectXml(QString::fromLatin1(c.height), withFlag));
        ASSERT_TRUE(xml);
        TGraphBild image(&doc);
        ASSERT_TRUE(image.LoadFromXml(FirstObject(xml), QString::fromLatin1(c.version))) << c.version;
        EXPECT_EQ(image.GetFixedRelation(), c.fixed) << c.version << " " << c.height;
        EXPECT_TRUE(image.GetInvertieren());
        EXPECT_TRUE(image.GetQuantisieren());
        ASSERT_NE(image.GetDisplayImage(), nullptr);
        EXPECT_EQ(Art(*image.GetDisplayImage()), (std::vector<std::string>{".#", "#."}));  // inverted on load
    }
    // Older file without a picture: the picture's ratio counts as 0.
    {
        IXMLDocument xml = LoadLabelXmlText(objectXml(QStringLiteral("10.000"), QStringLiteral("<graphimage filename=\"\"/>")));
        TGraphBild image(&doc);
        ASSERT_TRUE(image.LoadFromXml(FirstObject(xml), QStringLiteral("1.0")));
        EXPECT_FALSE(image.GetFixedRelation());
    }
    // Missing attributes read as empty: no flags, angle 0; the first "graphimage" counts.
    {
        IXMLDocument xml = LoadLabelXmlText(objectXml(
            QStringLiteral("10.000"), QStringLiteral("<graphimage/><graphimage filename=\"x.png\" stutzen=\"TRUE\"/>")));
        TGraphBild image(&doc);
        ASSERT_TRUE(image.LoadFromXml(FirstObject(xml), QStringLiteral("1.8")));
        EXPECT_TRUE(image.GetFileName().isEmpty());
        EXPECT_FALSE(image.GetStutzen());
        // A missing attribute switches the flag off, although a new object starts with it on.
        EXPECT_FALSE(image.GetFixedRelation());
    }
    // Without the element the object does not load.
    for (const QString& body : {QStringLiteral("<graphtext/>"), QStringLiteral("<GraphImage filename=\"a.png\"/>")}) {
        IXMLDocument xml = LoadLabelXmlText(objectXml(QStringLiteral("10.000"), body));
        TGraphBild image(&doc);
        EXPECT_FALSE(image.LoadFromXml(FirstObject(xml), QStringLiteral("1.8"))) << body.toStdString();
    }
    IXMLDocument bare = LoadLabelXmlText(QStringLiteral("<labeldata><object type=\"graphic\"/></labeldata>"));
    TGraphBild image(&doc);
    // Called directly, so the result depends on the picture element and not on graphbase, which is
    // absent here as well.
    EXPECT_FALSE(image.LoadOwnXml(FirstObject(bare), QStringLiteral("1.8")));
}

// ---------------------------------------------------------------------------------
// Printer code

TEST_F(GraphBildTest, OneDownloadPerJobAndARecallOnEveryLabel)
{
    auto image = Image(10, 5, 20, 10);
    image->SetBlackCovering(true);
    auto plain = Image(10, 5, 20, 10);  // not black-covering: field reverse
    // Two labels of three columns with two objects make twelve WriteZpl calls, yet each object
    // downloads its graphic once and is recalled by name after that. RecallLines sees one label at
    // a time, hence six lines each.
    Job job(&doc, 1);
    for (int label = 0; label < 2; ++label) {
        job.job->BeginItem();
        for (int column = 1; column <= 3; ++column) {
            image->WriteZpl(job.job.get(), &job.printer, column);
            plain->WriteZpl(job.job.get(), &job.printer, column);
        }
        const QStringList lines = job.RecallLines();
        ASSERT_EQ(lines.size(), 6);
        for (int column = 1; column <= 3; ++column) {
            const QString origin =
                image->GetZplFieldOrigin(203, column, 1, false, 0, 0, false, 0.0, false, 0.0);
            // Lines alternate in call order: even indexes belong to image, odd ones to plain. The
            // field reverse command ^FR stands only in the lines of the object that is not
            // black-covering.
            EXPECT_EQ(lines[2 * (column - 1)],
                      origin + QStringLiteral("^FWN^XGR:%1.GRF,1,1^FS").arg(image->GetPrintGraphicName()));
            EXPECT_EQ(lines[2 * (column - 1) + 1],
                      origin + QStringLiteral("^FWN^FR^XGR:%1.GRF,1,1^FS").arg(plain->GetPrintGraphicName()));
        }
    }
    // The first column of the first label: left margin 10 mm + x 10 mm at 203 dpi.
    EXPECT_EQ(doc.GetLabelLeft(), 10.0);
    EXPECT_EQ(job.RecallLines()[0], QStringLiteral("^FO159,39^FWN^XGR:%1.GRF,1,1^FS").arg(image->GetPrintGraphicName()));
    EXPECT_EQ(job.RecallLines()[1], QStringLiteral("^FO159,39^FWN^FR^XGR:%1.GRF,1,1^FS").arg(plain->GetPrintGraphicName()));
    ASSERT_EQ(job.job->GetJobGraphicCount(), 2);
    EXPECT_EQ(job.job->GetJobGraphic(0).GetName(), image->GetPrintGraphicName());
    EXPECT_NE(image->GetPrintGraphicName(), plain->GetPrintGraphicName());
    EXPECT_TRUE(image->GetPrintGraphicName().startsWith(QStringLiteral("GRA")));
    // 20 x 10 mm at 203 dpi: 159 x 79 dots.
    EXPECT_EQ(job.job->GetJobGraphic(0).GetRowCount(), 79);
    // 159 dots fill 19.9 bytes, rounded up to 20, so the last bit of each row is padding.
    EXPECT_EQ(job.job->GetJobGraphic(0).GetBytesPerRow(), 20);
    EXPECT_EQ(image->GetPrintResolution(), 203);
    EXPECT_EQ(image->GetPrintImage(), nullptr);  // only while the graphic is made
    EXPECT_EQ(job.job->GetMessageCount(), 0);

    // The next job makes its own graphic under a new name.
    const QString first = image->GetPrintGraphicName();
    // The object's graphic belongs to one job, so a second job must not recall the first one's
    // name. Code 2 also changes the resolution, and with it the picture's size in dots.
    Job next(&doc, 1, 2);
    next.job->BeginItem();
    image->WriteZpl(next.job.get(), &next.printer, 1);
    EXPECT_NE(image->GetPrintGraphicName(), first);
    EXPECT_EQ(image->GetPrintResolution(), 300);
}

TEST_F(GraphBildTest, PrintPictureIsTheDesignPictureInDots)
{
    // 4 x 2 pixels into 0.68 x 0.34 mm at 300 dpi: 8 x 4 dots.
    auto image = Image(0, 0, 0.68, 0.34);
    // 0.68 mm is 8.03 dots and 0.34 mm is 4.02, both cut to whole dots, so each picture pixel
    // becomes 2 x 2 dots.
    image->PreparePrintImage(300, false);
    ASSERT_NE(image->GetPrintImage(), nullptr);
    EXPECT_EQ(Art(*image->GetPrintImage()), (std::vector<std::string>{"####....", "####....", "####....", "####...."}));
    // Downloaded with black as 1 bits: "####...." is F0.
    Job job(&doc, 1, 2);
    job.job->BeginItem();
    image->WriteZpl(job.job.get(), &job.printer, 1);
    ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
    // Three letters and five digits make 8 characters, the longest name ZPL takes for a stored
    // graphic.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^GRA\\d{5}$")).match(image->GetPrintGraphicName()).hasMatch());
    ASSERT_EQ(job.job->GetJobGraphic(0).GetRowCount(), 4);
    EXPECT_EQ(job.job->GetJobGraphic(0).GetBytesPerRow(), 1);
    EXPECT_EQ(job.job->GetJobGraphic(0).GetRow(0), QByteArray("F0"));
    // A box below one dot prints nothing rather than the whole picture.
    auto tiny = Image(0, 0, 0.05, 5);
    tiny->PreparePrintImage(300, false);
    // 0.05 mm at 300 dpi is 0.59 dots and cuts to a width of 0, so no print image is made although
    // the height of 5 mm would be fine.
    EXPECT_EQ(tiny->GetPrintImage(), nullptr);
}

TEST_F(GraphBildTest, TurnedLabelsTurnThePrintPictureBack)
{
    // For orientation 2 and 4 the printer turns the label a quarter turn clockwise, so
    // the print picture must be the design picture turned a quarter counter-clockwise.
    const QString path = Write(QStringLiteral("corner.png"), imgfix::QtBytes(FromArt({"##....", "#.....", "......"}), "png"));
    // The picture's mark sits in one corner, so a wrong quarter turn or mirror moves it to another
    // one. Mirrors are among the cases because turning before a mirror gives a different picture
    // from turning after it.
    const struct {
        double angle;
        bool mirrorH, mirrorV, crop;
    } cases[] = {{0, false, false, false}, {30, false, false, false}, {0, true, false, false}, {0, false, true, false},
                 {90, true, false, true},  {0, true, true, false},   {200, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.mirrorH << c.mirrorV << c.crop);
        auto image = Image(0, 0, 2.0, 1.0, path);
        image->SetDrehen(c.angle, false);
        image->SetSpiegelnHorizontal(c.mirrorH, false);
        image->SetSpiegelnVertikal(c.mirrorV, false);
        image->SetStutzen(c.crop, true);
        image->PreparePrintImage(300, true);
        ASSERT_NE(image->GetPrintImage(), nullptr);
        // 2 x 1 mm at 300 dpi is 23 x 11 dots, printed as 11 x 23.
        EXPECT_EQ(image->GetPrintImage()->size(), QSize(11, 23));
        // The expected picture comes from the finished display image: a quarter turn back, scaled
        // to the swapped size and reduced to black and white again.
        const QImage expected =
            Mono(TBitmapHelper::Resize(TBitmapHelper::Rotate(*image->GetDisplayImage(), -90), 11, 23));
        EXPECT_EQ(Art(*image->GetPrintImage()), Art(expected));
    }
    // The angle itself: 30 degrees on a turned label is made with 300.
    auto image = Image(0, 0, 20, 10, path);
    image->SetDrehen(30, true);
    image->PreparePrintImage(203, true);
    QImage direct;
    // The quarter turn back is added to the object's own angle: 30 - 90 = -60, which is 300. The
    // print picture must equal a single call on the loaded image, with no second turn of an
    // already turned picture. Height and width change places: 10 mm gives 79 dots across and 20 mm
    // gives 159 down.
    TBitmapHelper::TransformGraphicToSize(image->GetLoadedImage(), &direct, false, false, false, false, 300, false,
                                          false, MmToDots(10, 203), MmToDots(20, 203));
    EXPECT_EQ(*image->GetPrintImage(), direct);
}

TEST_F(GraphBildTest, NotPrintableAndPicturelessObjectsWriteNothing)
{
    auto hidden = Image(0, 0, 10, 5);
    hidden->SetPrintable(false);
    auto none = Image(0, 0, 10, 5, dir.filePath(QStringLiteral("no-such-format.gif")));
    ASSERT_EQ(none->GetLoadedImage(), nullptr);
    none->SetName(QStringLiteral("Logo"));
    auto missing = Image(0, 0, 10, 5, dir.filePath(QStringLiteral("gone.png")));  // prints the missing picture
    Job job(&doc, 1);
    // The hidden object writes nothing and stays silent. The one without a picture writes nothing
    // either but warns, and it does so once for the job although it is called four times here.
    for (int label = 0; label < 2; ++label) {
        job.job->BeginItem();
        for (int column = 1; column <= 2; ++column) {
            hidden->WriteZpl(job.job.get(), &job.printer, column);
            none->WriteZpl(job.job.get(), &job.printer, column);
        }
        EXPECT_TRUE(job.RecallLines().isEmpty());
    }
    EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
    ASSERT_EQ(job.job->GetMessageCount(), 1);
    TPrintJobMessage message;
    ASSERT_TRUE(job.job->GetMessage(0, message));
    EXPECT_EQ(message.GetKind(), TPrintJobMessage::pmWarning);
    EXPECT_TRUE(message.GetText().contains(QStringLiteral("Logo"))) << message.GetText().toStdString();
    EXPECT_FALSE(job.job->HasErrorMessages());

    Job second(&doc, 1);
    second.job->BeginItem();
    missing->WriteZpl(second.job.get(), &second.printer, 1);
    EXPECT_EQ(second.RecallLines().size(), 1);
    EXPECT_EQ(second.job->GetJobGraphicCount(), 1);
    // ... and says so (MissingPictureIsAWarningOfEveryJob).
    EXPECT_EQ(second.job->GetMessageCount(), 1);
}

// A picture file that cannot be read or is no picture prints the missing-picture image
// in its place, and every job that prints it carries a warning naming the file, once
// per job (the first label's first column), which a silent run tells too.
TEST_F(GraphBildTest, MissingPictureIsAWarningOfEveryJob)
{
    struct Case {
        const char* why;
        const char* file;
        QByteArray bytes;  // empty: no file
        TPictureFault fault;
        const char* key;
    };
    // Unreadable covers a path that gives no file contents, NotAPicture a file whose bytes do not
    // make a picture, and each has its own message. The short PNG passes its length of 16 because
    // it contains zero bytes, at which a plain string would end.
    const Case cases[] = {
        {"no such file", "gone.png", QByteArray(), TPictureFault::Unreadable, "IDT_BILDDATEIFEHLT"},
        {"a folder of the name", "folder.png", QByteArray(), TPictureFault::Unreadable, "IDT_BILDDATEIFEHLT"},
        {"not a PNG", "text.png", "plain text", TPictureFault::NotAPicture, "IDT_BILDDATEIKEINBILD"},
        {"a PNG cut short", "short.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), TPictureFault::NotAPicture,
         "IDT_BILDDATEIKEINBILD"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(tvtest::WriteFileBytes(path, c.bytes));
        }
        auto image = Image(0, 0, 10, 5, path);
        EXPECT_EQ(image->GetPictureFault(), c.fault);
        ASSERT_NE(image->GetLoadedImage(), nullptr) << "the missing-picture image stands in";
        // The same object goes through two jobs. Having warned in the first must not silence it in
        // the second.
        for (int run = 0; run < 2; ++run) {
            Job job(&doc, 1);
            for (int label = 0; label < 2; ++label) {
                job.job->BeginItem();
                for (int column = 1; column <= 2; ++column)
                    image->WriteZpl(job.job.get(), &job.printer, column);
            }
            EXPECT_EQ(job.job->GetJobGraphicCount(), 1) << "printed all the same";
            ASSERT_EQ(job.job->GetMessageCount(), 1) << "run " << run;
            TPrintJobMessage message;
            ASSERT_TRUE(job.job->GetMessage(0, message));
            EXPECT_EQ(message.GetKind(), TPrintJobMessage::pmWarning);
            EXPECT_EQ(message.GetText(), FormatTranslatedText(QString::fromLatin1(c.key), {path}));
            EXPECT_TRUE(message.IsToldWhenSilent());
        }
    }
    // A file that reads again on the next load is a picture like any other.
    const QString path = dir.filePath(QStringLiteral("gone.png"));
    // This name failed in the loop above. A new object reads the file again, so nothing of the
    // earlier failure may stick to the name.
    ASSERT_TRUE(tvtest::WriteFileBytes(path, imgfix::QtBytes(imgfix::ColourSample(), "png")));
    auto image = Image(0, 0, 10, 5, path);
    EXPECT_EQ(image->GetPictureFault(), TPictureFault::None);
    Job job(&doc, 1);
    job.job->BeginItem();
    image->WriteZpl(job.job.get(), &job.printer, 1);
    EXPECT_EQ(job.job->GetMessageCount(), 0);
}

// ---------------------------------------------------------------------------------
// Design view

TEST_F(GraphBildTest, DrawAndsThePictureIntoItsBox)
{
    constexpr TColor kBackground = RGB(255, 255, 0);
    auto image = Image(0, 0, 10, 5);  // box at (100, 10) to (200, 60): 10 mm left margin
    image->SetEtikette(&doc);
    for (bool printable : {true, false}) {
        SCOPED_TRACE(printable);
        image->SetPrintable(printable);
        TBitmap design(260, 100);
        design.Canvas()->Brush.Color = kBackground;
        design.Canvas()->FillRect(TRect(0, 0, 260, 100));
        TRect dirty;
        image->Draw(&design, dirty, 0, 0, 1.0, 0);
        EXPECT_EQ(dirty, TRect(100, 10, 200, 60));
        // Pixel 120 lies in the black left half of half.png and 180 in the white right half. Black
        // turns green for an object that is not printed. The box ends before row 60, so that row
        // shows the background.
        EXPECT_EQ(design.GetPixel(120, 30), printable ? clBlack : clGreen);
        EXPECT_EQ(design.GetPixel(180, 30), kBackground);  // white leaves the background
        EXPECT_EQ(design.GetPixel(99, 30), kBackground);
        EXPECT_EQ(design.GetPixel(100, 10), printable ? clBlack : clGreen);
        EXPECT_EQ(design.GetPixel(100, 60), kBackground);
    }
    // Zoom 2 with scroll offsets.
    image->SetPrintable(true);
    TBitmap zoomed(400, 200);
    TRect dirty;
    // Margin and size double, while the band and the scroll offsets do not: left 10 * 20 - 50 =
    // 150, top 10 - 5 = 5, right 150 + 200 = 350, bottom 5 + 100 = 105.
    image->Draw(&zoomed, dirty, 50, 5, 2.0, 2);
    EXPECT_EQ(dirty, TRect(150, 5, 350, 105));
}

// A picture with more pixels than its box, dithered: the view shows the dots the job
// prints (made in the label's dots, then scaled dot by dot), not the picture's own
// pixels shrunk into the box, which turned a dot pattern solid black. The share of
// black in the box is that of the job's graphic within a few per cent.
TEST_F(GraphBildTest, TheViewShowsADitheredPictureAsTheJobPrintsIt)
{
    // A grey ramp from middle grey to white: dithered about a quarter black.
    QImage ramp(800, 600, QImage::Format_RGB32);
    for (int x = 0; x < ramp.width(); ++x) {
        // Runs from 128 at the left to 128 + 799 * 127 / 799 = 255 at the right. The mean of about
        // 191 is three quarters of full white, hence the quarter of black dots.
        const int grey = 128 + x * 127 / (ramp.width() - 1);
        for (int y = 0; y < ramp.height(); ++y)
            ramp.setPixel(x, y, qRgb(grey, grey, grey));
    }
    const QString path = Write(QStringLiteral("ramp.png"), imgfix::QtBytes(ramp, "png"));
    const struct {
        const char* why;
        double width, height;  // mm
        bool invert;
        double zoom;
    } rows[] = {
        {"a picture of many pixels in a small box", 6.98, 9.30, false, 1.0},
        {"inverted, so mostly black", 6.98, 9.30, true, 1.0},
        {"a smaller box still", 3.0, 2.0, false, 1.0},
        {"zoomed in, the dots grow", 6.98, 9.30, true, 2.5},
        {"a large box, of fewer dots than the picture has pixels", 30.0, 40.0, false, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        auto image = Image(0, 0, row.width, row.height, path);
        image->SetInvertieren(row.invert, false);
        image->SetDither(true, true);

        TBitmap design(1000, 1000);
        TRect box;
        image->Draw(&design, box, 0, 0, row.zoom, 0);
        ASSERT_FALSE(box.IsZero());
        // Only the box is counted, not the empty bitmap round it. The box has to fit into the 1000
        // x 1000 bitmap, since QImage::copy fills an area outside the image with zero pixels,
        // which would falsify the share.
        const QImage view = design.Image().copy(QRect(box.left, box.top, box.Width(), box.Height()));
        qint64 viewBlack = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                viewBlack += qGray(view.pixel(x, y)) < 128;
        const double viewShare = double(viewBlack) / (double(view.width()) * view.height());

        // The graphic the job downloads, at the label's own resolution.
        Job job(&doc, 1, doc.GetLabelDpiCode());
        job.job->BeginItem();
        image->WriteZpl(job.job.get(), &job.printer, 1);
        ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
        const TZebraGraphic& graphic = job.job->GetJobGraphic(0);
        const int dpi = ResolutionIndexToDpi(std::uint8_t(doc.GetLabelDpiCode()));
        const int dotsWide = MmToDots(row.width, dpi);
        ASSERT_EQ(graphic.GetRowCount(), MmToDots(row.height, dpi));
        qint64 printBlack = 0;
        for (int r = 0; r < graphic.GetRowCount(); ++r) {
            QByteArray hex;
            ASSERT_TRUE(tvtest::DecodeZplGraphicRow(graphic.GetRow(r), hex));
            const QByteArray bytes = QByteArray::fromHex(hex);
            for (unsigned char byte : bytes)
                printBlack += std::popcount(byte);
        }
        // Divided by the box's width in dots and not by whole bytes, as the padding bits at the
        // end of a row are not part of the picture.
        const double printShare = double(printBlack) / (double(dotsWide) * graphic.GetRowCount());
        // The two bounds give the comparison its meaning: a view and a print that were both solid
        // black would agree as well.
        EXPECT_GT(printShare, 0.1) << "a dot pattern, not white";
        EXPECT_LT(printShare, 0.9) << "a dot pattern, not solid black";
        EXPECT_NEAR(viewShare, printShare, 0.04) << "view " << viewShare << ", print " << printShare;
    }
}

TEST_F(GraphBildTest, BoxesLargerThanTheViewScaleOnlyTheirVisiblePart)
{
    const QString pattern = Write("pattern.png", imgfix::QtBytes(FromArt({"#.##..#", ".#..#.#", "##.#..#", "..##.#.",
                                                                          "#...##."}),
                                                                 "png"));
    // 370 pixels for 7 columns and 230 for 5 rows leave a remainder per column, about 52.9, so the
    // column borders depend on rounding. A visible part scaled on its own could be shifted against
    // the whole.
    auto image = Image(0, 0, 37, 23, pattern);  // box at (100, 10) to (470, 240)
    image->SetEtikette(&doc);
    for (bool printable : {true, false}) {
        SCOPED_TRACE(printable);
        image->SetPrintable(printable);
        TBitmap whole(600, 400);
        TRect dirty;
        image->Draw(&whole, dirty, 0, 0, 1.0, 0);
        // A view scrolled into the box's middle: its pixels are those of the whole box.
        TBitmap view(120, 90);
        // The offsets put the box's corners at (-100, -50) and (270, 180), so the view lies wholly
        // inside the box.
        image->Draw(&view, dirty, 200, 60, 1.0, 0);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ(view.GetPixel(x, y), whole.GetPixel(x + 200, y + 60)) << x << "," << y;
    }
    // A box of ten kilometres: the view shows the top left of the picture's first pixel.
    image->SetPrintable(true);
    // Ten million millimetres are 100 million pixels at zoom 1, far too many to scale as a whole.
    // The first of the seven picture columns alone is about 14 million wide, so (150, 50) has to
    // be black, while (99, 50) still lies left of the box.
    image->SetWidth(1e7);
    image->SetHeight(1e7);
    TBitmap view(260, 100);
    TRect dirty;
    image->Draw(&view, dirty, 0, 0, 1.0, 0);
    EXPECT_EQ(view.GetPixel(150, 50), clBlack);
    EXPECT_EQ(view.GetPixel(99, 50), clWhite);
}

TEST_F(GraphBildTest, FramesForMouseOverAndTracking)
{
    auto image = Image(0, 0, 10, 5);
    TBitmap design(260, 100);
    TRect dirty;
    // MouseEnter sets the mark that makes Draw add a frame 4 pixels outside the box on every side:
    // 100 - 4 = 96 and 200 + 4 = 204.
    image->MouseEnter(&design, dirty, 0, 0, 0, 0, 1.0);
    image->Draw(&design, dirty, 0, 0, 1.0, 1);  // frame only
    EXPECT_EQ(dirty, TRect(96, 6, 204, 64));
    EXPECT_EQ(design.GetPixel(96, 6), clBlue);
    EXPECT_EQ(design.GetPixel(120, 30), clWhite);  // mode 1 leaves the picture out
    image->MouseLeave(&design, dirty, 0, 0, 0, 0, 1.0);
    TBitmap clean(260, 100);
    TRect none;
    // Once the mouse has left, mode 1 has nothing to draw, and the dirty rectangle keeps its
    // zeros, so there is nothing to repaint.
    image->Draw(&clean, none, 0, 0, 1.0, 1);
    EXPECT_TRUE(none.IsZero());

    // Tracking frame: drawn twice it is gone.
    TBitmap tracking(260, 100);
    const QImage before = tracking.Image();
    // The frame is drawn from the tracking values, so they have to be filled from the object's box
    // first.
    image->BeginTracking();
    TRect trackDirty;
    image->DrawTrackingFrame(&tracking, trackDirty, 0, 0, 1.0);
    EXPECT_NE(tracking.Image(), before);
    image->DrawTrackingFrame(&tracking, trackDirty, 0, 0, 1.0);
    EXPECT_EQ(tracking.Image(), before);
    TGraphBild orphan(nullptr);
    EXPECT_THROW(orphan.DrawTrackingFrame(&tracking, trackDirty, 0, 0, 1.0), EInternalError);
}
