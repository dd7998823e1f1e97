// Size fitting: module width and ratio fitted to a dragged box, the box refitted to data
// and resolution, and the settings changed only where a resize or refit asks for it.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/TestLabelContext.h"
#include "model/GraphLabel.h"

#include <memory>

namespace {

// Code 39 "ABC" is 64 modules at ratio 2.0 (15r + 34 modules with the realised ratio).
constexpr double kMm300 = 25.4 / 300;
double Code39Abc(int moduleWidth, double realisedRatio, int dpi = 300)
{
    return (15 * realisedRatio + 34) * moduleWidth * 25.4 / dpi;
}

struct TFit {
    tvtest::TTestLabelContext doc;
    TGraphBarcode* b;
    explicit TFit(TBarcodeType code, const QString& data, int dpi = 300) : b(doc.Add(new TGraphBarcode(&doc)))
    {
        doc.GetGraphLabel()->SetDefaultDpi(dpi);
        b->SetBarcodeType(code);
        b->TDataField::SetData(data);
        b->SetInterpretationLine(1);
    }
};

}  // namespace

TEST(BarcodeFit, EdgeCases)
{
    struct Row {
        const char* what;
        std::function<void(TGraphBarcode&)> act;
        std::function<void(const TGraphBarcode&)> check;
    };
    const Row rows[] = {
        {"dragged narrower than the symbol at (1, 2.0): the tracking width is that symbol",
         [](TGraphBarcode& b) {
             b.SetWidth(16.256);
             b.BeginTracking();
             b.SetTrackingWidth(1.0);
         },
         [](const TGraphBarcode& b) {
             EXPECT_NEAR(b.GetTrackingWidth(), Code39Abc(1, 2.0), 1e-9);
             EXPECT_EQ(b.GetModuleWidth(), 3);  // the tracking setter stores nothing
         }},
        {"the largest symbol that fits: width 4 at 2.5 (24.2 mm) below 25 mm",
         [](TGraphBarcode& b) {
             b.BeginTracking();
             b.SetTrackingWidth(25.0);
         },
         [](const TGraphBarcode& b) { EXPECT_NEAR(b.GetTrackingWidth(), Code39Abc(4, 2.5), 1e-9); }},
        {"orientation 1: the height passes unchanged",
         [](TGraphBarcode& b) {
             b.BeginTracking();
             b.SetTrackingHeight(7.77);
         },
         [](const TGraphBarcode& b) { EXPECT_EQ(b.GetTrackingHeight(), 7.77); }},
        {"orientation 2: the height is the length, the width passes",
         [](TGraphBarcode& b) {
             b.SetOrientation(2);
             b.BeginTracking();
             b.SetTrackingHeight(25.0);
             b.SetTrackingWidth(7.77);
         },
         [](const TGraphBarcode& b) {
             EXPECT_NEAR(b.GetTrackingHeight(), Code39Abc(4, 2.5), 1e-9);
             EXPECT_EQ(b.GetTrackingWidth(), 7.77);
         }},
        {"a best fit within 0.1 mm of the current symbol keeps the settings",
         [](TGraphBarcode& b) {
             b.SetModuleWidth(3);
             b.SetPrintRatio(2.1);  // realised as 2.0: 16.256 mm, as the best candidate (3, 2.0)
             b.SetWidth(30);
             b.BeginTracking();
             b.SetTrackingWidth(16.3);
             b.AdjustToSize(3);
             b.EndTracking();
             b.AdjustToSize(1);
         },
         [](const TGraphBarcode& b) {
             EXPECT_EQ(b.GetModuleWidth(), 3);
             EXPECT_EQ(b.GetPrintRatio(), 2.1);
         }},
        {"the symbol of SetData: orientation 3 grows to the left, keeping the right edge",
         [](TGraphBarcode& b) {
             b.SetOrientation(3);
             b.SetXPos(50);
             b.SetWidth(Code39Abc(3, 2.0));
             b.SetData(QStringLiteral("ABCDEFGH"));  // 5 more characters of 13 modules: 16.51 mm
         },
         [](const TGraphBarcode& b) {
             EXPECT_NEAR(b.GetWidth(), 129 * 3 * kMm300, 1e-9);
             EXPECT_NEAR(b.GetXPos() + b.GetWidth(), 50 + Code39Abc(3, 2.0), 1e-9);
             EXPECT_NEAR(b.GetXPos(), 50 - 65 * 3 * kMm300, 1e-9);
             EXPECT_EQ(b.GetData(), QStringLiteral("ABCDEFGH"));
         }},
        {"SetData of an empty text measures the empty text, not the old one",
         [](TGraphBarcode& b) { b.SetData(QString()); },
         // No character: 24 + 1 modules.
         [](const TGraphBarcode& b) { EXPECT_NEAR(b.GetWidth(), 25 * 3 * kMm300, 1e-9); }},
        {"SetMask on a fixed text changes nothing",
         [](TGraphBarcode& b) {
             b.SetWidth(99);
             b.SetMask(QStringLiteral("###"));
         },
         [](const TGraphBarcode& b) {
             EXPECT_EQ(b.GetMask(), QString());
             EXPECT_EQ(b.GetWidth(), 99.0);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TFit f(4, QStringLiteral("ABC"));
        r.act(*f.b);
        r.check(*f.b);
    }
}

TEST(BarcodeFit, SymbologiesWithoutRatioOrSize)
{
    // Code 93 has no ratio to choose: a new fit always brings 2.0.
    TFit code93(5, QStringLiteral("ABC"));  // 9 x 7 + 1 = 64 modules
    code93.b->SetPrintRatio(2.7);
    code93.b->SetWidth(64 * 3 * kMm300);
    code93.b->BeginTracking();
    code93.b->SetTrackingWidth(64 * 5 * kMm300 + 0.01);
    EXPECT_NEAR(code93.b->GetTrackingWidth(), 64 * 5 * kMm300, 1e-9);
    code93.b->AdjustToSize(3);
    code93.b->EndTracking();
    code93.b->AdjustToSize(1);
    EXPECT_EQ(code93.b->GetModuleWidth(), 5);
    EXPECT_EQ(code93.b->GetPrintRatio(), 2.0);

    // Aztec data that no symbol holds: nothing is found, (1, 2.0), and the length 0.
    TFit aztec(2, QString(2500, QChar(0xE4)));
    aztec.b->SetWidth(20);
    aztec.b->SetHeight(20);
    aztec.b->RefitToSize();
    EXPECT_EQ(aztec.b->GetModuleWidth(), 1);
    EXPECT_EQ(aztec.b->GetPrintRatio(), 2.0);
    EXPECT_EQ(aztec.b->GetWidth(), 0.0);

    // Data Matrix: the square symbol sets both sides; 14 x 14 modules for "Batch 42".
    TFit dm(10, QString());
    dm.b->SetModuleWidth(4);
    dm.b->SetData(QStringLiteral("Batch 42"));
    EXPECT_NEAR(dm.b->GetWidth(), 14 * 4 * kMm300, 1e-9);
    EXPECT_NEAR(dm.b->GetHeight(), 14 * 4 * kMm300, 1e-9);
    EXPECT_TRUE(dm.b->GetFixedRelation());
    // Resized to about twice the size: module width 8.
    dm.b->BeginTracking();
    dm.b->SetTrackingWidth(14 * 8 * kMm300 + 0.05);
    dm.b->AdjustToSize(3);
    dm.b->EndTracking();
    dm.b->AdjustToSize(1);
    EXPECT_EQ(dm.b->GetModuleWidth(), 8);
}

// The resolution example: Code 39 "ABC", module width 3, ratio 2.0, a box of 16.256 mm
// made at 300 dpi; the page set to 203 dpi: module width 2 at 2.0, 64 x 2 x 25.4 / 203.
TEST(BarcodeFit, RefitToANewResolution)
{
    TFit f(4, QStringLiteral("ABC"));
    f.b->SetWidth(16.256);
    f.b->SetHeight(10);
    f.doc.GetGraphLabel()->SetDefaultDpi(203);
    f.b->RefitToSize();
    EXPECT_EQ(f.b->GetModuleWidth(), 2);
    EXPECT_EQ(f.b->GetPrintRatio(), 2.0);
    EXPECT_NEAR(f.b->GetWidth(), 16.0158, 0.0001);
    EXPECT_EQ(f.b->GetHeight(), 10.0);

    // Turned: the length runs along the height.
    TFit turned(4, QStringLiteral("ABC"));
    turned.b->SetOrientation(4);
    turned.b->SetHeight(16.256);
    turned.b->SetWidth(10);
    turned.doc.GetGraphLabel()->SetDefaultDpi(203);
    turned.b->RefitToSize();
    EXPECT_EQ(turned.b->GetModuleWidth(), 2);
    EXPECT_NEAR(turned.b->GetHeight(), 16.0158, 0.0001);
    EXPECT_EQ(turned.b->GetWidth(), 10.0);
}

// The document's calls while the user selects, moves and resizes: only a committed
// resize changes module width and ratio.
TEST(BarcodeFit, SelectMoveResizeAndAbandon)
{
    TFit f(4, QStringLiteral("ABC"));
    TGraphBarcode& b = *f.b;
    b.SetWidth(30);  // box and data disagree (a hand-edited file, a changed value)
    b.SetHeight(10);
    auto settings = [&b] { return std::make_pair(b.GetModuleWidth(), b.GetPrintRatio()); };
    const auto initial = settings();

    // Select: the tracking copy is the box.
    b.BeginTracking();
    b.AdjustToSize(3);
    EXPECT_EQ(settings(), initial);

    // Move by the pointer: every step, then the commit after the undo snapshot.
    for (int step = 1; step <= 3; ++step) {
        b.SetTrackingXPos(b.GetXPos() + step);
        b.AdjustToSize(3);
        EXPECT_EQ(settings(), initial);
    }
    b.EndTracking();
    b.AdjustToSize(1);
    EXPECT_EQ(settings(), initial);

    // Resize: snapped to width 4 at 2.5, stored when committed.
    b.BeginTracking();
    b.SetTrackingWidth(25);
    b.AdjustToSize(3);
    EXPECT_EQ(settings(), initial);
    b.EndTracking();
    b.AdjustToSize(1);
    EXPECT_EQ(b.GetModuleWidth(), 4);
    EXPECT_NEAR(b.GetPrintRatio(), 2.5, 1e-9);
    EXPECT_NEAR(b.GetWidth(), Code39Abc(4, 2.5), 1e-9);
    const auto resized = settings();

    // A resize abandoned before EndTracking, then a move by a command, which calls
    // only AdjustToSize(1): the pending fit was for another length and is dropped.
    b.BeginTracking();
    b.SetTrackingWidth(12);
    b.AdjustToSize(3);
    b.SetXPos(b.GetXPos() + 1);
    b.AdjustToSize(1);
    EXPECT_EQ(settings(), resized);
}

TEST(BarcodeFit, WorksWithoutADocument)
{
    // Clipboard clones have no document: they measure at 300 dpi.
    TGraphBarcode b(nullptr);
    b.SetBarcodeType(4);
    b.SetInterpretationLine(1);
    b.SetData(QStringLiteral("ABC"));
    EXPECT_NEAR(b.GetWidth(), Code39Abc(3, 2.0), 1e-9);
    b.RefitToSize();
    EXPECT_EQ(b.GetModuleWidth(), 3);
}

TEST(BarcodeFit, ContentKinds)
{
    // A counter measures its start value laid into the mask and keeps it as the start.
    TFit counter(4, QString());
    counter.b->SetDataFieldTyp(dftSerienummer);
    counter.b->SetMask(QStringLiteral("No ####"));
    counter.b->SetData(QStringLiteral("42"));
    EXPECT_EQ(counter.b->GetSerialNumberStart(), QStringLiteral("42"));
    EXPECT_EQ(counter.b->GetData(), QString());
    EXPECT_NEAR(counter.b->GetWidth(), (24 + 7 * 12 + 8) * 3 * kMm300, 1e-9);  // "No 0042"
    counter.b->SetMask(QStringLiteral("#"));  // "!" in the one position: 1 character
    EXPECT_NEAR(counter.b->GetWidth(), (24 + 12 + 2) * 3 * kMm300, 1e-9);

    // A database column is not stored; its current value is measured.
    TFit column(4, QString());
    column.b->SetDataFieldTyp(dftDatenbank);
    column.b->SetField(QStringLiteral("NR"));
    column.b->SetData(QStringLiteral("ignored"));
    EXPECT_EQ(column.b->GetData(), QString());
    EXPECT_NEAR(column.b->GetWidth(), (24 + 4 * 12 + 5) * 3 * kMm300, 1e-9);  // "[NR]"

    // The interpretation line adds its height across after a conversion.
    TFit converted(4, QStringLiteral("ABC"));
    converted.b->SetInterpretationLine(2);
    converted.b->SetHeight(10);
    converted.b->RecalcSize();
    EXPECT_EQ(converted.b->GetHeight(), 12.5);
    EXPECT_NEAR(converted.b->GetWidth(), Code39Abc(3, 2.0), 1e-9);
}


// A square symbol grows in both directions from the corner where the turned symbol
// starts: 10 x 10 modules of 0.254 mm to 14 x 14 for "Batch 42", 1.016 mm more.
TEST(BarcodeFit, RefitKeepsTheStartingCorner)
{
    const double grown = 14 * 3 * kMm300;
    const double g = 4 * 3 * kMm300;
    const struct {
        std::uint8_t orientation;
        double x, y;
    } rows[] = {{1, 50, 50}, {2, 50 - g, 50}, {3, 50 - g, 50 - g}, {4, 50, 50 - g}};
    for (const auto& r : rows) {
        TFit f(10, QString());
        f.b->SetOrientation(r.orientation);
        f.b->SetXPos(50);
        f.b->SetYPos(50);
        f.b->SetWidth(10 * 3 * kMm300);
        f.b->SetHeight(10 * 3 * kMm300);
        f.b->SetData(QStringLiteral("Batch 42"));
        EXPECT_NEAR(f.b->GetXPos(), r.x, 1e-9) << int(r.orientation);
        EXPECT_NEAR(f.b->GetYPos(), r.y, 1e-9) << int(r.orientation);
        EXPECT_NEAR(f.b->GetWidth(), grown, 1e-9) << int(r.orientation);
        EXPECT_NEAR(f.b->GetHeight(), grown, 1e-9) << int(r.orientation);
    }
}
