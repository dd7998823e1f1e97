// The shared print controls: the print-mode rule, the darkness steps of the two
// pictures, the speed items and the print-direction pictures.

#include "gui/widgets/PrintControls.h"

#include "platform/Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A double click as Qt delivers it from a mouse: press, release, double click, release.
void DoubleClick(QWidget* widget)
{
    QTest::mousePress(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

}  // namespace

// The mode decides which fields may hold a value, the group flag whether they can be edited. A
// field is enabled only when both allow it, but it is emptied by the mode alone.
TEST(PrintControls, PrintModeRuleEnablesAndEmptiesTheCutterFields)
{
    struct Case {
        int mode;
        bool groupEnabled;
        bool countEnabled;
        int count;
        bool pauseEnabled;
        bool pauseChecked;
        const char* why;
    };
    // Every row starts from count 7 and the pause checked.
    const Case cases[] = {
        {kPrintModeTearOff, true, true, 7, false, false, "tear off: count only"},
        {kPrintModePeelOff, true, false, 0, false, false, "peel off: both disabled and emptied"},
        {kPrintModeRewind, true, false, 0, false, false, "rewind: both disabled and emptied"},
        {kPrintModeCutter, true, true, 7, true, true, "cutter: both"},
        {kPrintModeApplicator, true, false, 0, false, false, "applicator: both disabled and emptied"},
        {9, true, false, 0, false, false, "an unknown mode allows neither"},
        {kPrintModeCutter, false, false, 7, false, true, "a locked group keeps the values, disabled"},
        {kPrintModePeelOff, false, false, 0, false, false, "a locked group still empties what the mode forbids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Fresh widgets start enabled, so a disabled field is the result of this call and not of
        // the case before.
        QSpinBox count;
        count.setRange(0, 99999999);
        count.setValue(7);
        QCheckBox pause;
        pause.setChecked(true);
        ApplyPrintModeRule(c.mode, &count, &pause, c.groupEnabled);
        EXPECT_EQ(count.isEnabled(), c.countEnabled);
        EXPECT_EQ(count.value(), c.count);
        EXPECT_EQ(pause.isEnabled(), c.pauseEnabled);
        EXPECT_EQ(pause.isChecked(), c.pauseChecked);
    }
    // A field a dialog lacks is left out.
    QSpinBox count;
    // The group flag is left at its default, which has to act as an unlocked group because the
    // count must come out enabled.
    ApplyPrintModeRule(kPrintModeCutter, &count, nullptr);
    EXPECT_TRUE(count.isEnabled());
}

// A step that would leave 10 to 30 keeps the position, while 11 and 29 can still reach the ends. A
// disabled control returns the position unchanged for either direction.
TEST(PrintControls, DarknessStepsStayInTheRangeAndRestWhileDisabled)
{
    struct Case {
        int position;
        int step;
        bool enabled;
        int expected;
    };
    const Case cases[] = {
        {20, -1, true, 19}, {20, 1, true, 21}, {10, -1, true, 10}, {30, 1, true, 30},
        {11, -1, true, 10}, {29, 1, true, 30}, {20, -1, false, 20}, {20, 1, false, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DarknessAfterStep(c.position, c.step, kDarknessMinimum, kDarknessMaximum, c.enabled), c.expected)
            << c.position << " step " << c.step << (c.enabled ? "" : " disabled");
}

// The position goes in as a space and a number in brackets before the last character, whatever
// that is: "Blackening" + " (9)" + ":". An empty caption has no last character, so the inserted
// part is the whole result.
TEST(PrintControls, TheDarknessCaptionShowsThePositionBeforeItsLastCharacter)
{
    struct Case {
        const char* caption;
        int position;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"Schwärzung:", 20, "Schwärzung (20):", "the colon stays last"},
        {"Blackening:", 9, "Blackening (9):", "no padding of one digit"},
        {":", 30, " (30):", "a caption of one character"},
        {"", 15, " (15)", "an empty caption gives the position alone"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DarknessCaption(QString::fromUtf8(c.caption), c.position), QString::fromUtf8(c.expected)) << c.why;
}

// The pictures act on the track bar handed to them at creation, so the test clicks a picture and
// reads the bar. Both pictures and the bar are children of the form, which deletes them.
TEST(PrintControls, TheDarknessPicturesStepTheTrackBarOncePerClickAndTwicePerDoubleClick)
{
    QWidget form;
    auto* trackBar = new QSlider(&form);
    SetupDarknessTrackBar(trackBar);
    EXPECT_EQ(trackBar->minimum(), 10);
    EXPECT_EQ(trackBar->maximum(), 30);
    EXPECT_EQ(trackBar->pageStep(), 1);
    TClickablePicture* lighter = CreateDarknessPicture(false, trackBar, &form);
    TClickablePicture* darker = CreateDarknessPicture(true, trackBar, &form);
    EXPECT_EQ(lighter->objectName(), QStringLiteral("imgHell"));
    EXPECT_EQ(darker->objectName(), QStringLiteral("imgDunkel"));
    EXPECT_FALSE(lighter->pixmap().isNull());
    EXPECT_NE(lighter->pixmap().toImage(), darker->pixmap().toImage());
    form.show();

    trackBar->setValue(20);
    QTest::mouseClick(darker, Qt::LeftButton);
    EXPECT_EQ(trackBar->value(), 21);
    // From 21 the first click gives 20 and the double click event has to count as a second step to
    // reach 19. Ignoring that event would leave the bar at 20.
    DoubleClick(lighter);
    EXPECT_EQ(trackBar->value(), 19);

    trackBar->setValue(10);
    QTest::mouseClick(lighter, Qt::LeftButton);
    EXPECT_EQ(trackBar->value(), 10);
    trackBar->setValue(30);
    // Already at the maximum, so neither of the two steps may move the bar.
    DoubleClick(darker);
    EXPECT_EQ(trackBar->value(), 30);

    trackBar->setValue(20);
    trackBar->setEnabled(false);  // e.g. a printer overrides the darkness
    QTest::mouseClick(darker, Qt::LeftButton);
    // The direct call must rest on a disabled bar just as the click does.
    StepDarkness(trackBar, -1);
    EXPECT_EQ(trackBar->value(), 20);
}

// The list holds the same ten speeds for each use; only the marked entry differs. Two-digit speeds
// carry two leading spaces, which belong to the expected text.
TEST(PrintControls, SpeedItemsMarkTheFactoryDefault)
{
    const QStringList speeds{"  51 mm/s", "  76 mm/s", "102 mm/s", "127 mm/s", "152 mm/s",
                             "203 mm/s",  "221 mm/s",  "245 mm/s", "270 mm/s", "305 mm/s"};
    struct Case {
        TSpeedList list;
        int marked;
    };
    for (const Case& c : {Case{TSpeedList::Print, 0}, Case{TSpeedList::Slew, 4}, Case{TSpeedList::Backfeed, 0}}) {
        QStringList expected = speeds;
        // The mark is appended to a single entry, so a second mark or one at the wrong index fails
        // the comparison of the whole list. For Slew, index 4 becomes "152 mm/s (*)".
        expected[c.marked] += QStringLiteral(" (*)");
        EXPECT_EQ(SpeedItems(c.list), expected) << c.marked;
        EXPECT_EQ(FactorySpeedIndex(c.list), c.marked);
    }
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    FillSpeedComboBox(&box, TSpeedList::Slew);
    // The count also proves that "old" was removed, and stops the test before items are read at
    // fixed positions.
    ASSERT_EQ(box.count(), kSpeedItemCount);
    EXPECT_EQ(box.itemText(4), QStringLiteral("152 mm/s (*)"));
    EXPECT_EQ(box.itemText(9), QStringLiteral("305 mm/s"));
}

TEST(PrintControls, TheDefaultNoteIsTranslated)
{
    // The translator is one shared instance, so the language is put back at the end for the tests
    // that follow. The checks in the loop are EXPECT, which lets a failure still reach that line.
    TTranslator& translator = TTranslator::Instance();
    const TTranslator::Language before = translator.GetLanguage();
    const struct {
        TTranslator::Language language;
        const char* text;
    } cases[] = {
        {TTranslator::German, "(*) = Standard"},
        {TTranslator::English, "(*) indicates default value"},
        {TTranslator::Russian, "(*) = по умолчанию"},
    };
    for (const auto& c : cases) {
        translator.SetLanguage(c.language);
        EXPECT_EQ(SpeedDefaultNote(), QString::fromUtf8(c.text));
    }
    translator.SetLanguage(before);
}

TEST(PrintControls, EachDirectionAndMirrorHasAPictureOfItsOwn)
{
    struct Case {
        int orientation;
        bool mirrored;
        int number;
    };
    // The numbers run in pairs, plain then mirrored, with the orientations in the order 1, 3, 4,
    // 2. Orientation 3 is the second pair, so mirrored it gives 580 + 2 + 1 = 583. Orientations
    // outside 1 to 4 give 0, for which no picture loads.
    const Case cases[] = {
        {1, false, 580}, {1, true, 581}, {3, false, 582}, {3, true, 583}, {4, false, 584},
        {4, true, 585},  {2, false, 586}, {2, true, 587}, {0, false, 0},  {5, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionPictureNumber(c.orientation, c.mirrored), c.number) << c.orientation << c.mirrored;

    // Collects the raw pixels of each picture; a set drops duplicates, so a size of 8 means that
    // no two are alike.
    QSet<QByteArray> distinct;
    for (int number = 580; number <= 587; ++number) {
        const QImage picture = LoadDirectionPicture(number).toImage();
        ASSERT_FALSE(picture.isNull()) << number;
        EXPECT_EQ(picture.size(), QSize(kDirectionPictureSize, kDirectionPictureSize));
        // The byte array copies the pixels, as the image is gone after each pass.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), int(picture.sizeInBytes())));
    }
    EXPECT_EQ(distinct.size(), 8);
    for (int number : {0, 579, 588})
        EXPECT_TRUE(LoadDirectionPicture(number).isNull()) << number;
}

// Orientation 3 mirrored is picture 583 in the table above. The pixmap must equal the loaded one,
// unscaled and at the top left, although the label has a size of its own.
TEST(PrintControls, ThePreviewShowsThePictureAtItsOwnSize)
{
    QLabel preview;
    preview.resize(200, 150);
    ShowDirectionPreview(&preview, 3, true);
    EXPECT_EQ(preview.pixmap().toImage(), LoadDirectionPicture(583).toImage());
    EXPECT_FALSE(preview.hasScaledContents());
    EXPECT_EQ(preview.alignment(), Qt::AlignLeft | Qt::AlignTop);
    // Orientation 0 has no picture, so the one shown before must be cleared rather than left
    // standing.
    ShowDirectionPreview(&preview, 0, false);
    EXPECT_TRUE(preview.pixmap().isNull());
}
