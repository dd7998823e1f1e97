// The image dialog through the image object's properties operation: the fit of a fixed
// aspect ratio, full size, the size linkage, the transforms made once when idle, the
// picture file chosen through the chooser's runner, and what OK writes into the saved
// label. Pictures are PNG files the tests draw into a temporary image folder.

#include "gui/objects/BildDialog.h"
#include "gui/objects/PicturePreview.h"
#include "gui/widgets/SpinFields.h"

#include "ObjectDialogFixture.h"
#include "common/ModalRunner.h"
#include "model/GraphBild.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using tvtest::ClickButton;

namespace {

// A colour picture: every pixel a different mix of red and blue.
QImage Colour(int w, int h)
{
    // Red grows with the column and blue with the row, so mirroring or turning the picture gives
    // different pixels, which the tests compare. The integer division keeps each value below 255:
    // at w = 100 the last column gets 99 * 255 / 100 = 252.
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / w, 40, y * 255 / h));
    return picture;
}

// A black-and-white picture: a black frame on white.
QImage BlackAndWhite(int w, int h)
{
    // Format_Mono holds an index per pixel, not a colour. The table makes index 0 black and 1
    // white, so fill(1) paints white and setPixel(x, y, 0) paints black.
    QImage picture(w, h, QImage::Format_Mono);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    picture.fill(1);
    // The loop blackens the top and the bottom row. At h = 2, as in the 60,000 x 2 picture, those
    // are the only rows, so that picture is black throughout.
    for (int x = 0; x < w; ++x) {
        picture.setPixel(x, 0, 0);
        picture.setPixel(x, h - 1, 0);
    }
    return picture;
}

// Each test writes its picture files first, builds an object with Image, opens the dialog through
// Run and reads the result from the object or through Saved. A new fixture is made per TEST_F, not
// per table case, so whatever a loop collects in chooserGot stays until it is cleared.
class BildDialogTest : public tvtest::TObjectDialogFixture {
protected:
    // Writes picture as PNG under the image folder (or at an absolute path).
    QString Write(const QString& name, const QImage& picture)
    {
        // A relative name lands under the image folder, while an absolute one is used as it
        // stands, which lets a test place a file outside that folder.
        const QString path = QDir::isAbsolutePath(name) ? name : images + QLatin1Char('/') + name;
        // Creates the folders the name asks for, such as "sub" for "sub/name.png". mkpath also
        // succeeds when the folder exists already, so several files can share one.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    // An image object "IMG" at (1, 2) of w x h mm showing file (relative to the image
    // folder; none when empty).
    static TGraphBild* Image(TEtikette& doc, double w, double h, const QString& file, bool fixed = true)
    {
        // The object comes from doc and the callers never delete it, so doc must outlive each use
        // of the returned pointer.
        TGraphBild* image = doc.AddImageObject();
        image->SetName(QStringLiteral("IMG"));
        image->SetXPos(1);
        image->SetYPos(2);
        image->SetWidth(w);
        image->SetHeight(h);
        image->SetFixedRelation(fixed);
        // An empty name skips the call, which leaves the object without a picture, the state of a
        // newly added image.
        if (!file.isEmpty())
            image->SetFileName(file, true);
        return image;
    }

    // Opens the dialog on image through the object and lets drive work on it; the
    // result of the properties operation.
    static bool Run(TGraphBild* image, const std::function<void(TfrmBild&)>& drive)
    {
        // The runner has to be in place before the properties operation starts, because the dialog
        // is modal and drive can only work on it while that call is still running. The ASSERT
        // leaves just the lambda, so a dialog of another type fails the test without drive being
        // called.
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            auto* form = qobject_cast<TfrmBild*>(&dialog);
            ASSERT_NE(form, nullptr);
            drive(*form);
        });
        // True after drive has clicked OK. When drive returns without closing the dialog, the
        // result is false, and the tests that only look at the fields expect that.
        return image->ShowPropertiesDialog();
    }

    // The chooser answers OK with answer (and records the path it was given).
    void AnswerChooser(const QString& answer, int result = mrOk)
    {
        // The answer is captured by value because the runner is called later, when the dialog's
        // button is clicked and AnswerChooser has long returned. It also holds this, so it must
        // not be called after the fixture is gone.
        SetImageChooserRunner([this, answer, result](QString& path) {
            // path carries the start path in and the choice out, so it has to be recorded before
            // the answer overwrites it.
            chooserGot << path;
            path = answer;
            return result;
        });
    }

    // The object is looked up by the name "IMG". A test that renames it in the dialog must set the
    // name back before calling this.
    QMap<QString, QString> Saved(TEtikette& doc, const char* element)
    {
        return tvtest::SavedAttributes(doc, Path("label.tv"), QStringLiteral("IMG"), element);
    }

    // Lets the pending transform run. Changing the angle or a transform box only marks the picture
    // as out of date, so a test that reads the transformed picture or the refitted size right
    // after such a change calls this first.
    static void Idle() { QCoreApplication::processEvents(); }

    // One entry for each time the chooser was opened, in order, holding the path it was started
    // with.
    QStringList chooserGot;
};

// The fit takes the smaller of the two scales: for 100 x 100 pixels in 40 x 20 mm that is min(0.4,
// 0.2) = 0.2, giving 20 x 20. The box stays that of the opening, however the fields change later.
TEST_F(BildDialogTest, AFixedRatioFitsThePictureIntoTheBoxTheObjectHadWhenTheDialogOpened)
{
    Write(QStringLiteral("square.png"), Colour(100, 100));
    TEtikette doc;
    TGraphBild* image = Image(doc, 40, 20, QStringLiteral("square.png"));
    EXPECT_TRUE(Run(image, [](TfrmBild& form) {
        EXPECT_TRUE(form.chkFestesVerhaeltnis->isChecked());
        EXPECT_EQ(form.edtWidth->value(), 20.0);
        EXPECT_EQ(form.edtHeight->value(), 20.0);
        // Shrinks the size to 10 x 10 on purpose, so the refit after turning can tell the two
        // boxes apart: the opening's 40 x 20 gives 20 x 20 again, the current fields would give 10
        // x 10.
        form.edtWidth->setValue(10);
        EXPECT_EQ(form.edtHeight->value(), 10.0) << "the ratio links the fields";
        form.edtDrehen->setValue(90);
        Idle();
        EXPECT_FALSE(form.IsTransformPending());
        EXPECT_EQ(form.edtWidth->value(), 20.0) << "refitted into the 40 x 20 box of the opening, not 10 x 10";
        EXPECT_EQ(form.edtHeight->value(), 20.0);
        ClickButton(form, QStringLiteral("cmdOk"));
    }));
    // Sizes are compared as text, since the label file writes millimetres with three decimals.
    const QMap<QString, QString> base = Saved(doc, "graphbase");
    EXPECT_EQ(base.value(QStringLiteral("xsizemm")), QStringLiteral("20.000"));
    EXPECT_EQ(base.value(QStringLiteral("ysizemm")), QStringLiteral("20.000"));
    EXPECT_EQ(Saved(doc, "graphimage").value(QStringLiteral("fixedrelation")), QStringLiteral("TRUE"));
}

// Full size is pixels / dpi * 25.4 mm. For 600 x 300 pixels, 75 dpi gives 8 in x 4 in = 203.2 x
// 101.6 mm and 1200 dpi gives 0.5 in x 0.25 in = 12.7 x 6.35 mm. The 40 x 20 box of the object
// does not limit it: the 75 dpi result is five times as wide.
TEST_F(BildDialogTest, FullSizeGivesThePicturesSizeAtTheResolutionOfTheMenuItem)
{
    Write(QStringLiteral("wide.png"), Colour(600, 300));
    // The captions are compared character by character, including the ampersand that marks the
    // shortcut key and the space at the end of some of them.
    struct TCase {
        const char* action;
        const char* german;
        const char* english;
        double width;
        double height;
    } const cases[] = {
        {"Menu75dpi", "bei &75 dpi", "at &75 dpi", 203.2, 101.6},
        {"Menu300dpi", "bei &300 dpi ", "at &300 dpi ", 50.8, 25.4},
        {"Menu1200dpi", "bei 1200 dpi ", "at 1200 dpi ", 12.7, 6.35},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.action);
        for (TTranslator::Language language : {TTranslator::German, TTranslator::English}) {
            // Set before the dialog is opened, so that it comes up with its captions in this
            // language.
            TTranslator::Instance().SetLanguage(language);
            TEtikette doc;
            TGraphBild* image = Image(doc, 40, 20, QStringLiteral("wide.png"));
            EXPECT_TRUE(Run(image, [&](TfrmBild& form) {
                auto* action = form.findChild<QAction*>(QString::fromLatin1(c.action));
                ASSERT_NE(action, nullptr);
                EXPECT_EQ(action->text(),
                          QString::fromUtf8(language == TTranslator::German ? c.german : c.english));
                ClickButton(form, QStringLiteral("cmdOriginalgroesse"));
                EXPECT_TRUE(form.menDPI->isVisible());
                // The menu's position is in screen coordinates, so the button's lower left corner
                // is mapped to the screen before the two are compared.
                EXPECT_EQ(form.menDPI->pos().y(),
                          form.cmdOriginalgroesse->mapToGlobal(QPoint(0, form.cmdOriginalgroesse->height())).y())
                    << "just below the button";
                // trigger() runs the action directly, without the mouse click that would also
                // close the menu. The menu is therefore closed by hand before OK is clicked.
                action->trigger();
                form.menDPI->close();
                EXPECT_DOUBLE_EQ(form.edtWidth->value(), c.width);
                EXPECT_DOUBLE_EQ(form.edtHeight->value(), c.height);
                ClickButton(form, QStringLiteral("cmdOk"));
            }));
            EXPECT_DOUBLE_EQ(image->GetWidth(), c.width);
            EXPECT_DOUBLE_EQ(image->GetHeight(), c.height);
        }
    }
}

// Turning 600 x 300 by 90 degrees gives 300 x 600, so the height is twice the width: a typed width
// of 5 gives a height of 10, a typed height of 30 a width of 15. The ratio of the file itself
// would give 2.5 and 60.
TEST_F(BildDialogTest, ATypedSizeMovesTheOtherOneInProportionToTheTransformedPictureOnlyWithTheRatioFixed)
{
    Write(QStringLiteral("wide.png"), Colour(600, 300));
    struct TCase {
        const char* reason;
        bool fixed;
        const char* typed;
        double value;
        double width;
        double height;
    } const cases[] = {
        {"fixed: a width gives the height of the turned 300 x 600 picture", true, "edtWidth", 5, 5, 10},
        {"fixed: a height gives the width", true, "edtHeight", 30, 15, 30},
        {"free: the width alone changes", false, "edtWidth", 5, 5, 20},
        {"free: the height alone changes", false, "edtHeight", 30, 40, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        TEtikette doc;
        TGraphBild* image = Image(doc, 40, 20, QStringLiteral("wide.png"));
        // Angle and ratio are set on the object before the dialog opens, so the turned picture is
        // what the first fit already uses.
        image->SetDrehen(90, true);
        image->SetFixedRelation(c.fixed);
        EXPECT_FALSE(Run(image, [&](TfrmBild& form) {
            EXPECT_EQ(form.chkFestesVerhaeltnis->isChecked(), c.fixed);
            // The scale is min(40 / 300, 20 / 600) = 1/30, so the picture starts at 10 x 20.
            // Without the fixed ratio no fit is made and the size is not checked here.
            if (c.fixed) {
                EXPECT_EQ(form.edtWidth->value(), 10.0) << "300 x 600 fitted into 40 x 20";
            }
            // Brings both fields to a known start. With the ratio free they stay at 40 x 20; with
            // it fixed the second call decides and leaves 10 x 20. The typed value differs from
            // the start in each case, so the field reports a change.
            form.edtWidth->setValue(40);
            form.edtHeight->setValue(20);
            // The table names the field to type into, and it is found by its object name, so that
            // name has to stay equal to the text in the table.
            form.findChild<TFloatSpinField*>(QString::fromLatin1(c.typed))->setValue(c.value);
            EXPECT_EQ(form.edtWidth->value(), c.width);
            EXPECT_EQ(form.edtHeight->value(), c.height);
        }));
    }
}

TEST_F(BildDialogTest, DitherAndQuantiseAreOnlyOfferedForColourPictures)
{
    Write(QStringLiteral("colour.png"), Colour(40, 20));
    Write(QStringLiteral("bw.png"), BlackAndWhite(40, 20));
    struct TCase {
        const char* file;
        bool offered;
    } const cases[] = {{"colour.png", true}, {"bw.png", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        TEtikette doc;
        TGraphBild* image = Image(doc, 40, 20, QString::fromLatin1(c.file));
        // Both options are set on the object for the black-and-white file too, so finding the
        // boxes unchecked shows that the dialog cleared them, not that they were never set.
        image->SetDither(true, false);
        image->SetQuantisieren(true, true);
        EXPECT_FALSE(Run(image, [&](TfrmBild& form) {
            for (QCheckBox* box : {form.chkDither, form.chkQuantisize}) {
                EXPECT_EQ(box->isEnabled(), c.offered) << qPrintable(box->objectName());
                EXPECT_EQ(box->isChecked(), c.offered) << "a black-and-white picture clears them";
            }
        }));
    }
    // Choosing a black-and-white picture in place of a colour one takes them away.
    TEtikette doc;
    TGraphBild* image = Image(doc, 40, 20, QStringLiteral("colour.png"));
    image->SetDither(true, true);
    // The answer must be set before Run, because the button is clicked inside it.
    AnswerChooser(images + QStringLiteral("/bw.png"));
    EXPECT_FALSE(Run(image, [](TfrmBild& form) {
        EXPECT_TRUE(form.chkDither->isChecked());
        form.cmdSelectPfadEtiketten->click();
        EXPECT_FALSE(form.chkDither->isEnabled());
        EXPECT_FALSE(form.chkDither->isChecked());
        // Another transform box stays enabled, so the change of picture took away the colour
        // options alone and did not lock the transforms as a whole.
        EXPECT_TRUE(form.chkStutzen->isEnabled());
    }));
}

// The test follows one dialog through both states: without a picture, OK and the transform
// controls are off and Cancel is the default button; once the chooser has answered, OK is enabled
// and becomes the default.
TEST_F(BildDialogTest, ANewImageCanOnlyBeCancelledUntilTheChooserAnswersAFile)
{
    Write(QStringLiteral("a.png"), Colour(100, 50));
    TEtikette doc;
    TGraphBild* image = Image(doc, 40, 20, QString());
    AnswerChooser(images + QStringLiteral("/a.png"));
    EXPECT_TRUE(Run(image, [this](TfrmBild& form) {
        EXPECT_FALSE(form.cmdOk->isEnabled());
        EXPECT_FALSE(form.cmdOk->isDefault());
        EXPECT_TRUE(form.cmdAbbrechen->isDefault()) << "Enter cancels";
        // The element type is spelled out because the list mixes check boxes, a spin field and a
        // button, from which no common type could be deduced.
        for (QWidget* control : std::initializer_list<QWidget*>{form.chkStutzen, form.chkInvertieren,
                                                                form.chkSpiegelnH, form.chkSpiegelnV, form.edtDrehen,
                                                                form.chkDither, form.chkQuantisize,
                                                                form.cmdOriginalgroesse})
            EXPECT_FALSE(control->isEnabled()) << qPrintable(control->objectName());
        ClickButton(form, QStringLiteral("cmdOk"));
        // result() is 0 both for an open dialog and for a rejected one, so only the visibility
        // shows that the click did not close it.
        EXPECT_TRUE(form.isVisible()) << "OK does nothing without a picture";
        EXPECT_EQ(form.result(), 0);

        form.cmdSelectPfadEtiketten->click();
        EXPECT_EQ(chooserGot, QStringList{QString()}) << "an empty path: the chooser opens the image folder";
        EXPECT_TRUE(form.cmdOk->isEnabled());
        EXPECT_TRUE(form.cmdOk->isDefault());
        for (QWidget* control : std::initializer_list<QWidget*>{form.chkStutzen, form.edtDrehen, form.chkDither,
                                                                form.cmdOriginalgroesse})
            EXPECT_TRUE(control->isEnabled()) << qPrintable(control->objectName());
        EXPECT_EQ(form.edtFilename->text(), QStringLiteral("a.png"));
        EXPECT_EQ(form.imgPicture->GetPicture().size(), QSize(100, 50));
        // 100 x 50 pixels have the same 2:1 shape as the 40 x 20 box, so both scales are 0.4 and
        // the picture fills the box completely.
        EXPECT_EQ(form.edtWidth->value(), 40.0) << "fitted into the box of the opening";
        EXPECT_EQ(form.edtHeight->value(), 20.0);
        ClickButton(form, QStringLiteral("cmdOk"));
    }));
    EXPECT_EQ(Saved(doc, "graphimage").value(QStringLiteral("filename")), QStringLiteral("a.png"));
    // Stops the test here when no image was loaded, since the next line dereferences the pointer.
    ASSERT_NE(image->GetLoadedImage(), nullptr);
    EXPECT_EQ(image->GetLoadedImage()->size(), QSize(100, 50));
}

TEST_F(BildDialogTest, ChosenFilesAreStoredRelativeToTheImageFolderWhenTheyLieInIt)
{
    Write(QStringLiteral("a.png"), Colour(10, 10));
    const QString other = dir.filePath(QStringLiteral("elsewhere/x.png"));
    // Appends "2" to the image folder's own name. A plain comparison of the first characters would
    // take this file for one inside the folder and cut its path wrongly.
    const QString sibling = images + QStringLiteral("2/y.png");
    Write(QStringLiteral("sub/name.png"), Colour(10, 10));
    Write(other, Colour(10, 10));
    Write(sibling, Colour(10, 10));
    struct TCase {
        const char* reason;
        QString answer;
        QString stored;
    } const cases[] = {
        {"a subfolder of the image folder", images + QStringLiteral("/sub/name.png"), QStringLiteral("sub/name.png")},
        {"outside the image folder: the full path", other, other},
        {"a folder whose name only begins with the image folder's", sibling, sibling},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        // The fixture lives through the whole loop, and the check below expects exactly one
        // recorded path.
        chooserGot.clear();
        TEtikette doc;
        TGraphBild* image = Image(doc, 40, 20, QStringLiteral("a.png"));
        AnswerChooser(c.answer);
        EXPECT_TRUE(Run(image, [&](TfrmBild& form) {
            form.cmdSelectPfadEtiketten->click();
            EXPECT_EQ(form.edtFilename->text(), c.stored);
            ClickButton(form, QStringLiteral("cmdOk"));
        }));
        // The object stores "a.png", but the chooser is handed the full path under the image
        // folder.
        EXPECT_EQ(chooserGot, QStringList{images + QStringLiteral("/a.png")}) << "the chooser starts at the file";
        EXPECT_EQ(Saved(doc, "graphimage").value(QStringLiteral("filename")), c.stored);
        EXPECT_NE(image->GetLoadedImage(), nullptr);
    }
}

TEST_F(BildDialogTest, OkWritesEveryFieldAndTheObjectShowsTheSameTransformedPicture)
{
    Write(QStringLiteral("a.png"), Colour(100, 60));
    TEtikette doc;
    TGraphBild* image = Image(doc, 40, 20, QStringLiteral("a.png"));
    QImage shown;
    EXPECT_TRUE(Run(image, [&](TfrmBild& form) {
        form.edtName->setText(QStringLiteral("Logo"));
        form.edtPosX->setValue(3.5);
        form.edtPosY->setValue(7.25);
        form.chkPrintable->setChecked(false);
        form.chkBlackCovering->setChecked(true);
        // The ratio must be released before the size is typed. With it fixed, a width of 33 would
        // pull the height of the 100 x 60 picture to 19.8, and 33 x 11 could not be reached.
        // Turning the picture later leaves the free size alone as well.
        form.chkFestesVerhaeltnis->setChecked(false);
        form.edtWidth->setValue(33);
        form.edtHeight->setValue(11);
        for (QCheckBox* box : {form.chkStutzen, form.chkInvertieren, form.chkSpiegelnH, form.chkSpiegelnV,
                               form.chkDither, form.chkQuantisize})
            box->setChecked(true);
        form.edtDrehen->setValue(33);
        Idle();
        // Copied while the dialog is open, so that the picture can still be compared with the
        // object's after the dialog has closed.
        shown = *form.GetTransformedPicture();
        EXPECT_EQ(form.imgPicture->GetPicture(), shown);
        ClickButton(form, QStringLiteral("cmdOk"));
    }));
    EXPECT_EQ(image->GetName(), QStringLiteral("Logo"));
    // Saved looks for "IMG", so the name typed in the dialog is checked first and then replaced.
    image->SetName(QStringLiteral("IMG"));
    const QMap<QString, QString> base = Saved(doc, "graphbase");
    const QMap<QString, QString> own = Saved(doc, "graphimage");
    // Each pair holds what was written and what is wanted. Numbers appear with three decimals,
    // switches as TRUE or FALSE; an attribute that was not written gives an empty text and fails
    // the comparison.
    const std::pair<QString, QString> expected[] = {
        {base.value("xposmm"), "3.500"},      {base.value("yposmm"), "7.250"},
        {base.value("xsizemm"), "33.000"},     {base.value("ysizemm"), "11.000"},
        {base.value("printable"), "FALSE"},    {base.value("blackcovering"), "TRUE"},
        {own.value("filename"), "a.png"},      {own.value("fixedrelation"), "FALSE"},
        {own.value("stutzen"), "TRUE"},        {own.value("drehen"), "33.000"},
        {own.value("spiegelnhorizontal"), "TRUE"}, {own.value("spiegelnvertikal"), "TRUE"},
        {own.value("invertieren"), "TRUE"},    {own.value("dither"), "TRUE"},
        {own.value("quantisieren"), "TRUE"},
    };
    for (const auto& [written, want] : expected)
        EXPECT_EQ(written, want);
    ASSERT_NE(image->GetDisplayImage(), nullptr);
    EXPECT_EQ(*image->GetDisplayImage(), shown) << "the object made the picture the dialog showed";
}

TEST_F(BildDialogTest, UnreadableUnknownAndEmptyChoicesKeepWhatTheyMust)
{
    Write(QStringLiteral("a.png"), Colour(60, 30));
    ASSERT_TRUE(tvtest::WriteFileBytes(images + QStringLiteral("/bad.png"), "this is no picture"));
    ASSERT_TRUE(tvtest::WriteFileBytes(images + QStringLiteral("/c.xyz"), "whatever"));
    struct TCase {
        const char* reason;
        QString answer;
        QString shownName;
        bool sourceIsMissingPicture;
        bool pictureKept;
        QString stored;
    } const cases[] = {
        {"a .png holding text previews the missing picture; OK stores the name", images + QStringLiteral("/bad.png"),
         QStringLiteral("bad.png"), true, false, QStringLiteral("bad.png")},
        {"an unknown extension leaves no picture and the preview as it was", images + QStringLiteral("/c.xyz"),
         QStringLiteral("c.xyz"), false, true, QStringLiteral("c.xyz")},
        {"OK with an empty path counts as cancelled", QString(), QStringLiteral("a.png"), false, true,
         QStringLiteral("a.png")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        TEtikette doc;
        TGraphBild* image = Image(doc, 40, 20, QStringLiteral("a.png"));
        AnswerChooser(c.answer);
        EXPECT_TRUE(Run(image, [&](TfrmBild& form) {
            const QImage before = form.imgPicture->GetPicture();
            form.cmdSelectPfadEtiketten->click();
            EXPECT_EQ(form.edtFilename->text(), c.shownName);
            EXPECT_TRUE(form.cmdOk->isEnabled());
            if (c.sourceIsMissingPicture) {
                ASSERT_NE(form.GetSourcePicture(), nullptr);
                EXPECT_EQ(*form.GetSourcePicture(), TBitmapHelper::MissingPicture());
                EXPECT_EQ(form.imgPicture->GetPicture(), *form.GetTransformedPicture());
                // The two pictures fit differently, which shows the size was worked out again:
                // a.png with 60 x 30 fills the 40 x 20 box, 100 x 100 gives 20 x 20.
                EXPECT_EQ(form.edtWidth->value(), 20.0) << "sized like a picture of 100 x 100";
            }
            if (c.pictureKept) {
                EXPECT_EQ(form.imgPicture->GetPicture(), before);
            }
            ClickButton(form, QStringLiteral("cmdOk"));
        }));
        EXPECT_EQ(Saved(doc, "graphimage").value(QStringLiteral("filename")), c.stored);
    }
}

// A turned picture needs its bounding box: 60,000 * cos 45° + 2 * sin 45° is about 42,428 pixels
// each way. The dialog then goes on with the missing picture instead, for the preview as well as
// for the fit.
TEST_F(BildDialogTest, APictureTurnedBeyondTheBitmapLimitPreviewsTheMissingPicture)
{
    // Turned by 45 degrees, 60,000 x 2 pixels would need about 42,000 x 42,000.
    Write(QStringLiteral("long.png"), BlackAndWhite(60000, 2));
    TEtikette doc;
    TGraphBild* image = Image(doc, 40, 20, QStringLiteral("long.png"));
    EXPECT_FALSE(Run(image, [](TfrmBild& form) {
        form.edtDrehen->setValue(45);
        Idle();
        ASSERT_NE(form.GetTransformedPicture(), nullptr);
        // The expected picture is the missing picture converted by ToBlackAndWhite, not
        // MissingPicture() as it stands.
        EXPECT_EQ(*form.GetTransformedPicture(),
                  TBitmapHelper::ToBlackAndWhite(TBitmapHelper::MissingPicture(), false, false));
        EXPECT_EQ(form.edtWidth->value(), 20.0) << "fitted like a picture of 100 x 100";
        EXPECT_EQ(form.edtHeight->value(), 20.0);
    }));
}

// Each case uses the picture's size in another way while the transform is still pending. A stale
// 600 x 300 picture would show in most of them: full size at 300 dpi would be 50.8 x 25.4 instead
// of 25.4 x 50.8, and a width of 5 would give a height of 2.5 instead of 10.
TEST_F(BildDialogTest, TransformsAreMadeOnceWhenIdleAndBeforeAnythingUsesThePicturesSize)
{
    Write(QStringLiteral("wide.png"), Colour(600, 300));
    struct TCase {
        const char* reason;
        std::function<void(TfrmBild&)> after;  // right after turning by 90 degrees, before idle
        double width;
        double height;
    } const cases[] = {
        {"idle: the 300 x 600 picture refitted into 40 x 20", [](TfrmBild&) { Idle(); }, 10, 20},
        {"full size", [](TfrmBild& form) { form.Menu300dpi->trigger(); }, 25.4, 50.8},
        {"a typed width follows the turned picture", [](TfrmBild& form) { form.edtWidth->setValue(5); }, 5, 10},
        {"the ratio box refits the turned picture",
         [](TfrmBild& form) {
             // Switched off first, because setting a box that is already checked changes nothing
             // and would start no refit.
             form.chkFestesVerhaeltnis->setChecked(false);
             form.chkFestesVerhaeltnis->setChecked(true);
         },
         10, 20},
        {"OK", [](TfrmBild&) {}, 10, 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reason);
        TEtikette doc;
        TGraphBild* image = Image(doc, 40, 20, QStringLiteral("wide.png"));
        EXPECT_TRUE(Run(image, [&](TfrmBild& form) {
            // Taken after the dialog has opened, so transforms made while opening do not count.
            const int made = form.GetTransformCount();
            for (int step = 0; step < 9; ++step)
                form.edtDrehen->stepBy(10);
            // Fixes the final angle at 90, whatever the steps before it added up to.
            form.edtDrehen->setValue(90);
            EXPECT_TRUE(form.IsTransformPending());
            EXPECT_EQ(form.GetTransformCount(), made) << "nothing made while the steps come in";
            c.after(form);
            ClickButton(form, QStringLiteral("cmdOk"));
            // Read after OK, so it also shows that OK makes the pending transform itself when
            // nothing else did, and does not repeat one that was already made.
            EXPECT_EQ(form.GetTransformCount(), made + 1) << "ten steps, one transform";
        }));
        EXPECT_DOUBLE_EQ(image->GetWidth(), c.width);
        EXPECT_DOUBLE_EQ(image->GetHeight(), c.height);
        EXPECT_EQ(image->GetDrehen(), 90.0);
    }
}

}  // namespace
