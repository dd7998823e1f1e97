/*
 * Checks how a label document picks its zoom factor: by steps, by a free factor, by an index and
 * by fitting the label into the window's image. Most cases run from tables, each with a fresh
 * fixture or a newly set factor, so no case depends on the result of the one before. Whatever goes
 * in, the factor must end up within 0.25 to 5.0.
 */
#include <gtest/gtest.h>

#include "document/ViewFixture.h"
#include "model/GraphLabel.h"

#include <cmath>
#include <functional>
#include <limits>

using tvtest::TViewFixture;

TEST(Zoom, StepsAndFreeFactors)
{
    using Op = std::function<void(TEtikette&)>;
    const Op in = [](TEtikette& d) { d.ZoomIn(); };
    const Op out = [](TEtikette& d) { d.ZoomOut(); };
    auto factor = [](double v) { return Op([v](TEtikette& d) { d.SetZoomFactor(v); }); };
    auto index = [](int i) { return Op([i](TEtikette& d) { d.SetZoomIndex(i); }); };
    struct Case {
        const char* why;
        double start;
        Op op;
        double expected;
        const char* call;  // what the zoom box was told
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // From 1.2, which lies between step 4 (1.0) and step 5 (1.5), zooming in goes to 5 and zooming
    // out to 4. Step calls tell the zoom box an index and free factors a text, even for 1.5.
    // Values out of range go to the nearer end, but a factor that is not finite gives 1.0.
    const Case cases[] = {
        {"in from a step", 1.0, in, 1.5, "SetZoomIndex 5"},
        {"in from between steps", 1.2, in, 1.5, "SetZoomIndex 5"},
        {"in from the smallest", 0.25, in, 0.375, "SetZoomIndex 1"},
        {"in at the largest stays", 5.0, in, 5.0, "SetZoomIndex 10"},
        {"out from a step", 1.0, out, 0.75, "SetZoomIndex 3"},
        {"out from between steps", 1.2, out, 1.0, "SetZoomIndex 4"},
        {"out at the smallest stays", 0.25, out, 0.25, "SetZoomIndex 0"},
        {"out from the largest", 5.0, out, 4.0, "SetZoomIndex 9"},
        {"free factor below the range", 1.0, factor(0.1), 0.25, "SetZoomText 25%"},
        {"free factor above the range", 1.0, factor(7.0), 5.0, "SetZoomText 500%"},
        {"a free factor equal to a step is still free text", 1.0, factor(1.5), 1.5, "SetZoomText 150%"},
        {"a factor that is not a number", 2.0, factor(nan), 1.0, "SetZoomText 100%"},
        {"an infinite factor", 2.0, factor(inf), 1.0, "SetZoomText 100%"},
        {"step index above the table", 1.0, index(12), 5.0, "SetZoomIndex 10"},
        {"step index below the table", 1.0, index(-3), 0.25, "SetZoomIndex 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TViewFixture f;
        f.doc.SetZoomFactor(c.start);
        // Setting the start factor reports to the zoom box as well; that call is dropped so that
        // the list below holds the operation's call alone.
        f.services.ClearCalls();
        // Has to come before InvalidateMain, since a full repaint after it would clear the flag
        // that the RepaintMain check depends on.
        f.PaintAll();
        f.doc.InvalidateMain();  // so that only the zoom's repaint can clear it

        c.op(f.doc);
        // An exact comparison is possible because the expected factors are sums of powers of two,
        // such as 0.375 = 1/4 + 1/8.
        EXPECT_EQ(f.doc.GetZoomFactor(), c.expected);
        EXPECT_EQ(f.services.Calls(), QStringList{QString::fromUtf8(c.call)});
        // Every change repaints everything.
        EXPECT_FALSE(TEtiketteTestAccess::RepaintMain(f.doc));
        EXPECT_TRUE(f.doc.GetPaintInterface().IsTopDirty());
        EXPECT_TRUE(f.doc.GetPaintInterface().IsMainDirty());
    }
}

TEST(Zoom, IndexTextAndEnabling)
{
    TEtikette doc;
    struct Case {
        double f;
        int index;
        const char* text;
        bool canIn, canOut;
    };
    // The index is -1 unless the factor equals a step. The percentage is cut, not rounded: 0.375
    // gives 37% and 4.999 gives 499%, which can still be zoomed in.
    const Case cases[] = {
        {1.5, 5, "150%", true, true},   {1.25, -1, "125%", true, true}, {0.375, 1, "37%", true, true},
        {0.25, 0, "25%", true, false},  {5.0, 10, "500%", false, true}, {4.999, -1, "499%", true, true},
    };
    for (const Case& c : cases) {
        doc.SetZoomFactor(c.f);
        EXPECT_EQ(doc.GetZoomIndex(), c.index) << c.f;
        EXPECT_EQ(doc.GetZoomText(), QString::fromUtf8(c.text)) << c.f;
        EXPECT_EQ(doc.CanZoomIn(), c.canIn) << c.f;
        EXPECT_EQ(doc.CanZoomOut(), c.canOut) << c.f;
        EXPECT_TRUE(doc.CanZoomFit());
    }
}

TEST(Zoom, FitTheLabelIntoTheImage)
{
    struct Case {
        const char* why;
        double left, width, height;
        int imageWidth, imageHeight;
        double expected;  // < 0: only within the range
    };
    // The numbers fit 10 pixels per mm at factor 1.0 and borders of 10 by 36 pixels: (1010 - 10) /
    // (100 * 10) = 1.0 in width and (536 - 36) / (100 * 10) = 0.5 in height. The smaller of the
    // two counts. In the second case the left margin of 10 mm and the width of 90 mm make up the
    // 100 mm.
    const Case cases[] = {
        {"100 x 50 mm in 1010 x 536", 0, 100, 50, 1010, 536, 1.0},
        {"the margin counts in width", 10, 90, 10, 1010, 1036, 1.0},
        {"height limits", 0, 100, 100, 1010, 536, 0.5},
        {"a page of width 0 from a file", 0, 0, 50, 1010, 536, -1},
        {"a page of no size at all", 0, 0, 0, 1010, 536, 5.0},
        {"an image smaller than its borders", 0, 100, 50, 4, 4, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TViewFixture f;
        f.doc.SetLabelLeft(c.left);
        f.doc.SetLabelWidth(c.width);
        f.doc.SetLabelHeight(c.height);
        f.window.imageWidth = c.imageWidth;
        f.window.imageHeight = c.imageHeight;
        f.doc.ZoomFit();
        const double z = f.doc.GetZoomFactor();
        // A label size of 0 would make a plain quotient infinite or not a number, so this is
        // checked for each case before the range.
        EXPECT_TRUE(std::isfinite(z));
        EXPECT_GE(z, 0.25);
        EXPECT_LE(z, 5.0);
        if (c.expected > 0) {
            EXPECT_DOUBLE_EQ(z, c.expected);
        }
    }

    // Without a label image there is nothing to fit.
    TEtikette alone;
    alone.ZoomFit();
    EXPECT_EQ(alone.GetZoomFactor(), 1.0);
}
