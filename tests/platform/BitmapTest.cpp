/*
 * Checks the bitmap class at the level of pixels and raw rows: its two formats, conversion between
 * them, resizing, copying, taking over a QImage and the size limits. A 24 bit bitmap keeps its
 * pixels in a 32 bit QImage, while a 1 bit one stores black as 0 and white as 1. Colours reach a
 * bitmap by SetPixel, by its canvas or by conversion, and the tests expect the same black or white
 * from all three. The canvas also matters for resizing, because its brush colours the new pixels.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <climits>
#include <stdexcept>
#include <utility>

TEST(Bitmap, NewBitmapIsWhite24Bit)
{
    TBitmap bmp(5, 3);
    EXPECT_EQ(bmp.PixelFormat(), pf24bit);
    EXPECT_EQ(bmp.Image().format(), QImage::Format_RGB32);
    // Four bytes for each of the 5 pixels, as the image is RGB32; packed 3 byte pixels would give
    // 15, padded to 16.
    EXPECT_EQ(bmp.ScanLineSize(), 20);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bmp.GetPixel(x, y), clWhite);
    TBitmap empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_THROW(empty.ScanLine(0), std::out_of_range);
    EXPECT_THROW(bmp.ScanLine(3), std::out_of_range);
}

TEST(Bitmap, OneBitRowsArePaddedMsbFirstWithBlackAsZero)
{
    struct Case {
        int width;
        int scanLineSize;
    };
    // Rows are padded to whole 32 bit words: 33 pixels need two words, 8 bytes, and 100 need four,
    // 16 bytes.
    for (const Case& k : {Case{1, 4}, Case{10, 4}, Case{32, 4}, Case{33, 8}, Case{100, 16}}) {
        TBitmap bmp(k.width, 2, pf1bit);
        EXPECT_EQ(bmp.ScanLineSize(), k.scanLineSize) << k.width;
    }
    TBitmap bmp(10, 2, pf1bit);
    const QImage& img = bmp.Image();
    EXPECT_EQ(img.format(), QImage::Format_Mono);
    ASSERT_EQ(img.colorCount(), 2);
    EXPECT_EQ(img.color(0), qRgb(0, 0, 0));
    EXPECT_EQ(img.color(1), qRgb(255, 255, 255));
    EXPECT_EQ(bmp.ScanLine(0)[0], 0xFF);
    bmp.SetPixel(0, 0, clBlack);
    bmp.SetPixel(9, 0, clBlack);
    // Pixel 0 is the highest bit of byte 0, so clearing it turns 0xFF into 0x7F.
    EXPECT_EQ(bmp.ScanLine(0)[0], 0x7F);
    // Pixels 8 and 9 are the top two bits of byte 1. The mask leaves out the six padding bits,
    // whose value is not tested.
    EXPECT_EQ(bmp.ScanLine(0)[1] & 0xC0, 0x80);
    // A write through ScanLine changes the bitmap itself: 0x0F makes pixels 0 to 3 black and 4 to
    // 7 white.
    bmp.ScanLine(1)[0] = 0x0F;
    EXPECT_EQ(bmp.GetPixel(3, 1), clBlack);
    EXPECT_EQ(bmp.GetPixel(4, 1), clWhite);
}

TEST(Bitmap, ColoursOnOneBitAreTheNearerOfBlackAndWhite)
{
    struct Case {
        TColor in;
        TColor out;
    };
    // The sum of red, green and blue decides, with the border halfway up to 765: 383 is white and
    // 382 black. So clGray, 3 * 128 = 384, is white, while clRed with 255 is black.
    const Case cases[] = {
        {RGB(128, 128, 127), clWhite},  // sum 383
        {RGB(128, 127, 127), clBlack},  // sum 382
        {clSilver, clWhite},
        {clGray, clWhite},
        {clGreen, clBlack},
        {clRed, clBlack},
        {clYellow, clWhite},
        {RGB(181, 189, 204), clWhite},
    };
    for (const Case& k : cases) {
        TBitmap direct(2, 1, pf1bit);
        direct.SetPixel(0, 0, k.in);
        EXPECT_EQ(direct.GetPixel(0, 0), k.out) << std::hex << k.in;

        TBitmap drawn(4, 1, pf1bit);
        drawn.Canvas()->Pen.Color = k.in;
        drawn.Canvas()->Pen.Mode = pmCopy;
        if (k.out == clWhite) {  // on black, so that a white pen shows
            drawn.Canvas()->Brush.Color = clBlack;
            drawn.Canvas()->FillRect(TRect(0, 0, 4, 1));
        }
        drawn.Canvas()->MoveTo(0, 0);
        drawn.Canvas()->LineTo(3, 0);
        EXPECT_EQ(drawn.GetPixel(1, 0), k.out) << std::hex << k.in;

        // The area is large enough for a dither to show: a colour near the border, such as clGray,
        // would come out as a mix of black and white pixels.
        TBitmap converted(64, 64);
        converted.Canvas()->Brush.Color = k.in;
        converted.Canvas()->FillRect(TRect(0, 0, 64, 64));
        converted.SetPixelFormat(pf1bit);
        int same = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                same += converted.GetPixel(x, y) == k.out;
        EXPECT_EQ(same, 64 * 64) << "a threshold, not a dither: " << std::hex << k.in;
    }
}

TEST(Bitmap, OneToTwentyFourBitIsExact)
{
    TBitmap bmp(9, 2, pf1bit);
    bmp.SetPixel(3, 1, clBlack);
    bmp.SetPixelFormat(pf24bit);
    EXPECT_EQ(bmp.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(bmp.GetPixel(3, 1), clBlack);
    EXPECT_EQ(bmp.GetPixel(4, 1), clWhite);
    EXPECT_EQ(bmp.Width(), 9);
}

TEST(Bitmap, ResizeKeepsThePictureAndFillsNewPixelsWithTheBrush)
{
    TBitmap fresh(2, 2);
    fresh.SetPixel(1, 1, clRed);
    fresh.SetSize(4, 3);
    EXPECT_EQ(fresh.GetPixel(1, 1), clRed);
    EXPECT_EQ(fresh.GetPixel(3, 2), clWhite);  // no canvas yet: white

    TBitmap bmp(2, 2);
    bmp.SetPixel(0, 0, clBlue);
    bmp.Canvas()->Brush.Color = clYellow;
    // Columns 2 to 4 are new and get the yellow brush, while pixel (1, 0) was there before and
    // stays white.
    bmp.SetWidth(5);
    bmp.SetHeight(1);
    EXPECT_EQ(bmp.Width(), 5);
    EXPECT_EQ(bmp.Height(), 1);
    EXPECT_EQ(bmp.GetPixel(0, 0), clBlue);
    EXPECT_EQ(bmp.GetPixel(1, 0), clWhite);
    EXPECT_EQ(bmp.GetPixel(4, 0), clYellow);

    TBitmap mono(3, 1, pf1bit);
    mono.SetPixel(2, 0, clBlack);
    mono.SetSize(12, 2);
    EXPECT_EQ(mono.GetPixel(2, 0), clBlack);
    EXPECT_EQ(mono.GetPixel(1, 0), clWhite);
    EXPECT_EQ(mono.GetPixel(11, 1), clWhite);
}

TEST(Bitmap, AssignAndCopyAreIndependent)
{
    TBitmap a(3, 3, pf1bit);
    a.SetPixel(1, 1, clBlack);
    TBitmap b;
    // Assign takes over the pixel format as well; b was a default bitmap before.
    b.Assign(a);
    EXPECT_EQ(b.PixelFormat(), pf1bit);
    EXPECT_EQ(b.GetPixel(1, 1), clBlack);
    b.SetPixel(0, 0, clBlack);
    EXPECT_EQ(a.GetPixel(0, 0), clWhite);
    TBitmap c = a;
    c.Canvas()->Brush.Color = clBlack;
    c.Canvas()->FillRect(TRect(0, 0, 3, 3));
    EXPECT_EQ(a.GetPixel(2, 2), clWhite);
    // The copy's canvas must belong to the copy. If it still pointed to a, the fill above would
    // have painted a.
    EXPECT_EQ(c.Canvas()->Bitmap(), &c);
}

TEST(Bitmap, SetImageTakesOneBitFormatsAsOneBit)
{
    // Both the bit order and the colour table are the reverse of the bitmap's own, so SetImage has
    // to convert the pixels; copying the bytes would swap black and white.
    QImage mono(10, 1, QImage::Format_MonoLSB);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // white first
    mono.fill(0);
    mono.setPixel(2, 0, 1);
    TBitmap bmp;
    bmp.SetImage(mono);
    EXPECT_EQ(bmp.PixelFormat(), pf1bit);
    EXPECT_EQ(bmp.Image().color(0), qRgb(0, 0, 0));
    EXPECT_EQ(bmp.GetPixel(2, 0), clBlack);
    EXPECT_EQ(bmp.GetPixel(3, 0), clWhite);

    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(10, 20, 30));
    // The format follows the new image, not the 1 bit format the bitmap had before.
    bmp.SetImage(rgb);
    EXPECT_EQ(bmp.PixelFormat(), pf24bit);
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(10, 20, 30));
}

TEST(Bitmap, SizesBeyondTheLimitsThrowAndLeaveTheBitmapAsItWas)
{
    EXPECT_TRUE(TBitmap::SizeAllowed(TBitmap::kMaxSide, 1024));
    EXPECT_TRUE(TBitmap::SizeAllowed(8192, 8192));  // 2^26 pixels
    // With a side of 0 or less there are no pixels, so the other side may be as long as it likes.
    EXPECT_TRUE(TBitmap::SizeAllowed(0, qint64(1) << 40));
    EXPECT_TRUE(TBitmap::SizeAllowed(-5, 3));
    EXPECT_FALSE(TBitmap::SizeAllowed(TBitmap::kMaxSide + 1, 1));
    EXPECT_FALSE(TBitmap::SizeAllowed(1, TBitmap::kMaxSide + 1));
    EXPECT_FALSE(TBitmap::SizeAllowed(8192, 8193));

    EXPECT_THROW(TBitmap(TBitmap::kMaxSide + 1, 1), EOutOfResources);
    // The limit counts pixels, not bytes: 900,000,000 are too many even at one bit each.
    EXPECT_THROW(TBitmap(30000, 30000, pf1bit), EOutOfResources);
    TBitmap bmp(3, 2);
    bmp.SetPixel(1, 1, clRed);
    for (const auto& size : {std::pair{INT_MAX, INT_MAX}, std::pair{1, TBitmap::kMaxSide + 1}, std::pair{9000, 9000}}) {
        // The size must be checked before anything is changed, since the old size and picture are
        // expected after each throw.
        EXPECT_THROW(bmp.SetSize(size.first, size.second), EOutOfResources);
        EXPECT_EQ(bmp.Width(), 3);
        EXPECT_EQ(bmp.Height(), 2);
        EXPECT_EQ(bmp.GetPixel(1, 1), clRed);
    }
    EXPECT_THROW(bmp.SetWidth(INT_MAX), EOutOfResources);
    // Sizes of 0 and below make an empty bitmap, as before.
    bmp.SetSize(INT_MIN, 5);
    // One side of 0 or less is enough, although the height given was 5.
    EXPECT_TRUE(bmp.Empty());
}
