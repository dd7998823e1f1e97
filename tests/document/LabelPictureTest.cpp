// Pictures of a whole label: placement and scale on pixels, which objects appear and
// in which order, the design aids kept out and put back, damaged pages, and the two
// report commands.

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/ZwEinstellungen.h"
#include "data/ReportEntries.h"
#include "data/ReportKurzuebersicht.h"
#include "document/EtiketteTestAccess.h"
#include "document/ViewFixture.h"
#include "model/GraphLabel.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tvtest;

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

void SetPage(TEtikette& doc, double width, double height, double left)
{
    doc.SetLabelWidth(width);
    doc.SetLabelHeight(height);
    doc.SetLabelLeft(left);
}

bool AllWhite(const TBitmap& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.GetPixel(x, y) != kWhite)
                return false;
    return true;
}

// The bounding box of the pixels that are not white; empty for a white bitmap.
QRect InkBox(const TBitmap& bitmap)
{
    QRect box;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.GetPixel(x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

TBitmap Picture(TEtikette& doc, int width = 150, int height = 340)
{
    TBitmap target(width, height);
    doc.DrawToBitmap(target);
    return target;
}

// Records how the document and settings stand while it is drawn.
class TProbe : public TGraphRechteck {
public:
    using TGraphRechteck::TGraphRechteck;
    void Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode) override
    {
        ++draws;
        if (log)
            log->append(GetName());
        forReport = GetEtikette()->IsRenderingForReport();
        grid = ProgramSettings()->GetRasterSichtbar();
        textBorder = GetEtikette()->GetShowTextBorder();
        drawnMode = mode;
        scrolled = scrollX != 0 || scrollY != 0;
        if (throws)
            throw std::runtime_error("drawing failed");
        TGraphRechteck::Draw(bitmap, dirty, scrollX, scrollY, zoom, mode);
    }
    int draws = 0;
    QStringList* log = nullptr;
    bool forReport = false, grid = true, textBorder = true, scrolled = true, throws = false;
    std::uint8_t drawnMode = 9;
};

struct TPlacementCase {
    const char* reason;
    double width, height, left;
    int targetWidth, targetHeight;
    QRect picture;  // where the page's picture lands in the target
};

class LabelPictureTest : public ::testing::Test {
protected:
    TViewFixture view;
    TEtikette& doc = view.doc;
};

TEST_F(LabelPictureTest, PlacesTheScaledLabelAsTheArithmeticSays)
{
    const TPlacementCase cases[] = {
        {"wide label in a tall target: z 0.148, centred vertically", 100, 60, 10, 150, 340, QRect(0, 125, 149, 89)},
        {"tall label: z 0.166, centred horizontally", 50, 200, 5, 150, 340, QRect(33, 3, 84, 333)},
        {"wide target: z 0.248, centred horizontally", 100, 60, 10, 340, 150, QRect(45, 0, 249, 149)},
    };
    for (const TPlacementCase& c : cases) {
        SCOPED_TRACE(c.reason);
        TEtikette label;
        SetPage(label, c.width, c.height, c.left);
        // A black box over the whole page shows where the page's picture goes.
        AddBox(label, 0, 0, c.width, c.height, true);
        const TBitmap target = Picture(label, c.targetWidth, c.targetHeight);
        const QRect ink = InkBox(target);
        EXPECT_EQ(ink, c.picture);
        // Filled but for at most the last row and column (the box's exclusive edge).
        const QRect inner(c.picture.topLeft(), c.picture.size() - QSize(1, 1));
        int notBlack = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                notBlack += target.GetPixel(x, y) != kBlack;
        EXPECT_EQ(notBlack, 0);
    }
}

TEST_F(LabelPictureTest, DrawsPrintableObjectsBlackCoveringOnesLastAndTheFixedElements)
{
    SetPage(doc, 100, 60, 10);
    const TBitmap empty = Picture(doc);
    // The page's own frame is drawn: its top-left corner and top edge.
    const QRect page = InkBox(empty);
    ASSERT_EQ(page, QRect(0, 125, 149, 89));
    EXPECT_EQ(empty.GetPixel(page.left(), page.top()), kBlack);
    EXPECT_EQ(empty.GetPixel(page.center().x(), page.top()), kBlack);

    // A box that is not printable is missing.
    AddBox(doc, 20, 20, 30, 20, true)->SetPrintable(false);
    EXPECT_EQ(Pixels(Picture(doc)), Pixels(empty));

    // Black-covering objects come after the others, each group in list order.
    QStringList order;
    const struct {
        const char* name;
        bool blackCovering, printable;
    } objects[] = {{"cover1", true, true}, {"plain1", false, true}, {"hidden", false, false},
                   {"cover2", true, true}, {"plain2", false, true}};
    for (const auto& o : objects) {
        auto* probe = TEtiketteTestAccess::Add(doc, new TProbe(&doc));
        probe->log = &order;
        probe->SetName(QString::fromLatin1(o.name));
        probe->SetBlackCovering(o.blackCovering);
        probe->SetPrintable(o.printable);
    }
    Picture(doc);
    EXPECT_EQ(order, QStringList({"plain1", "plain2", "cover1", "cover2"}));
}

TEST_F(LabelPictureTest, TheObjectsDrawForTheReportWithoutDesignAidsWhichComeBackAfterwards)
{
    SetPage(doc, 100, 60, 10);
    TZwEinstellungen* settings = view.services.GetEinstellungen();
    AddText(doc, 5, 5, QStringLiteral("Frame"));
    settings->SetRasterSichtbar(false);
    doc.SetShowTextBorder(false);
    const QByteArray plain = Pixels(Picture(doc));

    auto* probe = TEtiketteTestAccess::Add(doc, new TProbe(&doc));
    probe->SetWidth(1);
    probe->SetHeight(1);
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "a drawing throws" : "all draw");
        settings->SetRasterSichtbar(true);
        doc.SetShowTextBorder(true);
        probe->throws = throws;
        TBitmap target(150, 340);
        if (throws)
            EXPECT_THROW(doc.DrawToBitmap(target), std::runtime_error);
        else
            doc.DrawToBitmap(target);
        EXPECT_TRUE(probe->forReport);
        EXPECT_FALSE(probe->grid);
        EXPECT_FALSE(probe->textBorder);
        EXPECT_EQ(probe->drawnMode, 0);
        EXPECT_FALSE(probe->scrolled);
        EXPECT_TRUE(settings->GetRasterSichtbar());
        EXPECT_TRUE(doc.GetShowTextBorder());
        EXPECT_FALSE(doc.IsRenderingForReport());
    }
    // With grid and frames switched on, the picture equals the one drawn without.
    probe->SetPrintable(false);
    EXPECT_EQ(Pixels(Picture(doc)), plain);
}

TEST_F(LabelPictureTest, PagesWithoutSizeOrBeyondTheBitmapLimitGiveAWhiteTarget)
{
    struct TCase {
        const char* reason;
        double width, height, left;
    } const cases[] = {
        {"no width", 0, 60, 10},
        {"negative height", 100, -5, 10},
        {"a tiny label with a huge margin needs a work bitmap past the limit", 0.1, 0.1, 999},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        SetPage(doc, c.width, c.height, c.left);
        TBitmap target(150, 340);
        target.Canvas()->Brush.Color = kBlack;
        target.Canvas()->FillRect(TRect(0, 0, 150, 340));
        qint64 growth = 0;
        const QString trace = CaptureTrace(3, [&] { growth = PeakMemoryGrowth([&] { doc.DrawToBitmap(target); }); });
        EXPECT_TRUE(AllWhite(target));
        EXPECT_LT(growth, qint64(64) << 20);
        if (c.left > 100) {
            EXPECT_TRUE(trace.contains(QStringLiteral("nicht erstellt"))) << trace.toStdString();
        }
    }
}

// Records the report entries' calls.
struct TReportRecorder {
    TReportRecorder()
    {
        TReportEntryTable table;
        table.ShowKurzuebersichtReport = [this](TEtikette* document, const TBitmap& picture, bool preview) {
            ++overviews;
            overviewDocument = document;
            overviewPicture = picture;
            overviewPreview = preview;
        };
        table.ShowDruckgeschichteReport = [this](const QString& title, const TDruckgeschichte& history,
                                                 bool preview) {
            ++histories;
            historyTitle = title;
            historyPointer = &history;
            historyPreview = preview;
        };
        SetReportEntryTable(table);
    }
    ~TReportRecorder() { SetReportEntryTable(TReportEntryTable()); }
    int overviews = 0, histories = 0;
    TEtikette* overviewDocument = nullptr;
    TBitmap overviewPicture;
    bool overviewPreview = false, historyPreview = false;
    QString historyTitle;
    const TDruckgeschichte* historyPointer = nullptr;
};

TEST(LabelReportCommandsTest, OverviewGetsAPictureAsLargeAsTheLabelAreaAllows)
{
    struct TCase {
        const char* reason;
        int areaWidth, areaHeight;
        QSize picture;
    } const cases[] = {
        {"z = 1920 / 1020", 1920, 1200, QSize(1884, 1130)},
        {"the offscreen screen's size", 800, 600, QSize(786, 471)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        TViewFixture view(c.areaWidth, c.areaHeight);
        std::uint8_t result = 0;
        ASSERT_TRUE(view.doc.LoadFromFile(FixtureDir() + QStringLiteral("/../data/examples/example.tv"), result));
        TReportRecorder reports;
        view.doc.ShowAuftragsrapport();
        ASSERT_EQ(reports.overviews, 1);
        EXPECT_EQ(reports.overviewDocument, &view.doc);
        EXPECT_TRUE(reports.overviewPreview);
        EXPECT_EQ(QSize(reports.overviewPicture.Width(), reports.overviewPicture.Height()), c.picture);
        // The page's frame on all four sides: the work bitmap holds the picture's last
        // row and column too.
        const TBitmap& p = reports.overviewPicture;
        const int w = p.Width(), h = p.Height();
        for (const QPoint& at :
             {QPoint(0, 0), QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w / 3, h - 1), QPoint(w - 1, h / 2)})
            EXPECT_EQ(p.GetPixel(at.x(), at.y()), kBlack) << at.x() << "," << at.y();
    }
}

// The job report's layout frame is closed on every side, whatever the label's size and
// margin: the picture reaches the page's right edge, which lies one pixel further than
// the margin's and the width's pixels add up to where their fractions make a whole one,
// and the report's picture, scaled down, still shows each edge.
TEST(LabelReportCommandsTest, TheReportsLayoutFrameIsClosedOnEverySide)
{
    struct TCase {
        double width, height, left;
    } const cases[] = {{60, 40, 0}, {60, 40, 2.5}, {120, 40, 2.7}, {100, 50, 10}, {33.3, 21.7, 1.35}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 mm, margin %3").arg(c.width).arg(c.height).arg(c.left).toStdString());
        TViewFixture view(1920, 1200);
        SetPage(view.doc, c.width, c.height, c.left);
        TReportRecorder reports;
        view.doc.ShowAuftragsrapport();
        ASSERT_EQ(reports.overviews, 1);
        const TBitmap& p = reports.overviewPicture;
        const int w = p.Width(), h = p.Height();
        ASSERT_GT(w, 2);
        for (const QPoint& at : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
            EXPECT_EQ(p.GetPixel(at.x(), at.y()), kBlack) << at.x() << "," << at.y();
        for (const QPoint& at : {QPoint(w - 2, h / 2), QPoint(w / 2, h - 2)})
            EXPECT_EQ(p.GetPixel(at.x(), at.y()), kWhite) << at.x() << "," << at.y() << " lies inside the page";

        TKurzuebersichtData data;
        data.width = c.width;
        data.height = c.height;
        data.picture = p.Image();
        const TrptKurzuebersicht report(data);
        const QImage& shown = report.GetPicture();
        ASSERT_FALSE(shown.isNull());
        const int sw = shown.width(), sh = shown.height();
        // Scaled down smoothly, a line of one pixel turns grey, on every side alike.
        const auto dark = [&shown](int x, int y) { return qGray(shown.pixel(x, y)) < 245; };
        EXPECT_TRUE(dark(sw / 2, 0)) << "top";
        EXPECT_TRUE(dark(0, sh / 2)) << "left";
        EXPECT_TRUE(dark(sw - 1, sh / 2)) << "right";
        EXPECT_TRUE(dark(sw / 2, sh - 1)) << "bottom";
        EXPECT_FALSE(dark(sw / 2, sh / 2)) << "the empty page between";
    }
}

TEST(LabelReportCommandsTest, OverviewWithoutWindowUsesTheScreenAndAPageWithoutSizeIsWhite)
{
    TTestServices services;
    TReportRecorder reports;
    TEtikette doc;
    SetPage(doc, 100, 60, 10);
    doc.ShowAuftragsrapport();
    // The offscreen screen is 800 x 600; the page's right edge is one pixel further than
    // the margin's and the width's pixels add up to.
    EXPECT_EQ(QSize(reports.overviewPicture.Width(), reports.overviewPicture.Height()), QSize(729, 437));

    SetPage(doc, 100, 0, 10);
    doc.ShowAuftragsrapport();
    EXPECT_EQ(reports.overviews, 2);
    EXPECT_TRUE(AllWhite(reports.overviewPicture));
}

TEST(LabelReportCommandsTest, PrintHistoryReportGetsTheTitleAndTheHistory)
{
    TViewFixture view;
    view.window.caption = QStringLiteral("Versand*");
    TReportRecorder reports;
    view.doc.ShowDruckrapport();
    ASSERT_EQ(reports.histories, 1);
    EXPECT_EQ(reports.historyTitle, QStringLiteral("Versand"));
    EXPECT_EQ(reports.historyPointer, &view.doc.GetDruckgeschichte());
    EXPECT_TRUE(reports.historyPreview);
    EXPECT_EQ(reports.overviews, 0);
}

}  // namespace
