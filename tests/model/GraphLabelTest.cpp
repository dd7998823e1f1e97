/*
 * Checks the label page object: where its starting values come from, which printer code it writes,
 * how it paints itself, and what survives saving, loading and cloning. Values go in through
 * setters, a Job turns the page into ZPL lines for one column, and Draw paints it into a bitmap
 * whose pixels are read back. Expected strings and pixels are spelled out, so a change in
 * rounding, margin or layering shows up directly. Settings and language are reached from anywhere
 * in the process, so the order in which a test creates services, pages and language guards
 * matters.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "common/TestServices.h"
#include "core/ZwEinstellungen.h"
#include "model/GraphLabel.h"
#include "platform/MessageBox.h"
#include "platform/Bitmap.h"
#include "platform/Translator.h"
#include "ShapesTestUtil.h"

#include <memory>

using namespace shapes;

namespace {

// GoogleTest builds a new fixture object for each test, so a setter called on the page in one test
// leaves nothing behind for the next.
class GraphLabelTest : public ::testing::Test {
protected:
    // The reference points into doc, so changes made through it are what doc itself uses when a
    // Job writes or Draw paints.
    TGraphLabel& Page() { return *doc.GetGraphLabel(); }
    tvtest::TTestLabelContext doc;  // a 60 x 40 mm label, left margin 10 mm, gap 20 mm
};

// Switches the shared translator for the length of a scope. Guards can be nested: they are
// destroyed in reverse order, so the inner one puts back the language of the outer one before that
// restores its own.
struct LanguageGuard {
    // The old language is read in the initialiser list, before the body changes it; read
    // afterwards, it would be the new one and the destructor would restore nothing.
    explicit LanguageGuard(TTranslator::Language language) : previous(TTranslator::Instance().GetLanguage())
    {
        TTranslator::Instance().SetLanguage(language);
    }
    ~LanguageGuard() { TTranslator::Instance().SetLanguage(previous); }
    TTranslator::Language previous;
};

}  // namespace

// The same constructor is run twice, first with no services alive and then with a settings object
// present. The first page therefore has to be built before the services are created, or it would
// pick up their values.
TEST_F(GraphLabelTest, DefaultsWithoutAndWithSettings)
{
    TGraphLabel page(nullptr);
    EXPECT_EQ(page.GetWidth(), 60.0);
    EXPECT_EQ(page.GetHeight(), 40.0);
    EXPECT_EQ(page.GetLeft(), 10.0);
    EXPECT_EQ(page.GetSpace(), 20.0);
    EXPECT_EQ(page.GetPrintType(), 0);
    EXPECT_EQ(page.GetPrintMode(), 0);
    EXPECT_EQ(page.GetLabelMaterial(), 1);
    EXPECT_EQ(page.GetDarkness(), 20);
    EXPECT_EQ(page.GetPrintSpeed(), 0);
    EXPECT_EQ(page.GetSlewSpeed(), 4);
    EXPECT_EQ(page.GetBackfeedSpeed(), 0);
    EXPECT_EQ(page.GetMultiLabels(), 1);
    EXPECT_EQ(page.GetNumCopies(), 1);
    EXPECT_EQ(page.GetOrientation(), 1);
    EXPECT_EQ(page.GetBorderWidthMm(), 0.5);
    EXPECT_EQ(page.GetBorderRadiusMm(), 2.0);
    EXPECT_TRUE(page.GetShowTextBorder());
    EXPECT_EQ(page.GetDefaultDpi(), 300);
    EXPECT_FALSE(page.GetPrintable());
    // Without services the duplicate spacing falls back to a built-in 2.0; further down, the Y
    // spacing is read from the settings instead.
    EXPECT_EQ(GetDefaultDuplikatX(), 2.0);

    tvtest::TTestServices form;
    TZwEinstellungen* settings = form.GetEinstellungen();
    settings->SetEtikettenBreite(75.5);
    settings->SetEtikettenAbstand(3.0);
    settings->SetSchwaerzung(27);
    settings->SetVorschubgeschwindigkeit(7);
    settings->SetDuplikatY(4.0);
    // The settings are read during construction, so they have to be filled in before this line.
    TGraphLabel fromSettings(nullptr);
    EXPECT_EQ(fromSettings.GetWidth(), 75.5);
    EXPECT_EQ(fromSettings.GetSpace(), 3.0);
    EXPECT_EQ(fromSettings.GetDarkness(), 27);
    EXPECT_EQ(fromSettings.GetSlewSpeed(), 7);
    EXPECT_EQ(GetDefaultDuplikatY(), 4.0);
}

// Traces the four header commands. Lengths and widths are rounded up to whole dots: 2 + 100 mm at
// 203 dpi is 815.2 dots and gives ^PW816, while 50 + 3 mm is 423.6 and gives ^LL424. The label top
// is cut off instead: 1 mm is 7.99 dots and gives ^LT7.
TEST_F(GraphLabelTest, PageHeader)
{
    struct Case {
        const char* what;
        int dpi;
        std::uint8_t orientation;
        int multi;
        // The X offset is the space between neighbouring columns and counts once less than there
        // are columns. With two turned columns the width is 2 + 50 + 1 + 50 = 103 mm, or 824 dots.
        // The label top stops at 64 dots either way: 10 mm at 300 dpi would be 118.
        double xoffset, labelTop;
        const char* line;
    };
    // 100 x 50 mm, left margin 2 mm, gap 3 mm.
    const Case cases[] = {
        {"one across", 203, 1, 1, 0, 0, "^LH0,0^LT0^LL424^PW816"},
        {"three across", 203, 1, 3, 2, 0, "^LH0,0^LT0^LL424^PW2446"},  // 2 + 100 + 2 x 102 mm
        {"turned", 203, 2, 1, 0, 0, "^LH0,0^LT0^LL824^PW416"},          // 103 mm long, 52 mm wide
        {"turned, two across", 203, 4, 2, 1, 1, "^LH0,0^LT7^LL824^PW824"},
        {"label top clamped", 300, 1, 1, 0, 10, "^LH0,0^LT64^LL626^PW1205"},
        {"label top clamped below", 300, 3, 1, 0, -10, "^LH0,0^LT-64^LL626^PW1205"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new label for each case, so that the column count, offset and label top of one row
        // cannot leak into the next.
        tvtest::TTestLabelContext label;
        TGraphLabel& page = *label.GetGraphLabel();
        page.SetWidth(100);
        page.SetHeight(50);
        page.SetLeft(2);
        page.SetSpace(3);
        page.SetMultiLabels(c.multi);
        page.SetXOffset(c.xoffset);
        page.SetLabelTop(c.labelTop);
        Job job(&label, c.dpi, c.orientation, false);
        EXPECT_EQ(job.Write(page, 1), QStringList{QString::fromLatin1(c.line)});
        // Column 0 stands for the fixed elements and column 1 for the first label across. Both
        // carry the header, the second column does not, because the commands apply to the whole
        // print width and not to one column.
        EXPECT_EQ(job.Write(page, 0), QStringList{QString::fromLatin1(c.line)});
        EXPECT_TRUE(job.Write(page, 2).isEmpty());
    }
}

// Border positions and sizes are cut off to whole dots, unlike the header's lengths: 10 mm of
// margin is 79.9 dots and gives 79, 60 mm is 479.5 and gives 479, and the 0.5 mm line is 3.996 and
// gives 3.
TEST_F(GraphLabelTest, BorderPerColumn)
{
    TGraphLabel& page = Page();
    page.SetShowBorder(true);
    Job job(&doc, 203, 1, false);
    const QString header = QStringLiteral("^LH0,0^LT0^LL480^PW560");
    // The fixed elements get the header but no border, even with the border switched on; the
    // border belongs to the numbered columns.
    EXPECT_EQ(job.Write(page, 0), QStringList{header});
    EXPECT_EQ(job.Write(page, 1), QStringList({header, "^FO79,0^FWN^GB479,319,3,B,1^FS"}));
    // The second column starts at 10 + 60 = 70 mm, which is 559.4 dots and gives 559.
    EXPECT_EQ(job.Write(page, 2), QStringList{"^FO559,0^FWN^GB479,319,3,B,1^FS"});
    // The border placed the page's box on the label.
    EXPECT_EQ(page.TGraphAtom::GetWidth(), 60.0);
    EXPECT_EQ(page.TGraphAtom::GetHeight(), 40.0);
    EXPECT_EQ(page.TGraphAtom::GetXPos(), 0.0);

    // Turned, the 40 mm height lies across the print line: 472 dots wide and 708 long at 300 dpi.
    // Mirroring drops the 10 mm margin, so the second column starts at 40 mm, dot 472, and not at
    // 50 mm.
    Job turned(&doc, 300, 4, true);
    EXPECT_EQ(turned.Write(page, 2), QStringList{"^FO472,0^FWN^GB472,708,5,B,1^FS"});

    page.SetShowBorder(false);
    EXPECT_TRUE(job.Write(page, 2).isEmpty());
    EXPECT_EQ(job.Write(page, 1), QStringList{header});

    // The outline of the next label writes nothing.
    TGraphLabel* next = dynamic_cast<TGraphLabel*>(doc.FindObjectByName(QString::fromUtf8("Nächste Etikette")));
    ASSERT_NE(next, nullptr);
    next->SetShowBorder(true);
    // The border flag is set on this object as well, so the empty result comes from its being the
    // outline of the next label and not from a missing border.
    EXPECT_TRUE(job.Write(*next, 1).isEmpty());
    EXPECT_FALSE(next->OffersPropertiesDialog());
    EXPECT_TRUE(page.OffersPropertiesDialog());
    EXPECT_FALSE(page.ShowPropertiesDialog());  // the dialog reports cancel
}

// Confirming the dialog has to trigger exactly one recalculation, while cancelling or closing it
// without an answer must leave the document untouched.
TEST_F(GraphLabelTest, PropertiesDialogAdaptsTheLabelToItsPrinterOnlyOnOk)
{
    for (const int answer : {int(mrOk), int(mrCancel), int(mrNone)}) {
        SCOPED_TRACE(answer);
        tvtest::TTestLabelContext label;
        // Declared after the label it points to, so it is destroyed first and its pointer stays
        // valid for its whole life.
        TPageDialogStandIn dialog(answer, &label);
        const bool confirmed = label.GetGraphLabel()->ShowPropertiesDialog();
        EXPECT_EQ(confirmed, answer == mrOk);
        EXPECT_EQ(dialog.pages, std::vector<int>{-1});
        // The standard printer may have changed: -1 asks for its resolution.
        EXPECT_EQ(label.GetDocumentCalls(),
                  answer == mrOk ? QStringList{QStringLiteral("RecalcForDpi -1")} : QStringList());
    }
}

// ZPL gives the corner rounding in steps of 0 to 8, where 8 means half the shorter side. Here that
// half is 20 mm: a radius of 10 gives 8 x 10 / 20 = 4, and 25 would give 10 but stops at 8. A
// small radius still gets a round corner: 0.5 works out at 0.2 and becomes 1, and only 0 gives 0.
TEST_F(GraphLabelTest, BorderRounding)
{
    const struct {
        double radius;
        int rounding;
    } cases[] = {{0, 0}, {0.5, 1}, {2, 1}, {10, 4}, {25, 8}};
    TGraphLabel& page = Page();
    page.SetShowBorder(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        page.SetBorderRadiusMm(c.radius);
        Job job(&doc, 203, 1, false);
        // Column 2 is used because it yields the border alone, without the header line, so the
        // single result can be compared by its ending.
        const QStringList lines = job.Write(page, 2);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",B,%1^FS").arg(c.rounding))) << lines[0].toStdString();
    }
}

// Pins the attribute names, their order and the text form of the values, then loads the saved
// bytes again. The spelling "darknes" is part of the file format: renaming it would leave existing
// files unread.
TEST_F(GraphLabelTest, LabelElementInItsOrder)
{
    TGraphLabel& page = Page();
    page.SetLabelTop(-1.5);
    page.SetDarkness(28);
    page.SetFolie(QStringLiteral("PE\\weiss"));
    page.SetLabelSpecInfo1(true);
    page.SetLabelSpecInfo1Data(QStringLiteral("Material"));
    page.SetLabelSpecInfo2(false);
    page.SetLabelSpecInfo2Data(QStringLiteral("not written"));
    // A control character and a backslash in one name, to cover both kinds of escaping: they are
    // written as a backslash followed by two hex digits, \01 and \5c.
    page.SetNumLabelsField(QStringLiteral("Anz\\ahl\x01"));
    IXMLDocument xml = NewXMLDocument(QStringLiteral("1.0"));
    page.SaveToXml(xml);
    const pugi::xml_node label = xml->DocumentElement()->Node().child("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(AttributeNames(label),
              (QStringList{"width",          "height",         "left",           "space",          "labeltop",
                           "labelunit",      "defaultdpi",     "printtype",      "printmode",      "labelmaterial",
                           "darknes",        "printspeed",     "slewspeed",      "backfeedspeed",  "multilabels",
                           "emptylabels",    "numcopies",      "xoffset",        "orientation",    "horizmirror",
                           "cutterpause",    "cuttercount",    "showborder",     "borderwidthmm",  "borderradiusmm",
                           "showtextborder", "folie",          "laminat",        "farbband",       "stanze",
                           "bemerkung",      "standarddrucker", "labelspecinfo1", "labelspecinfo1data",
                           "labelspecinfo2", "labelspecinfo2data", "labelspecinfo3", "labelspecinfo3data",
                           "labelspecinfo4", "labelspecinfo4data", "labelspecinfo5", "labelspecinfo5data",
                           "numlabels_field", "copylabels_field", "blanklabels_field"}));
    // The file holds the label top 1 mm lower than the object does: -1.5 is written as -2.500.
    // Loading has to add the same 1 mm, which the check after rereading confirms.
    EXPECT_STREQ(label.attribute("labeltop").value(), "-2.500");
    EXPECT_STREQ(label.attribute("darknes").value(), "28");
    EXPECT_STREQ(label.attribute("showtextborder").value(), "TRUE");
    EXPECT_STREQ(label.attribute("folie").value(), "PE\\5cweiss");
    EXPECT_STREQ(label.attribute("labelspecinfo1data").value(), "Material");
    EXPECT_STREQ(label.attribute("labelspecinfo2").value(), "FALSE");
    // The flag decides whether the caption is written. With the flag off the attribute is still
    // there, so the order holds, but its text is empty and the caption is lost on loading.
    EXPECT_STREQ(label.attribute("labelspecinfo2data").value(), "");
    EXPECT_STREQ(label.attribute("numlabels_field").value(), "Anz\\5cahl\\01");
    EXPECT_STREQ(label.attribute("copylabels_field").value(), "");

    // Back through the file's bytes.
    QByteArray bytes;
    ASSERT_TRUE(SaveLabelFile(xml, bytes));
    IXMLDocument reread = LoadLabelFile(bytes);
    // The caller owns the page that CreateFromXml returns, hence the unique_ptr.
    std::unique_ptr<TGraphLabel> loaded(
        TGraphLabel::CreateFromXml(reread->NodeFor(reread->DocumentElement()->Node().child("label")), &doc));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetType(), TGraphAtomType::eActLabel);
    EXPECT_EQ(loaded->GetLabelTop(), -1.5);
    EXPECT_EQ(loaded->GetDarkness(), 28);
    EXPECT_EQ(loaded->GetWidth(), 60.0);
    EXPECT_EQ(loaded->GetSlewSpeed(), 4);
    EXPECT_EQ(loaded->GetDefaultDpi(), 300);
    EXPECT_EQ(loaded->GetFolie(), QStringLiteral("PE\\weiss"));
    EXPECT_TRUE(loaded->HasLabelSpecInfo1());
    EXPECT_EQ(loaded->GetLabelSpecInfo1Data(), QStringLiteral("Material"));
    EXPECT_FALSE(loaded->HasLabelSpecInfo2());
    EXPECT_TRUE(loaded->GetLabelSpecInfo2Data().isEmpty());
    EXPECT_EQ(loaded->GetNumLabelsField(), QStringLiteral("Anz\\ahl\x01"));
    EXPECT_TRUE(loaded->GetShowTextBorder());
}

// Reading is lenient: missing or malformed attributes give a value and not an error. Only a
// missing element gives no page at all.
TEST_F(GraphLabelTest, LabelElementReading)
{
    // Wraps the given attributes in a minimal document and returns the page read from it.
    auto read = [this](const QString& attributes) {
        IXMLDocument in = LoadLabelXmlText(QStringLiteral("<labeldata><label %1/></labeldata>").arg(attributes));
        // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and so
        // cannot stand in a lambda that returns a pointer.
        EXPECT_TRUE(in);
        return std::unique_ptr<TGraphLabel>(
            TGraphLabel::CreateFromXml(in->NodeFor(in->DocumentElement()->Node().child("label")), &doc));
    };
    // No attributes: zeros, not the defaults; only the text frames stay on.
    auto empty = read(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetWidth(), 0.0);
    EXPECT_EQ(empty->GetHeight(), 0.0);
    EXPECT_EQ(empty->GetDefaultDpi(), 0);
    EXPECT_EQ(empty->GetMultiLabels(), 0);
    EXPECT_EQ(empty->GetNumCopies(), 0);
    EXPECT_EQ(empty->GetSlewSpeed(), 0);
    EXPECT_EQ(empty->GetBorderRadiusMm(), 0.0);
    EXPECT_FALSE(empty->GetShowBorder() || empty->GetHorizMirror() || empty->GetCutterPause());
    EXPECT_TRUE(empty->GetShowTextBorder());
    EXPECT_TRUE(empty->GetStandardDrucker().isEmpty());

    // "darkness" is not "darknes"; a byte keeps its low 8 bits; a caption without its
    // flag is dropped; values that are no numbers convert as they do.
    auto odd = read(QStringLiteral("darkness=\"25\" printspeed=\"258\" labelspecinfo3data=\"X\" "
                                   "showtextborder=\"false\" width=\"12,5\" numcopies=\"abc\""));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetDarkness(), 0);
    // 258 is 256 + 2, so 2 is left in the low byte.
    EXPECT_EQ(odd->GetPrintSpeed(), 2);
    EXPECT_TRUE(odd->GetLabelSpecInfo3Data().isEmpty());
    EXPECT_FALSE(odd->GetShowTextBorder());
    // A decimal comma is accepted like a point, so 12,5 reads as 12.5 and does not stop at 12.
    EXPECT_EQ(odd->GetWidth(), 12.5);
    EXPECT_EQ(odd->GetNumCopies(), 0);

    EXPECT_EQ(TGraphLabel::CreateFromXml(IXMLNode(), &doc), nullptr);
}

// The kind is the position of the matching field: 1 for the number of labels, 2 for the copies, 3
// for the blank labels, and 0 for no match. Renaming goes through the fields independently, so a
// name used twice is changed in both places.
TEST_F(GraphLabelTest, FieldReferencesAndPrintModes)
{
    TGraphLabel& page = Page();
    page.SetNumLabelsField(QStringLiteral("Count"));
    page.SetCopyLabelsField(QStringLiteral("Copies"));
    page.SetBlankLabelsField(QStringLiteral("Count"));
    EXPECT_EQ(page.GetFieldReferenceKind(QStringLiteral("Count")), 1);  // the first in order
    EXPECT_EQ(page.GetFieldReferenceKind(QStringLiteral("Copies")), 2);
    EXPECT_EQ(page.GetFieldReferenceKind(QStringLiteral("copies")), 0);  // case counts
    page.RenameFieldReference(QStringLiteral("Count"), QStringLiteral("Menge"));
    EXPECT_EQ(page.GetNumLabelsField(), QStringLiteral("Menge"));
    EXPECT_EQ(page.GetBlankLabelsField(), QStringLiteral("Menge"));
    EXPECT_EQ(page.GetCopyLabelsField(), QStringLiteral("Copies"));
    EXPECT_EQ(page.GetFieldReferenceKind(QStringLiteral("Menge")), 1);
    page.SetNumLabelsField(QString());
    // With the first field emptied, the search goes on to the third, which still holds the new
    // name.
    EXPECT_EQ(page.GetFieldReferenceKind(QStringLiteral("Menge")), 3);

    LanguageGuard english(TTranslator::English);
    EXPECT_EQ(GetPrintModeText(0), QStringLiteral("rewind"));
    EXPECT_EQ(GetPrintModeText(2), QStringLiteral("tear off"));
    EXPECT_EQ(GetPrintModeText(4), QStringLiteral("applicator"));
    // An index past the last mode gives an empty text and not a neighbouring entry.
    EXPECT_TRUE(GetPrintModeText(5).isEmpty());
    LanguageGuard russian(TTranslator::Russian);
    // The print modes' Russian names are those of the print-mode lists.
    EXPECT_EQ(GetPrintModeText(3), QString::fromUtf8("Резак"));
    EXPECT_EQ(GetPrintModeText(2), QString::fromUtf8("Отрыв"));
}

// One millimetre is 10 pixels at zoom 1, so the 10 mm margin puts the left edge at x = 100. The 10
// pixels above the page are a fixed distance and do not shrink: at zoom 0.5 the left edge moves to
// 50, but the top stays at 10.
TEST_F(GraphLabelTest, PageDrawing)
{
    // Zoom 1: the page (100, 10)-(700, 410) and its shadow; zoom 0.5 half of it.
    const struct {
        double zoom;
        int x1, y1, x2, y2;
    } cases[] = {{1.0, 100, 10, 700, 410}, {0.5, 50, 10, 350, 210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        TBitmap bitmap(760, 500);
        TRect dirty;
        Page().Draw(&bitmap, dirty, 0, 0, c.zoom, 2);
        // The dirty area has to include the shadow, which reaches 7 pixels past the right edge and
        // 5 past the bottom; a smaller area would leave parts of it on screen after a repaint.
        EXPECT_EQ(dirty, TRect(c.x1, c.y1, c.x2 + 7, c.y2 + 5));
        EXPECT_EQ(bitmap.GetPixel(c.x1, c.y1), clBlack);
        EXPECT_EQ(bitmap.GetPixel(c.x2, c.y2), clBlack);  // the frame includes its right and bottom edge
        EXPECT_EQ(bitmap.GetPixel(c.x1 + 1, c.y1 + 1), clWhite);
        EXPECT_EQ(bitmap.GetPixel(c.x2 + 1, c.y1 + 4), RGB(128, 128, 128));
        // The shadow is set off from the page: it starts 4 pixels below the top edge and 6 pixels
        // to the right of the left edge, whatever the zoom.
        EXPECT_EQ(bitmap.GetPixel(c.x2 + 1, c.y1 + 3), clWhite);
        EXPECT_EQ(bitmap.GetPixel(c.x1 + 6, c.y2 + 4), RGB(128, 128, 128));
        EXPECT_EQ(bitmap.GetPixel(c.x1 + 5, c.y2 + 4), clWhite);
        // Two full rows and two sides without their corners. At zoom 1 that is 2 x 601 + 2 x 399 =
        // 2000 pixels, so a stray black pixel anywhere in the bitmap fails the test.
        EXPECT_EQ(CountColor(bitmap, clBlack), 2 * (c.x2 - c.x1 + 1) + 2 * (c.y2 - c.y1 - 1));
    }

    // With a scroll offset the page moves; the border lies inside the page.
    TBitmap bitmap(760, 500);
    TRect dirty;
    Page().SetShowBorder(true);  // 0.5 mm: 5 pixels, radius 2 mm
    Page().Draw(&bitmap, dirty, 30, 5, 1.0, 2);
    // This corner pixel belongs to the page's own square frame, which stays black although the
    // border inside it is rounded.
    EXPECT_EQ(bitmap.GetPixel(70, 5), clBlack);
    EXPECT_EQ(bitmap.GetPixel(370, 5), clBlack);
    EXPECT_EQ(bitmap.GetPixel(370, 9), clBlack);
    EXPECT_EQ(bitmap.GetPixel(370, 10), clWhite);
    EXPECT_EQ(bitmap.GetPixel(74, 200), clBlack);
    EXPECT_EQ(bitmap.GetPixel(75, 200), clWhite);
    EXPECT_EQ(bitmap.GetPixel(71, 6), clWhite);  // the rounded corner
}

// The grid settings are looked up on each drawing, so the same label can be drawn again after a
// change without being rebuilt.
TEST_F(GraphLabelTest, GridFromTheSettings)
{
    tvtest::TTestServices form;
    TZwEinstellungen* settings = form.GetEinstellungen();
    settings->SetRasterSichtbar(true);
    settings->SetRasterFarbe(clRed);
    settings->SetRasterX(10.0);
    settings->SetRasterY(10.0);
    tvtest::TTestLabelContext label;  // 60 x 40 mm at x 100..700, y 10..410 (zoom 1)
    // The pixel positions below depend on this size, so it is set here explicitly, after the
    // services exist.
    label.SetLabelWidth(60);
    label.SetLabelHeight(40);
    label.SetLabelLeft(10);

    // Dots at every 10 mm inside the page: 5 x 3 red, the others on the page frame.
    settings->SetRasterDarstellung(0);
    TBitmap dots(760, 500);
    TRect dirty;
    label.GetGraphLabel()->Draw(&dots, dirty, 0, 0, 1.0, 2);
    // Between the edges there is room for x = 10 to 50 mm and y = 10 to 30 mm, which makes 5 x 3
    // dots. Grid points that fall on the black frame do not turn red.
    EXPECT_EQ(CountColor(dots, clRed), 15);
    EXPECT_EQ(dots.GetPixel(200, 110), clRed);

    settings->SetRasterDarstellung(1);
    TBitmap crosses(760, 500);
    label.GetGraphLabel()->Draw(&crosses, dirty, 0, 0, 1.0, 2);
    // A cross reaches 2 pixels from its centre at (200, 110) in both directions.
    EXPECT_EQ(crosses.GetPixel(198, 110), clRed);
    EXPECT_EQ(crosses.GetPixel(202, 110), clRed);
    EXPECT_EQ(crosses.GetPixel(203, 110), clWhite);
    EXPECT_EQ(crosses.GetPixel(200, 108), clRed);

    // Lines, only across: the spacing is added up step by step, so the second line of
    // 0.7 mm from the margin of 10 mm lies at 11.399999... mm, pixel 113.
    settings->SetRasterDarstellung(2);
    settings->SetRasterX(0.7);
    // A spacing of 0 switches its direction off. It needs that special treatment, since a position
    // that grows by 0 would not reach the page's edge.
    settings->SetRasterY(0.0);
    TBitmap lines(760, 500);
    label.GetGraphLabel()->Draw(&lines, dirty, 0, 0, 1.0, 2);
    EXPECT_EQ(lines.GetPixel(107, 200), clRed);
    EXPECT_EQ(lines.GetPixel(113, 200), clRed);
    EXPECT_EQ(lines.GetPixel(114, 200), clWhite);

    // The mask mode leaves black black; an invisible grid draws nothing.
    settings->SetRasterSichtbar(false);
    TBitmap none(760, 500);
    label.GetGraphLabel()->Draw(&none, dirty, 0, 0, 1.0, 2);
    EXPECT_EQ(CountColor(none, clRed), 0);
}

// The outline takes its geometry from the current page when it is drawn, so a gap changed after
// the document was set up still moves it.
TEST_F(GraphLabelTest, NextLabelOutline)
{
    TGraphLabel* next = dynamic_cast<TGraphLabel*>(doc.FindObjectByName(QString::fromUtf8("Nächste Etikette")));
    ASSERT_NE(next, nullptr);
    // Its values are the current page's: top edge at 40 + 20 mm.
    Page().SetSpace(15);
    TBitmap bitmap(760, 700);
    TRect dirty;
    next->Draw(&bitmap, dirty, 0, 0, 1.0, 2);
    // The top edge is 10 + (40 + 15) x 10 = 560, using the gap set above. The outline is just a
    // strip 40 pixels high with a top and two sides, although a whole label would take 400.
    EXPECT_EQ(dirty, TRect(100, 560, 710, 600));
    EXPECT_EQ(bitmap.GetPixel(100, 560), clBlack);
    EXPECT_EQ(bitmap.GetPixel(400, 560), clBlack);
    EXPECT_EQ(bitmap.GetPixel(100, 575), clBlack);
    EXPECT_EQ(bitmap.GetPixel(700, 575), clBlack);
    EXPECT_EQ(bitmap.GetPixel(400, 575), clWhite);
    EXPECT_EQ(bitmap.GetPixel(703, 570), RGB(128, 128, 128));
}

// Uses values from different groups: a flag with its caption, a number and a text. A field
// forgotten when copying would come back as its default.
TEST_F(GraphLabelTest, CopiesCarryEveryValue)
{
    TGraphLabel& page = Page();
    page.SetLabelSpecInfo4(true);
    page.SetLabelSpecInfo4Data(QStringLiteral("Kern"));
    page.SetCutterCount(12);
    page.SetStandardDrucker(QStringLiteral("ZM400"));
    TGraphObjPtrVectType target;
    std::unique_ptr<TGraphAtom> copy(page.Clone(target, nullptr));
    auto* p = dynamic_cast<TGraphLabel*>(copy.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), TGraphAtomType::eActLabel);
    EXPECT_TRUE(p->HasLabelSpecInfo4());
    EXPECT_EQ(p->GetLabelSpecInfo4Data(), QStringLiteral("Kern"));
    EXPECT_EQ(p->GetCutterCount(), 12);
    EXPECT_EQ(p->GetStandardDrucker(), QStringLiteral("ZM400"));
    // The second argument of Clone is null here, and the copy still belongs to the source's
    // document.
    EXPECT_EQ(p->GetEtikette(), &doc);
}
