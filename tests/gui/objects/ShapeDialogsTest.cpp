// The circle, line and box dialogs, opened through the objects' properties operation
// as the program installs them: what they show, what turns red while typing, and what
// OK writes into the saved label.

#include "gui/objects/KreisDialog.h"
#include "gui/objects/LinieDialog.h"
#include "gui/objects/RechteckDialog.h"
#include "gui/widgets/SpinFields.h"

#include "ObjectDialogFixture.h"
#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "core/TranslatedText.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tvtest::ClickButton;
using tvtest::Control;

namespace {

// Shown, ShownText, Set and Red all go through this lookup, so a name given to them must belong to
// a TFloatSpinField. Labels, check boxes and radio buttons are fetched with Control and their own
// type.
TFloatSpinField* Field(QDialog& dialog, const char* name)
{
    return Control<TFloatSpinField>(dialog, QString::fromLatin1(name));
}
double Shown(QDialog& dialog, const char* name)
{
    return Field(dialog, name)->value();
}
// Compares what is printed instead of the number. As doubles -0.0 equals 0.0, so a check by value
// would accept a field that reads "-0.00"; the text tells the two apart.
QString ShownText(QDialog& dialog, const char* name)
{
    return Field(dialog, name)->cleanText();
}
// Sets the number in one step, without key events. The cases read colours and dependent fields
// straight after it, with no event loop turn in between, so the dialog has to react within this
// call.
void Set(QDialog& dialog, const char* name, double value)
{
    Field(dialog, name)->setValue(value);
}
// Asks the field's alarm state and not its pixels, so style and palette play no part.
bool Red(QDialog& dialog, const char* name)
{
    return Field(dialog, name)->IsAlarm();
}
// isEnabled is the effective state: it is also false when a parent widget is disabled.
bool Enabled(QDialog& dialog, const char* name)
{
    return Control<QWidget>(dialog, QString::fromLatin1(name))->isEnabled();
}
// Serves radio buttons and check boxes alike. On a check box each click toggles, so a case that
// clicks twice ends in the state it began with; a disabled button ignores the click.
void Click(QDialog& dialog, const char* name)
{
    Control<QAbstractButton>(dialog, QString::fromLatin1(name))->click();
}

// x and y are the top left corner of the bounding box, w and h the full diameters, while the
// dialog shows centre and radii. Circle(doc, 10, 10, 8, 4, false) has its centre at (14, 12) and
// radii 4 and 2.
TGraphAtom* Circle(TEtikette& doc, double x, double y, double w, double h, bool circle, double lineWidth = 1.0,
                   bool filled = false)
{
    TGraphKreis* object = doc.AddCircleObject();
    object->SetXPos(x);
    object->SetYPos(y);
    object->SetWidth(w);
    object->SetHeight(h);
    object->SetFixedRelation(circle);
    object->SetLineWidthMm(lineWidth);
    object->SetSolidFilled(filled);
    return object;
}

// Both ends are absolute positions in mm with y growing downwards: 2, 3, 32, 43 runs 30 to the
// right and 40 down. AdjustToSize comes last, when both ends and the line width are in place.
TGraphAtom* Line(TEtikette& doc, double bx, double by, double ex, double ey, double lineWidth)
{
    TGraphLinie* object = doc.AddLineObject();
    object->SetVectorBeginXPosMm(bx);
    object->SetVectorBeginYPosMm(by);
    object->SetVectorEndXPosMm(ex);
    object->SetVectorEndYPosMm(ey);
    object->SetLineWidthMm(lineWidth);
    object->AdjustToSize(0);
    return object;
}

// The place is fixed at (5, 5), as the box cases deal with size, line width and corners. The
// radius is set even when rounded is false; one case relies on such a radius surviving OK.
TGraphAtom* Box(TEtikette& doc, double w, double h, double lineWidth, bool rounded, double radius, bool filled)
{
    TGraphRechteck* object = doc.AddBoxObject();
    object->SetXPos(5);
    object->SetYPos(5);
    object->SetWidth(w);
    object->SetHeight(h);
    object->SetLineWidthMm(lineWidth);
    object->SetRoundedCorner(rounded);
    object->SetCornerRadiusMm(radius);
    object->SetSolidFilled(filled);
    return object;
}

using ShapeDialogsTest = tvtest::TObjectDialogFixture;

// One attribute expected in the saved file. The comparison is on text, so lengths need their three
// decimals ("5.000", not "5") and flags are written TRUE or FALSE.
struct TSavedValue {
    const char* element;
    const char* attribute;
    const char* value;
};

// One row of the test below: make builds the object, the dialog opens on it, drive works the
// dialog, OK closes it, and saved is compared with the file. Attributes that a row does not list
// are not checked.
struct TShapeCase {
    const char* reason;
    std::function<TGraphAtom*(TEtikette&)> make;
    // Checks what the dialog shows and edits it; OK is clicked after it.
    std::function<void(QDialog&)> drive;
    std::vector<TSavedValue> saved;
};

// Runs each row through the whole way from object to dialog to file. Limits are tested twice where
// they matter: as a red field while the dialog is open, and as the corrected value in the saved
// label.
TEST_F(ShapeDialogsTest, ShowTheGeometryAndOkWritesWhatTheFieldsSayWithinTheObjectsLimits)
{
    const TShapeCase cases[] = {
        {"circle 10 x 10 at (5, 5): centre (10, 10), radius 5; as ellipse two radii of 5; radius 2 = 3 gives the "
         "box 10 x 6 at (5, 7)",
         [](TEtikette& doc) { return Circle(doc, 5, 5, 10, 10, true); },
         [](QDialog& d) {
             // The box of 10 x 10 at (5, 5) gives centre 5 + 10/2 = 10 on both axes and radius
             // 10/2 = 5.
             EXPECT_TRUE(Control<QRadioButton>(d, "rbKreis")->isChecked());
             EXPECT_EQ(Shown(d, "edtPosX"), 10.0);
             EXPECT_EQ(Shown(d, "edtPosY"), 10.0);
             EXPECT_EQ(Shown(d, "edtRadius1"), 5.0);
             EXPECT_EQ(Control<QLabel>(d, "lblRadius1")->text(), QStringLiteral("Radius"));
             // isVisible is false for any child of a hidden window, so the visibility checks here
             // have a meaning only while the dialog is on screen, which is when drive runs.
             EXPECT_FALSE(Field(d, "edtRadius2")->isVisible());
             EXPECT_FALSE(Control<QLabel>(d, "lblRadius2")->isVisible());
             EXPECT_FALSE(Control<QLabel>(d, "lblRadius2Unit")->isVisible());
             EXPECT_TRUE(Control<QLabel>(d, "imgHelpKreis")->isVisible());
             EXPECT_FALSE(Control<QLabel>(d, "imgHelpEllipse")->isVisible());
             Click(d, "rbEllipse");
             EXPECT_EQ(Shown(d, "edtRadius1"), 5.0);
             EXPECT_EQ(Shown(d, "edtRadius2"), 5.0);
             EXPECT_TRUE(Field(d, "edtRadius2")->isVisible());
             EXPECT_EQ(Control<QLabel>(d, "lblRadius1")->text(), QStringLiteral("Radius (r1)"));
             EXPECT_EQ(Control<QLabel>(d, "lblRadius2")->text(), QStringLiteral("Radius (r2)"));
             EXPECT_TRUE(Control<QLabel>(d, "imgHelpEllipse")->isVisible());
             EXPECT_FALSE(Control<QLabel>(d, "imgHelpKreis")->isVisible());
             // The centre (10, 10) stays and the second radius sets the height: 2 * 3 = 6, top
             // edge 10 - 3 = 7. Width and left edge keep their 10 and 5.
             Set(d, "edtRadius2", 3);
         },
         {{"graphbase", "xposmm", "5.000"},
          {"graphbase", "yposmm", "7.000"},
          {"graphbase", "xsizemm", "10.000"},
          {"graphbase", "ysizemm", "6.000"},
          {"graphcircle", "fixedrelation", "FALSE"}}},
        {"an ellipse with radii 4 and 2 switched to circle shows radius 3 and becomes a circle of 6 mm about its "
         "centre",
         [](TEtikette& doc) { return Circle(doc, 10, 10, 8, 4, false); },
         [](QDialog& d) {
             EXPECT_TRUE(Control<QRadioButton>(d, "rbEllipse")->isChecked());
             EXPECT_EQ(Shown(d, "edtRadius1"), 4.0);
             EXPECT_EQ(Shown(d, "edtRadius2"), 2.0);
             // The new radius lies midway between the old ones, (4 + 2) / 2 = 3. The centre (14,
             // 12) is kept, so the box moves to (14 - 3, 12 - 3) = (11, 9) and measures 6 x 6.
             Click(d, "rbKreis");
             EXPECT_EQ(Shown(d, "edtRadius1"), 3.0);
         },
         {{"graphbase", "xposmm", "11.000"},
          {"graphbase", "yposmm", "9.000"},
          {"graphbase", "xsizemm", "6.000"},
          {"graphbase", "ysizemm", "6.000"},
          {"graphcircle", "fixedrelation", "TRUE"}}},
        {"a circle's line width of 6 with radius 5 is red while typed and stored as 5",
         [](TEtikette& doc) { return Circle(doc, 5, 5, 10, 10, true, 6.0); },
         [](QDialog& d) {
             EXPECT_TRUE(Red(d, "edtLineWidth")) << "checked once on opening";
             // The limit itself is allowed: with radius 5 a line width of 5 is not red, 6 is.
             Set(d, "edtLineWidth", 5);
             EXPECT_FALSE(Red(d, "edtLineWidth"));
             Set(d, "edtLineWidth", 6);
             EXPECT_TRUE(Red(d, "edtLineWidth"));
             // The typed 6 stays in the field until OK, which stores 5. Correcting it earlier
             // would change numbers under the user's hands.
             EXPECT_EQ(Shown(d, "edtLineWidth"), 6.0) << "nothing but the colour changes while typing";
         },
         {{"graphcircle", "linewidthmm", "5.000"}}},
        {"an ellipse's limit is the smaller radius",
         [](TEtikette& doc) { return Circle(doc, 0, 0, 10, 4, false, 3.0); },
         [](QDialog& d) {
             // The box 10 x 4 has radii 5 and 2, so a line width of 3 is above the smaller one.
             EXPECT_TRUE(Red(d, "edtLineWidth"));
             // A change of radius checks the line width again: the smaller radius is now 3, which
             // a line width of 3 just meets.
             Set(d, "edtRadius2", 3);
             EXPECT_FALSE(Red(d, "edtLineWidth"));
             // Lowers the limit below the line width once more; OK then stores 1.5, taken from the
             // radius in the field and not from the one the dialog opened with.
             Set(d, "edtRadius2", 1.5);
         },
         {{"graphcircle", "linewidthmm", "1.500"}}},
        {"a filled circle disables its line width, also on opening",
         [](TEtikette& doc) { return Circle(doc, 5, 5, 10, 10, true, 1.0, true); },
         [](QDialog& d) {
             EXPECT_FALSE(Enabled(d, "edtLineWidth"));
             // The object opens filled, so this click clears the fill. That frees the line width
             // at once and is why the file says FALSE.
             Click(d, "chkSolid");
             EXPECT_TRUE(Enabled(d, "edtLineWidth"));
         },
         {{"graphcircle", "solidfilled", "FALSE"}}},
        {"a line of width 30 and height 40 shows length 50; a line width of 60 is stored as 50; OK writes the "
         "vector and the box it spans",
         [](TEtikette& doc) { return Line(doc, 2, 3, 32, 43, 60); },
         [](QDialog& d) {
             EXPECT_EQ(Shown(d, "edtPosX"), 2.0);
             EXPECT_EQ(Shown(d, "edtPosY"), 3.0);
             // Width and height are end minus begin, 32 - 2 = 30 and 43 - 3 = 40; the length is
             // the root of 900 + 1600, 50.
             EXPECT_EQ(Shown(d, "edtWidth"), 30.0);
             EXPECT_EQ(Shown(d, "edtHeight"), 40.0);
             EXPECT_EQ(Shown(d, "edtLength"), 50.0);
             // A vector 30 right and 40 down stands 36.87 degrees off straight down, so the
             // direction is 180 - 36.87 = 143.13, shown as 143.
             EXPECT_EQ(Shown(d, "edtDirection"), 143.0) << "clockwise from straight up, whole degrees";
             // A line may be as thick as it is long: 60 is above the length of 50.
             EXPECT_TRUE(Red(d, "edtLineWidth"));
         },
         {{"graphline", "linewidthmm", "50.000"},
          {"graphline", "vectorbeginxposmm", "2.000"},
          {"graphline", "vectorbeginyposmm", "3.000"},
          {"graphline", "vectorendxposmm", "32.000"},
          {"graphline", "vectorendyposmm", "43.000"},
          {"graphbase", "xposmm", "2.000"},
          {"graphbase", "yposmm", "3.000"},
          {"graphbase", "xsizemm", "30.000"},
          {"graphbase", "ysizemm", "40.000"}}},
        {"direction 90 and length 20 give width 20 and height 0.00 without a sign; direction 180 height 20",
         [](TEtikette& doc) { return Line(doc, 10, 10, 20, 10, 0.5); },
         [](QDialog& d) {
             // Direction 90 points right, so length 20 becomes width 20 and height 0. In floating
             // point the cosine of 90 degrees is not quite 0, and a tiny negative height would
             // print as "-0.00".
             Set(d, "edtDirection", 90);
             Set(d, "edtLength", 20);
             EXPECT_EQ(ShownText(d, "edtWidth"), QStringLiteral("20.00"));
             EXPECT_EQ(ShownText(d, "edtHeight"), QStringLiteral("0.00"));
             // Straight down: the length of 20 moves over to the height, and from the begin (10,
             // 10) the end is saved as (10, 30).
             Set(d, "edtDirection", 180);
             EXPECT_EQ(ShownText(d, "edtWidth"), QStringLiteral("0.00"));
             EXPECT_EQ(ShownText(d, "edtHeight"), QStringLiteral("20.00"));
             // Direction and length set width and height, which in turn determine direction and
             // length. That way round must stop before it overwrites the field being edited.
             EXPECT_EQ(Shown(d, "edtDirection"), 180.0) << "the vector's update does not move the direction back";
         },
         {{"graphline", "vectorendxposmm", "10.000"},
          {"graphline", "vectorendyposmm", "30.000"},
          {"graphbase", "xsizemm", "0.000"},
          {"graphbase", "ysizemm", "20.000"}}},
        {"a vector pointing left: the box starts at its end",
         [](TEtikette& doc) { return Line(doc, 40, 10, 10, 30, 0.5); },
         [](QDialog& d) {
             // Width is signed, end minus begin: 10 - 40 = -30.
             EXPECT_EQ(Shown(d, "edtWidth"), -30.0);
             // The begin stays at 40 and the end moves to 40 - 20 = 20. The saved box has no
             // negative size: it starts at the smaller x, 20, and is 20 wide.
             Set(d, "edtWidth", -20);
             // The root of 400 + 400 is 28.284; the field holds it at two decimals.
             EXPECT_EQ(Shown(d, "edtLength"), 28.28);
         },
         {{"graphline", "vectorbeginxposmm", "40.000"},
          {"graphline", "vectorendxposmm", "20.000"},
          {"graphline", "vectorendyposmm", "30.000"},
          {"graphbase", "xposmm", "20.000"},
          {"graphbase", "yposmm", "10.000"},
          {"graphbase", "xsizemm", "20.000"},
          {"graphbase", "ysizemm", "20.000"}}},
        {"a rounded, unfilled box 20 x 10 with line width 2: corner radius 0.5 is raised to 1",
         [](TEtikette& doc) { return Box(doc, 20, 10, 2, true, 0.5, false); },
         [](QDialog& d) {
             // An unfilled box needs a corner radius of at least half its line width, 2/2 = 1, and
             // at most half its smaller side, 10/2 = 5. So 0.5 is red here and 7 in the next row.
             // The line width has the same upper limit of 5.
             EXPECT_TRUE(Red(d, "edtCornerRadius"));
             EXPECT_FALSE(Red(d, "edtLineWidth"));
         },
         {{"graphbox", "cornerradiusmm", "1.000"}, {"graphbox", "linewidthmm", "2.000"}}},
        {"corner radius 7 is lowered to half the smaller side",
         [](TEtikette& doc) { return Box(doc, 20, 10, 2, true, 7, false); },
         [](QDialog& d) { EXPECT_TRUE(Red(d, "edtCornerRadius")); },
         {{"graphbox", "cornerradiusmm", "5.000"}}},
        {"a filled box accepts corner radius 0 and disables its line width",
         [](TEtikette& doc) { return Box(doc, 20, 10, 2, true, 0, true); },
         [](QDialog& d) {
             // The minimum that comes from the line width does not apply to a filled box, so
             // radius 0 is accepted.
             EXPECT_FALSE(Red(d, "edtCornerRadius"));
             EXPECT_FALSE(Enabled(d, "edtLineWidth"));
             Click(d, "chkSolid");
             EXPECT_TRUE(Enabled(d, "edtLineWidth"));
             // Without the fill the minimum of 2/2 = 1 is back, and 0 is below it.
             EXPECT_TRUE(Red(d, "edtCornerRadius")) << "the fill's click checks again";
             // Fills the box again before OK. Left unfilled, it would be saved with FALSE and a
             // radius raised to 1.
             Click(d, "chkSolid");
         },
         {{"graphbox", "cornerradiusmm", "0.000"}, {"graphbox", "solidfilled", "TRUE"}}},
        {"line width 6 in a 20 x 10 box is stored as 5, and the radius minimum is then 2.5",
         [](TEtikette& doc) { return Box(doc, 20, 10, 6, true, 1, false); },
         [](QDialog& d) {
             // Half the smaller side is 5, so 6 is too thick. OK has to correct the line width
             // before the radius: from the stored 5 the minimum is 2.5, from the typed 6 it would
             // be 3.
             EXPECT_TRUE(Red(d, "edtLineWidth"));
             EXPECT_TRUE(Red(d, "edtCornerRadius"));
         },
         {{"graphbox", "linewidthmm", "5.000"}, {"graphbox", "cornerradiusmm", "2.500"}}},
        {"without rounded corners the radius is neither checked nor editable",
         [](TEtikette& doc) { return Box(doc, 20, 10, 2, false, 9, false); },
         [](QDialog& d) {
             EXPECT_FALSE(Enabled(d, "edtCornerRadius"));
             // 9 is above the upper limit of 5, yet not red, because the limits hold only for
             // rounded corners.
             EXPECT_FALSE(Red(d, "edtCornerRadius"));
             // The smaller side is now 3, which lowers the line width's limit to 1.5; the 2 turns
             // red and OK stores 1.5.
             Set(d, "edtWidth", 3);
             EXPECT_TRUE(Red(d, "edtLineWidth")) << "a size change checks the line width again";
             Click(d, "chkRoundedCorner");
             EXPECT_TRUE(Enabled(d, "edtCornerRadius"));
             // Switches the corners off again, so that the 9 is saved untouched. With rounded
             // corners OK would lower it to half the smaller side.
             Click(d, "chkRoundedCorner");
         },
         {{"graphbase", "xsizemm", "3.000"},
          {"graphbox", "linewidthmm", "1.500"},
          {"graphbox", "cornerradiusmm", "9.000"},
          {"graphbox", "roundedcorner", "FALSE"}}},
    };
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.reason);
        TEtikette doc;
        TGraphAtom* object = c.make(doc);
        // The saved attributes are looked up by object name, so the object needs a known one
        // before the label is saved.
        object->SetName(QStringLiteral("OBJ"));
        // Must exist before the dialog opens, because ShowPropertiesDialog returns after the
        // dialog has closed. OK is clicked after drive, so each row's edits are complete by then.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            c.drive(dialog);
            ClickButton(dialog, QStringLiteral("cmdOk"));
        });
        EXPECT_TRUE(object->ShowPropertiesDialog());
        const QString path = Path("shape.tv");
        for (const TSavedValue& v : c.saved) {
            EXPECT_EQ(tvtest::SavedAttributes(doc, path, QStringLiteral("OBJ"), v.element).value(
                          QString::fromLatin1(v.attribute)),
                      QString::fromLatin1(v.value))
                << v.element << " " << v.attribute;
        }
    }
}

// A value OK changes to what the object allows is said, in one message naming each
// value with its caption, the typed value and the stored one; OK without such a change
// says nothing.
TEST_F(ShapeDialogsTest, OkSaysWhichValuesItChanged)
{
    // Builds the expected line from the program's own translated text, so the wording may change
    // without breaking the test. The captions are German, and the values have the two decimals of
    // the fields, not the three of the file.
    const auto changed = [](const char* caption, const char* from, const char* to) {
        return FormatTranslatedText(QStringLiteral("IDT_VALUECHANGEDONOK"),
                                    {QString::fromUtf8(caption), QString::fromLatin1(from), QString::fromLatin1(to)});
    };
    // Lines are in the order the message has them, line width before corner radius. An empty list
    // means that no message may appear.
    const struct {
        const char* reason;
        std::function<TGraphAtom*(TEtikette&)> make;
        QStringList lines;
    } cases[] = {
        {"line width and corner radius of a box",
         [](TEtikette& doc) { return Box(doc, 20, 10, 6, true, 1, false); },
         {changed("Liniendicke", "6.00", "5.00"), changed("Eckenradius", "1.00", "2.50")}},
        {"a circle's line width", [](TEtikette& doc) { return Circle(doc, 5, 5, 10, 10, true, 6.0); },
         {changed("Liniendicke", "6.00", "5.00")}},
        {"a line's width", [](TEtikette& doc) { return Line(doc, 2, 3, 32, 43, 60); },
         {changed("Liniendicke", "60.00", "50.00")}},
        {"nothing to change", [](TEtikette& doc) { return Box(doc, 20, 10, 2, true, 3, false); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TEtikette doc;
        TGraphAtom* object = c.make(doc);
        // Stands before the dialog is opened, since the message comes up while
        // ShowPropertiesDialog is still running.
        tvtest::TMessageCapture messages;
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) { ClickButton(dialog, QStringLiteral("cmdOk")); });
        EXPECT_TRUE(object->ShowPropertiesDialog());
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
            continue;
        }
        // Ends the test on a wrong count, as the lines below index the first entry.
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts[0], c.lines.join(QLatin1Char('\n')));
        EXPECT_EQ(messages.icons[0], TMsgIcon::Information);
    }
}

TEST_F(ShapeDialogsTest, TheLineShowsTheHelpPictureOfTheInterfaceLanguageAtTheGermanOnesPlace)
{
    struct TCase {
        TTranslator::Language language;
        const char* shown;
    } const cases[] = {
        {TTranslator::German, "imgHelpLineGer"},
        {TTranslator::Russian, "imgHelpLineRuss"},
        {TTranslator::English, "imgHelpLineEng"},
    };
    std::vector<QImage> pictures;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.shown);
        // The language is set before the dialog is opened, so the dialog is built in it.
        TTranslator::Instance().SetLanguage(c.language);
        TEtikette doc;
        TGraphAtom* line = Line(doc, 0, 0, 10, 10, 0.5);
        tvtest::TScopedModalRunner runner([&](QDialog& d) {
            for (const char* name : {"imgHelpLineGer", "imgHelpLineRuss", "imgHelpLineEng"})
                EXPECT_EQ(Control<QLabel>(d, QString::fromLatin1(name))->isVisible(), qstrcmp(name, c.shown) == 0)
                    << name;
            auto* picture = Control<QLabel>(d, QString::fromLatin1(c.shown));
            EXPECT_FALSE(picture->pixmap().isNull());
            // Copied as an image, because the label and its pixmap go with the dialog while the
            // comparison comes after the loop.
            pictures.push_back(picture->pixmap().toImage());
            // The German picture, shown instead, stands where this one stood.
            const QRect place = picture->geometry();
            picture->hide();
            auto* german = Control<QLabel>(d, QStringLiteral("imgHelpLineGer"));
            german->show();
            // Hiding and showing leave the new layout to a later event. Activating it now places
            // the German label before its geometry is read.
            d.layout()->activate();
            EXPECT_EQ(german->geometry(), place);
        });
        // The runner clicks no OK here, and a dialog left without OK reports false.
        EXPECT_FALSE(line->ShowPropertiesDialog());
    }
    // The indexes below follow the rows: 0 German, 1 Russian, 2 English.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_NE(pictures[0], pictures[1]) << "each language labels its own picture";
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_EQ(pictures[0].size(), pictures[1].size()) << "the pictures differ only in their labels";
}

}  // namespace
