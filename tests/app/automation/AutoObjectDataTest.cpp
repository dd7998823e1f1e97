// The object-data bodies on a label holding one object of every kind: the label, index
// and kind checks of all 20 methods, what they read, what they refuse (with the label
// file unchanged) and what they apply.

#include "app/automation/AutoObjectData.h"

#include "AutomationFixture.h"
#include "app/automation/AutoInterface.h"
#include "barcode/GraphBarcode.h"
#include "document/Etikette.h"
#include "gui/document/MDIChild.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "model/ZebraFonts.h"

#include <QFile>
#include <QImage>

#include <functional>
#include <limits>
#include <map>

namespace {

using tvtest::AutomationFixture;

// Gives the font rule a fixed world, so the tests do not depend on the fonts of the machine: one
// font is installed, and Arial, in any case, has a configured replacement. For any other name the
// replacement is empty, which means there is none.
class TStandInFonts : public TScreenFonts {
public:
    QStringList Fonts() const override { return {QStringLiteral("DejaVu Sans")}; }
    QString Substitute(const QString& name) const override
    {
        return name.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Liberation Sans")
                                                                               : QString();
    }
};

// The values are the objects' indexes on the label, in the order in which SetUp adds them after
// the text that box.tv already holds. kCount is therefore both the number of objects and the first
// invalid index. A new kind needs its entry here and its call in SetUp at the same place.
enum TIndex { kFixed = 0, kCounter, kDatabase, kFormula, kBarcode, kImage, kCircle, kLine, kBox, kCount };

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Opens box.tv and adds objects until there is one for each entry of TIndex. The tests change this
// label through the bodies and look at the objects directly, or compare what the label file would
// contain.
class AutoObjectDataTest : public AutomationFixture {
protected:
    void SetUp() override
    {
        AutomationFixture::SetUp();
        // The program keeps only a pointer to this member, so it must be taken back in TearDown
        // before the fixture is destroyed.
        SetScreenFonts(&m_fonts);
        int result = 99;
        TAutoInterface(Form()).FileOpen(QStringLiteral("box.tv"), 0, 0, result);
        ASSERT_EQ(result, 0);
        TEtikette& label = Label();
        TGraphText* counter = label.AddTextObject();
        // This font is not among the installed ones. The tests need such an object to show that a
        // text may keep its own font even when it is missing.
        counter->SetFontName(QStringLiteral("Uninstalled Sans"));
        counter->SetDataFieldTyp(dftSerienummer);
        counter->SetData(QStringLiteral("0042"));
        counter->SetMask(QStringLiteral("N-####"));
        counter->SetSerialNumberInc(2);
        TGraphText* database = label.AddTextObject();
        database->SetDataFieldTyp(dftDatenbank);
        database->SetField(QStringLiteral("column"));
        // Calls the TDataField version by name to set the stored text alone. The object still has
        // no current database value, and the reading test relies on that difference.
        database->TDataField::SetData(QStringLiteral("stored"));
        TGraphText* formula = label.AddTextObject();
        formula->SetDataFieldTyp(dftFormel);
        // The data text and the parsed formula are set separately, so both start out with the same
        // formula.
        formula->SetData(QStringLiteral("\"old\""));
        formula->TakeFormula(QStringLiteral("\"old\""));
        TGraphBarcode* barcode = label.AddBarcodeObject();
        // Internal code 6 is 4 on the interface, which is the number the reading test expects.
        barcode->SetBarcodeType(6);  // Code 128
        barcode->SetPrintRatio(2.0);
        barcode->SetModuleWidth(2);
        barcode->SetData(QStringLiteral("12345"));
        // A real picture of 8 by 6 pixels is written to disk first, so the image object has
        // something to load and to rotate.
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::black);
        ASSERT_TRUE(picture.save(Path(QStringLiteral("small.png"))));
        label.AddImageObject()->SetFileName(Path(QStringLiteral("small.png")), true);
        label.AddCircleObject();
        label.AddLineObject();
        label.AddBoxObject();
        // Ties the enumeration to the label: if an object is added without its entry, or the other
        // way round, the setup fails here and not in some later test.
        ASSERT_EQ(label.GetObjectCount(), kCount);
    }
    void TearDown() override
    {
        // Removes the pointer to m_fonts first, since the member does not outlive the fixture.
        SetScreenFonts(nullptr);
        AutomationFixture::TearDown();
    }

    TEtikette& Label() { return Form().GetActiveLabelWindow()->GetEtikette(); }
    // Returns the object as its real class. The cast is to a reference, so an index of the wrong
    // kind throws and cannot go on with a null pointer.
    template <typename T>
    T& Object(int index)
    {
        return dynamic_cast<T&>(*Label().GetObject(index));
    }
    // The label file as it would be saved now.
    QByteArray Saved()
    {
        // Writes to a file of its own, so taking a snapshot does not overwrite box.tv.
        const QString path = Path(QStringLiteral("snapshot.tv"));
        EXPECT_TRUE(Label().SaveToFile(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Reads all text values and checks the code on the way, so the callers can look at the values
    // alone.
    TAutoTextData ReadText(int index)
    {
        TAutoTextData values;
        int result = 99;
        Body().GetExtObjDataText(index, values, result);
        EXPECT_EQ(result, 0);
        return values;
    }
    TAutoObjectData Body() { return TAutoObjectData(Form()); }

    TStandInFonts m_fonts;
};

// Every method as (kind it takes, call): the checks of label, index and kind come first.
using TCall = std::function<int(TAutoObjectData&, int)>;
// One row of the method table. The signatures differ, so each call is wrapped to take just the
// body and an index and to return the result code.
struct TMethod {
    const char* name;
    int kind;  // the fixture index of an object of its kind
    TCall call;
};

// The arguments in each row are valid for an object of the right kind. The same row can therefore
// show the refusals, where only the index is wrong, and the success, where nothing is.
std::vector<TMethod> AllMethods()
{
    const QString s = QStringLiteral("x");
    return {
        {"GetExtObjDataText", kFixed, [](TAutoObjectData& b, int i) { TAutoTextData v; int r = 99; b.GetExtObjDataText(i, v, r); return r; }},
        {"SetExtObjDataText", kFixed, [](TAutoObjectData& b, int i) { int r = 99; b.SetExtObjDataText(i, TAutoTextData{QStringLiteral("x")}, r); return r; }},
        {"GetExtObjDataBarcode", kBarcode, [](TAutoObjectData& b, int i) { TAutoBarcodeData v; int r = 99; b.GetExtObjDataBarcode(i, v, r); return r; }},
        {"SetExtObjDataBarcode", kBarcode, [](TAutoObjectData& b, int i) { int r = 99; b.SetExtObjDataBarcode(i, TAutoBarcodeData{QStringLiteral("1"), 4, 2.0, 2, 0}, r); return r; }},
        {"GetExtObjDataImage", kImage, [](TAutoObjectData& b, int i) { TAutoImageData v; int r = 99; b.GetExtObjDataImage(i, v, r); return r; }},
        {"SetExtObjDataImage", kImage, [](TAutoObjectData& b, int i) { int r = 99; b.SetExtObjDataImage(i, TAutoImageData{QString(), 1}, r); return r; }},
        {"GetExtObjDataEllipsis", kCircle, [](TAutoObjectData& b, int i) { TAutoEllipseData v; int r = 99; b.GetExtObjDataEllipsis(i, v, r); return r; }},
        {"SetExtObjDataEllipsis", kCircle, [](TAutoObjectData& b, int i) { int r = 99; b.SetExtObjDataEllipsis(i, TAutoEllipseData{1, 0.5}, r); return r; }},
        {"GetExtObjDataLine", kLine, [](TAutoObjectData& b, int i) { TAutoLineData v; int r = 99; b.GetExtObjDataLine(i, v, r); return r; }},
        {"SetExtObjDataLine", kLine, [](TAutoObjectData& b, int i) { int r = 99; b.SetExtObjDataLine(i, TAutoLineData{0.5}, r); return r; }},
        {"GetExtObjDataBox", kBox, [](TAutoObjectData& b, int i) { TAutoBoxData v; int r = 99; b.GetExtObjDataBox(i, v, r); return r; }},
        {"SetExtObjDataBox", kBox, [](TAutoObjectData& b, int i) { int r = 99; b.SetExtObjDataBox(i, TAutoBoxData{1}, r); return r; }},
        {"GetTextData", kFixed, [](TAutoObjectData& b, int i) { QString d; int r = 99; b.GetTextData(i, d, r); return r; }},
        {"SetTextData", kFixed, [](TAutoObjectData& b, int i) { int r = 99; b.SetTextData(i, QStringLiteral("x"), r); return r; }},
        {"GetTextFont", kFixed, [](TAutoObjectData& b, int i) { int t; QString n; short bo, it; int r = 99; b.GetTextFont(i, t, n, bo, it, r); return r; }},
        {"SetTextFont", kFixed, [](TAutoObjectData& b, int i) { int r = 99; b.SetTextFont(i, 1, QString(), 1, 1, r); return r; }},
        {"GetTextLayout", kFixed, [](TAutoObjectData& b, int i) { double h, w; int o, a, l; int r = 99; b.GetTextLayout(i, h, w, o, a, l, r); return r; }},
        {"SetTextLayout", kFixed, [](TAutoObjectData& b, int i) { int r = 99; b.SetTextLayout(i, 4, -1, 1, 1, 120, r); return r; }},
        {"GetBarcodeData", kBarcode, [](TAutoObjectData& b, int i) { QString d; int r = 99; b.GetBarcodeData(i, d, r); return r; }},
        {"SetBarcodeData", kBarcode, [](TAutoObjectData& b, int i) { int r = 99; b.SetBarcodeData(i, QStringLiteral("9"), r); return r; }},
    };
}

TEST_F(AutoObjectDataTest, LabelIndexAndKindAreCheckedInOrder)
{
    TAutoObjectData body = Body();
    // Taken before the first call, so a single comparison after the loop covers all the refused
    // calls.
    const QByteArray before = Saved();
    for (const TMethod& m : AllMethods()) {
        EXPECT_EQ(m.call(body, -1), -7) << m.name << " index -1";
        // kCount is the first index past the end, so this catches a check that is off by one.
        EXPECT_EQ(m.call(body, kCount), -7) << m.name << " index = count";
        // Text kinds are one kind: every non-text object is "another kind" for a text method.
        for (int other : {kFixed, kBarcode, kImage, kCircle, kLine, kBox}) {
            // The method's own kind would succeed and change the label. Counter, database column
            // and formula are left out of the list for the same reason: they are texts, and the
            // text methods accept them.
            if (other == m.kind)
                continue;
            EXPECT_EQ(m.call(body, other), -8) << m.name << " on object " << other;
        }
    }
    EXPECT_EQ(Label().GetObjectCount(), kCount);
    EXPECT_EQ(Saved(), before) << "no refused call changed an object";

    // Runs after the snapshot has been compared, because the setters now really change objects. It
    // also proves that the refusals above did not come from bad arguments.
    for (const TMethod& m : AllMethods())
        EXPECT_EQ(m.call(body, m.kind), 0) << m.name << " on its own kind";

    Form().CloseAllLabelWindows();
    // Closing and destroying are two steps. Both are done here, so no closed window is left when
    // the calls below look for a label.
    Form().DestroyClosedLabelWindows();
    // The body made at the start is used again, so it has to look up the active label at each
    // call. With none open, every method answers -5, whatever kind it takes.
    for (const TMethod& m : AllMethods())
        EXPECT_EQ(m.call(body, 0), -5) << m.name << " without a label";
}

TEST_F(AutoObjectDataTest, ReadingDataFontAndCounter)
{
    // Compares the values set in SetUp with what the interface shows: a serial number is field
    // type 3, and a screen font is type 17 with its own name.
    const TAutoTextData counter = ReadText(kCounter);
    EXPECT_EQ(counter.Data, QStringLiteral("0042")) << "a counter reads its start value";
    EXPECT_EQ(counter.FieldType, 3);
    EXPECT_EQ(counter.SnMask, QStringLiteral("N-####"));
    EXPECT_EQ(counter.SnIncrement, 2);
    EXPECT_EQ(counter.FontType, 17);
    EXPECT_EQ(counter.FontName, QStringLiteral("Uninstalled Sans"));

    const TAutoTextData fixed = ReadText(kFixed);
    // The text from box.tv has a printer font. Type 0 says which one, and the name holds only the
    // pointer to that property.
    EXPECT_EQ(fixed.Data, QStringLiteral("ABC"));
    EXPECT_EQ(fixed.FontType, 0);
    EXPECT_EQ(fixed.FontName, QStringLiteral("ZEBRA-Font: see property FontType"));

    // Without a value from a table, the column name in square brackets is shown, here [column].
    EXPECT_EQ(ReadText(kDatabase).Data, QStringLiteral("[column]")) << "no current value";
    // Once there is a current value, it takes the place of the bracketed name.
    Object<TGraphText>(kDatabase).SetDatabaseValue(QStringLiteral("from the table"));
    EXPECT_EQ(ReadText(kDatabase).Data, QStringLiteral("from the table"));

    TAutoObjectData body = Body();
    QString data;
    int result = 99;
    // The two reading methods differ for a database column: GetExtObjDataText has just given the
    // current value, while this one gives the text stored in the object.
    body.GetTextData(kDatabase, data, result);
    EXPECT_EQ(data, QStringLiteral("stored")) << "GetTextData reads the stored data text";
    body.GetTextData(kCounter, data, result);
    EXPECT_EQ(data, Object<TGraphText>(kCounter).GetData());

    TAutoBarcodeData barcode;
    body.GetExtObjDataBarcode(kBarcode, barcode, result);
    EXPECT_EQ(result, 0);
    // Internal 6 less 2 gives 4, following the shift the converters apply.
    EXPECT_EQ(barcode.BarcodeType, 4) << "Code 128";
    EXPECT_EQ(barcode.Data, QStringLiteral("12345"));
    EXPECT_EQ(barcode.ModuleWidth, 2);
}

// Each refused call answers its code and leaves the label file byte for byte as it was.
TEST_F(AutoObjectDataTest, RefusalsChangeNothing)
{
    TAutoObjectData body = Body();
    // Data and height are changed along with the font. If the method applied them before it had
    // tested the font, the label file would differ and the case would fail.
    const auto withFont = [](std::int32_t type, const QString& name) {
        TAutoTextData v{QStringLiteral("changed")};
        v.FontType = type;
        v.FontName = name;
        v.CharHeightMm = 7;
        return v;
    };
    struct TCase {
        const char* why;
        int expected;
        std::function<int()> call;
    };
    const auto setText = [&](int index, TAutoTextData v) {
        int r = 99;
        body.SetExtObjDataText(index, v, r);
        return r;
    };
    // Data, type and direction differ from those of the object and are valid. Only ratio or module
    // width is wrong, so a partly applied call would show in the snapshot.
    const auto setBarcode = [&](double ratio, int moduleWidth) {
        int r = 99;
        body.SetExtObjDataBarcode(kBarcode, TAutoBarcodeData{QStringLiteral("999"), 10, ratio, moduleWidth, 1}, r);
        return r;
    };
    // Changing a text to or from a database column has its own code, -9, and this value and the
    // next cover both directions.
    TAutoTextData toDatabase{QStringLiteral("changed")};
    toDatabase.FieldType = 4;
    TAutoTextData fromDatabase{QStringLiteral("changed")};
    fromDatabase.FieldType = 0;
    TAutoTextData nanHeight{QStringLiteral("changed")};
    // A comparison with NaN is false, so a test for "too small" or "too large" alone would let it
    // through. It needs a check of its own.
    nanHeight.CharHeightMm = kNaN;
    // Apart from the two -9 cases, each of these answers -10 for a value. The limits depend on the
    // value: a character height ends at 989 mm, a box line at 999 mm, a ratio has to lie from 2.0
    // to 3.0, and module widths of 0 and 9 are both outside.
    const TCase cases[] = {
        {"fixed text to a database column", -9, [&] { return setText(kFixed, toDatabase); }},
        {"database column to a fixed text", -9, [&] { return setText(kDatabase, fromDatabase); }},
        {"a screen font nobody has", -10, [&] { return setText(kFixed, withFont(17, QStringLiteral("Nowhere Sans"))); }},
        {"the font test also in SetTextFont", -10, [&] { int r = 99; body.SetTextFont(kFixed, 17, QStringLiteral("Nowhere Sans"), 1, 1, r); return r; }},
        {"a ratio above 3.0", -10, [&] { return setBarcode(3.5, 2); }},
        {"a ratio below 2.0", -10, [&] { return setBarcode(1.9, 2); }},
        {"a NaN ratio would pass the range test", -10, [&] { return setBarcode(kNaN, 2); }},
        {"a module width of 9", -10, [&] { return setBarcode(2.0, 9); }},
        {"a module width of 0", -10, [&] { return setBarcode(2.0, 0); }},
        {"a NaN character height", -10, [&] { return setText(kFixed, nanHeight); }},
        {"a NaN layout width", -10, [&] { int r = 99; body.SetTextLayout(kFixed, 5, kNaN, 1, 1, 1, r); return r; }},
        {"a NaN rotation", -10, [&] { int r = 99; body.SetExtObjDataImage(kImage, TAutoImageData{QString(), 1, kNaN}, r); return r; }},
        {"a NaN line end", -10, [&] { int r = 99; body.SetExtObjDataLine(kLine, TAutoLineData{0.5, 1, 1, kNaN, 2}, r); return r; }},
        {"an infinite circle line", -10, [&] { int r = 99; body.SetExtObjDataEllipsis(kCircle, TAutoEllipseData{1, std::numeric_limits<double>::infinity()}, r); return r; }},
        {"a NaN corner radius", -10, [&] { int r = 99; body.SetExtObjDataBox(kBox, TAutoBoxData{1, 1, 1, kNaN}, r); return r; }},
        {"a negative character height", -10, [&] { int r = 99; body.SetTextLayout(kFixed, -5, 2, 1, 1, 1, r); return r; }},
        {"a character height past 989 mm", -10, [&] { int r = 99; body.SetTextLayout(kFixed, 1e300, -1, 1, 1, 1, r); return r; }},
        {"a negative character width", -10, [&] { TAutoTextData v{QStringLiteral("changed")}; v.CharWidthMm = -3; return setText(kFixed, v); }},
        {"a line end at 1e300 mm", -10, [&] { int r = 99; body.SetExtObjDataLine(kLine, TAutoLineData{0.5, 1, 1, 1e300, 2}, r); return r; }},
        {"a negative circle line", -10, [&] { int r = 99; body.SetExtObjDataEllipsis(kCircle, TAutoEllipseData{1, -2}, r); return r; }},
        {"a corner radius of 1e308 mm", -10, [&] { int r = 99; body.SetExtObjDataBox(kBox, TAutoBoxData{1, 1, 1, 1e308}, r); return r; }},
        {"a box line past 999 mm", -10, [&] { int r = 99; body.SetExtObjDataBox(kBox, TAutoBoxData{1, 1000, 1, 1}, r); return r; }},
        {"a text over 1 MiB", -10, [&] { int r = 99; body.SetTextData(kFixed, QString(1024 * 1024 + 1, QLatin1Char('x')), r); return r; }},
    };
    for (const TCase& c : cases) {
        // Taken anew for each case, so one case that changes the label does not make the later
        // ones fail as well.
        const QByteArray before = Saved();
        EXPECT_EQ(c.call(), c.expected) << c.why;
        EXPECT_EQ(Saved(), before) << c.why;
    }
    // The snapshot does see a change.
    const QByteArray before = Saved();
    int result = 99;
    body.SetTextData(kFixed, QStringLiteral("changed"), result);
    // If Saved() did not reflect the objects, the comparisons above would pass whatever happened;
    // this change has to show up.
    EXPECT_NE(Saved(), before);
}

TEST_F(AutoObjectDataTest, FontsTheTextMayTake)
{
    TAutoObjectData body = Body();
    // There are three ways for a screen font to be accepted: the object already has it, a
    // replacement is configured for it, or it is installed. The font in the refusal test, Nowhere
    // Sans, meets none of them.
    const struct {
        int index;
        const char* name;
        const char* why;
    } accepted[] = {
        {kCounter, "Uninstalled Sans", "the object's own font, installed or not"},
        {kFixed, "arial", "configured in place of a missing font, any case"},
        {kFixed, "dejavu sans", "installed, any case"},
    };
    for (const auto& c : accepted) {
        int result = 99;
        body.SetTextFont(c.index, 17, QString::fromLatin1(c.name), -1, -1, result);
        EXPECT_EQ(result, 0) << c.why;
        // The name is kept as it was given. It is neither replaced by the substitute font nor
        // changed to the spelling of the installed one.
        EXPECT_EQ(Object<TGraphText>(c.index).GetFontName(), QString::fromLatin1(c.name)) << c.why;
    }
    int result = 99;
    // Type 18 is a printer font, so the type alone decides and the name is not even tested. The
    // last two inputs set bold on and italic off.
    body.SetTextFont(kFixed, 18, QStringLiteral("ignored"), 1, 0, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Object<TGraphText>(kFixed).GetFontName(), ZebraFontTypeToName(zfCyrillicUN));
    EXPECT_TRUE(Object<TGraphText>(kFixed).GetBold());
    EXPECT_FALSE(Object<TGraphText>(kFixed).GetItalic());
}

TEST_F(AutoObjectDataTest, ApplyingTextValues)
{
    TGraphText& fixed = Object<TGraphText>(kFixed);
    TAutoObjectData body = Body();
    int result = 99;

    const double height = fixed.GetFontSize();
    body.SetTextLayout(kFixed, -0.5, -1, -1, -1, -1, result);
    EXPECT_EQ(fixed.GetFontSize(), height) << "any negative height leaves it";
    const double width = fixed.GetFontSizeX();
    // Orientation 3 is stored as 4 because the interface counts from zero, and alignment 2 is
    // stored as 1. The width is given as -1 and still changes, because it follows the new height.
    body.SetTextLayout(kFixed, height + 2, -1, 3, 2, 150, result);
    EXPECT_NE(fixed.GetFontSize(), height);
    EXPECT_NE(fixed.GetFontSizeX(), width) << "a new height sets the width too";
    EXPECT_EQ(fixed.GetOrientation(), 4);
    EXPECT_EQ(fixed.GetAlign(), 1) << "interface 2 is right";
    EXPECT_EQ(fixed.GetLineSpacing(), 150);

    TAutoTextData screen;
    screen.FontType = 17;
    screen.FontName = QStringLiteral("DejaVu Sans");
    // Gives the text a screen font before the height of 0 is tried.
    body.SetExtObjDataText(kFixed, screen, result);
    // Starts again from default values, so the next call passes the height and repeats nothing
    // from the font call.
    screen = TAutoTextData{};
    screen.CharHeightMm = 0;
    body.SetExtObjDataText(kFixed, screen, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fixed.GetFontSize(), 0) << "0 is a height";

    TGraphText& counter = Object<TGraphText>(kCounter);
    TAutoTextData values;
    // Zero would be a counter that never moves, so it means "no change" and the 2 from SetUp
    // stays.
    values.SnIncrement = 0;
    body.SetExtObjDataText(kCounter, values, result);
    EXPECT_EQ(counter.GetSerialNumberInc(), 2) << "increment 0 leaves it";
    // Elsewhere -1 often means "unchanged", but here it is a real step that counts down. A client
    // that wants to keep the increment has to pass 0.
    values.SnIncrement = -1;
    values.SnMask = QStringLiteral("X###");
    values.SnCharacterSet = 6;
    body.SetExtObjDataText(kCounter, values, result);
    EXPECT_EQ(counter.GetSerialNumberInc(), -1) << "-1 is a counting step here";
    EXPECT_EQ(counter.GetMask(), QStringLiteral("X###"));
    EXPECT_EQ(counter.GetCharacterSetTyp(), cstHexUpper);
    values = TAutoTextData{QStringLiteral("changed")};
    values.SnIncrement = 5;
    // The fixed text takes the new data but not the increment of 5, and the call as a whole is not
    // refused for it.
    body.SetExtObjDataText(kFixed, values, result);
    EXPECT_EQ(fixed.GetSerialNumberInc(), Object<TGraphText>(kFixed).GetSerialNumberInc());
    EXPECT_EQ(fixed.GetData(), QStringLiteral("changed"));
    EXPECT_NE(fixed.GetSerialNumberInc(), 5) << "counter settings only for a counter";

    values = TAutoTextData{QStringLiteral("new value")};
    // Any other field type than the column's own would be a change away from the database, so -1
    // is how a client sets the other values of such an object.
    values.FieldType = -1;
    values.LineSpacing = 80;
    body.SetExtObjDataText(kDatabase, values, result);
    EXPECT_EQ(result, 0) << "FieldType -1 keeps the database column";
    EXPECT_EQ(Object<TGraphText>(kDatabase).GetLineSpacing(), 80);
    EXPECT_EQ(Object<TGraphText>(kDatabase).GetDataFieldTyp(), dftDatenbank);

    // For a formula, storing the text is not enough. The parsed form has to be replaced too, or
    // the object would go on calculating with the old formula.
    body.SetTextData(kFormula, QStringLiteral("\"new\""), result);
    EXPECT_EQ(Object<TGraphText>(kFormula).ParseNode().GetFormula(), QStringLiteral("\"new\""))
        << "the next calculation evaluates the new formula";
}

TEST_F(AutoObjectDataTest, ApplyingBarcodeValues)
{
    TGraphBarcode& barcode = Object<TGraphBarcode>(kBarcode);
    TAutoObjectData body = Body();
    // The ratio is cut to one decimal, not rounded: 2.56 becomes 2.5. A value just below a step
    // still counts as that step, since 2.3 has no exact binary form and must not become 2.2. The
    // last two pairs fix how near is near enough: 2.99999 gives 3.0, but 2.99995 gives 2.9.
    const struct {
        double given;
        double stored;
    } ratios[] = {{2.56, 2.5}, {2.3, 2.3}, {2.99999, 3.0}, {2.99995, 2.9}, {2.0, 2.0}};
    for (const auto& c : ratios) {
        // Set back to a value that no case expects, so the stored ratio must come from the call
        // under test.
        barcode.SetPrintRatio(2.1);
        int result = 99;
        body.SetExtObjDataBarcode(kBarcode, TAutoBarcodeData{QStringLiteral("1"), 4, c.given, 2, 0}, result);
        EXPECT_EQ(result, 0) << c.given;
        EXPECT_DOUBLE_EQ(barcode.GetPrintRatio(), c.stored) << c.given;
    }

    // Both values are outside what the interface accepts, and a label may already contain them.
    // They are set directly, since the method would refuse them as new values.
    barcode.SetPrintRatio(3.5);
    barcode.SetModuleWidth(9);
    int result = 99;
    // A client that reads the object and writes it back must not be refused, so values equal to
    // the object's own are let through. Type 24 is stored as 2 and direction 1 as 2.
    body.SetExtObjDataBarcode(kBarcode, TAutoBarcodeData{QStringLiteral("A1"), 24, 3.5, 9, 1}, result);
    EXPECT_EQ(result, 0) << "the object's own out-of-range values pass back unchanged";
    EXPECT_EQ(barcode.GetBarcodeType(), 2) << "Aztec";
    EXPECT_EQ(barcode.GetOrientation(), 2);

    // Unlike in many other methods, -1 does not mean "unchanged" for type and direction here. It
    // is converted like any unknown code and gives the fallback 1, so a client has to pass the
    // current values to keep them.
    body.SetExtObjDataBarcode(kBarcode, TAutoBarcodeData{QString(), -1, 3.5, 9, -1}, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(barcode.GetBarcodeType(), 1) << "-1 gives ANSI Codabar";
    EXPECT_EQ(barcode.GetOrientation(), 1) << "-1 gives the normal direction";
    EXPECT_EQ(barcode.GetData(), QString()) << "an empty Data empties the barcode";
}

TEST_F(AutoObjectDataTest, ApplyingImageAndShapes)
{
    TGraphBild& image = Object<TGraphBild>(kImage);
    TAutoObjectData body = Body();
    int result = 99;
    // The empty file name and the -1 leave the picture as it is, so only rotation and mirroring
    // change.
    body.SetExtObjDataImage(kImage, TAutoImageData{QString(), -1, 90.0, 1}, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(image.GetDrehen(), 90.0);
    EXPECT_TRUE(image.GetSpiegelnHorizontal());
    // The changed image must still have a picture to show after it has been rotated and mirrored.
    ASSERT_NE(image.GetDisplayImage(), nullptr);
    body.SetExtObjDataImage(kImage, TAutoImageData{QString(), -1, -1.0}, result);
    EXPECT_EQ(image.GetDrehen(), 90.0) << "-1 leaves the rotation";

    TGraphLinie& line = Object<TGraphLinie>(kLine);
    // The line runs from (2, 3) to (40, 3) with a width of 0.8 mm. The outer width must follow as
    // 40 - 2 = 38, and the check below allows 1 mm around it.
    body.SetExtObjDataLine(kLine, TAutoLineData{0.8, 2, 3, 40, 3}, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(line.GetLineWidthMm(), 0.8);
    EXPECT_EQ(line.GetVectorEndXPosMm(), 40);
    EXPECT_NEAR(line.GetWidth(), 38, 1.0) << "the box follows the new end points";

    // Filled, line width unchanged, rounded corners with a radius of 2.5 mm.
    body.SetExtObjDataBox(kBox, TAutoBoxData{1, -1, 1, 2.5}, result);
    EXPECT_TRUE(Object<TGraphRechteck>(kBox).GetSolidFilled());
    EXPECT_TRUE(Object<TGraphRechteck>(kBox).GetRoundedCorner());
    EXPECT_EQ(Object<TGraphRechteck>(kBox).GetCornerRadiusMm(), 2.5);
    // The -1 leaves the filling alone while the line width is set to 1.5 mm.
    body.SetExtObjDataEllipsis(kCircle, TAutoEllipseData{-1, 1.5}, result);
    EXPECT_EQ(Object<TGraphKreis>(kCircle).GetLineWidthMm(), 1.5);
}

}  // namespace
