// The colour button: its sample, the TColor byte order against QColor, and the colour
// dialog through its runner.

#include "gui/widgets/ColorButton.h"

#include "common/ModalRunner.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Checks the corners of each layer. The sample is 50 x 12, so its last pixel is (49, 11); grey and
// black are each one pixel wide and the colour fills x 2 to 47 and y 2 to 9.
TEST(ColorButton, TheSampleIsGreyThenBlackThenTheColour)
{
    const TColor color = 0x00336699;  // red 0x99, green 0x66, blue 0x33
    const QImage sample = PaintColorButton(QSize(75, 25), color);
    ASSERT_EQ(sample.size(), QSize(50, 12));  // 75 / 3 * 2, 25 / 2
    struct Pixel {
        int x, y;
        QRgb expected;
        const char* what;
    };
    const Pixel pixels[] = {
        {0, 0, qRgb(0x80, 0x80, 0x80), "grey corner"},   {49, 11, qRgb(0x80, 0x80, 0x80), "grey far corner"},
        {1, 1, qRgb(0, 0, 0), "black ring"},              {48, 10, qRgb(0, 0, 0), "black ring, far side"},
        {2, 2, qRgb(0x99, 0x66, 0x33), "colour"},         {47, 9, qRgb(0x99, 0x66, 0x33), "colour, far side"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(sample.pixel(p.x, p.y), p.expected) << p.what;
    // Integer division gives 1 / 3 * 2 = 0 and 1 / 2 = 0, an empty size, for which a null image is
    // expected.
    EXPECT_TRUE(PaintColorButton(QSize(1, 1), color).isNull());
}

TEST(ColorButton, TheRunnerSeesTheColourAsQColorAndTheChoiceComesBackAsTColor)
{
    QColor seen;
    // The runner is shared by the whole process; the former one is kept and put back at the end.
    const TColorDialogRunner before = SetColorDialogRunner([&](QColor& color, QWidget*) {
        seen = color;
        color = QColor(0x10, 0x20, 0x30);
        return true;
    });
    TColorButton button;
    button.resize(75, 25);
    button.SetColor(0x00FF8000);  // blue 0xFF, green 0x80, red 0x00
    // Created after SetColor, so it counts what the clicks emit.
    QSignalSpy changed(&button, &TColorButton::colorChanged);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(seen, QColor(0x00, 0x80, 0xFF));
    // QColor(0x10, 0x20, 0x30) has its red byte first, TColor has it lowest: 0x00302010.
    EXPECT_EQ(button.GetColor(), TColor(0x00302010));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<TColor>(), TColor(0x00302010));
    // (2, 2) is the first pixel inside the grey and black rings, so this shows that the icon was
    // painted again with the new colour.
    EXPECT_EQ(button.icon().pixmap(button.iconSize()).toImage().pixel(2, 2), qRgb(0x10, 0x20, 0x30));

    SetColorDialogRunner([](QColor& color, QWidget*) {
        color = Qt::red;  // a cancelled dialog's colour must not count
        return false;
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.GetColor(), TColor(0x00302010));
    // Still the one signal from the first click.
    EXPECT_EQ(changed.count(), 1);
    SetColorDialogRunner(before);
}

TEST(ColorButton, TheDefaultDialogRunsThroughTheModalRunner)
{
    // Red, as the lowest byte is the red one.
    TColor color = 0x000000FF;
    EXPECT_FALSE(RunColorDialog(color, nullptr)) << "offscreen without a runner: cancelled";
    // A cancelled dialog leaves the caller's variable alone.
    EXPECT_EQ(color, TColor(0x000000FF));

    tvtest::TScopedModalRunner runner([](QDialog& dialog) {
        auto* colorDialog = qobject_cast<QColorDialog*>(&dialog);
        // Ends the lambda, not the test, if another kind of dialog was opened; the dialog is then
        // not accepted and the checks below fail.
        ASSERT_NE(colorDialog, nullptr);
        EXPECT_TRUE(colorDialog->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_EQ(colorDialog->currentColor(), QColor(0xFF, 0, 0));
        // Blue is the opposite end of the byte order: 0x00FF0000 as TColor. A missing swap in
        // either direction would show here or in the check of the starting colour.
        colorDialog->setCurrentColor(QColor(0, 0, 0xFF));
        colorDialog->accept();
    });
    EXPECT_TRUE(RunColorDialog(color, nullptr));
    EXPECT_EQ(color, TColor(0x00FF0000));
}
