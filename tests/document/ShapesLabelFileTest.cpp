/*
 * Sends a label with a page, a sync mark and three shapes through the label file format and back.
 * The first test builds it in memory, saves it, checks the element order, loads the bytes into a
 * second document and compares the values, then saves again and expects identical bytes. The
 * second test loads hand-written XML to see what the page holds when attributes are missing.
 */
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "document/EtiketteTestAccess.h"
#include "labelfile/LabelFile.h"
#include "model/GraphKreis.h"
#include "model/GraphLabel.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphSync.h"

namespace {

// What the document's save writes, in its order: the page, the sync mark, the user
// objects, the "system" element.
QByteArray SaveDocument(TEtikette& doc)
{
    IXMLDocument xml = NewXMLDocument(QStringLiteral("1.0"));
    xml->SetEncoding(QStringLiteral("UTF-16"));
    doc.GetGraphLabel()->SaveToXml(xml);
    const auto& main = TEtiketteTestAccess::Main(doc);
    // The page is already written by the call above, so slots 0 and 1 are skipped. The order
    // checked in the test makes the sync mark the first object this loop writes.
    for (std::size_t i = 2; i < main.size(); ++i)
        main[i]->SaveToXml(xml);
    // Version and zoom are constants rather than values from the document, so they cannot make two
    // saves differ.
    IXMLsystemType system = GetLabelData(xml)->AddChildAs<TXMLsystemType>(QStringLiteral("system"));
    system->Set_version(QStringLiteral("1.8"));
    system->Set_zoomfactor(QStringLiteral("1.000"));
    QByteArray bytes;
    // A fatal ASSERT needs a function returning void, so a failed save is only recorded and the
    // bytes are returned anyway.
    EXPECT_TRUE(SaveLabelFile(xml, bytes));
    return bytes;
}

}  // namespace

TEST(ShapesLabelFile, PageSyncMarkAndShapesLoadAndSave)
{
    TEtikette source;
    TGraphLabel* page = source.GetGraphLabel();
    page->SetWidth(80);
    page->SetHeight(30);
    page->SetLeft(2.5);
    page->SetMultiLabels(2);
    page->SetXOffset(3);
    page->SetOrientation(2);
    page->SetShowBorder(true);
    page->SetBorderRadiusMm(1.25);
    page->SetLabelSpecInfo5(true);
    page->SetLabelSpecInfo5Data(QStringLiteral("Hinweis"));
    // This is the name of the box added further down; the setter gets it before that object
    // exists.
    page->SetNumLabelsField(QStringLiteral("BOX 0001"));
    page->SetStandardDrucker(QStringLiteral("Lager 2"));

    TGraphSync* sync = source.GetGraphSync();
    sync->SetPrintable(true);
    sync->SetXPos(1);
    sync->SetYPos(2);
    sync->SetWidth(5);
    sync->SetHeight(3);

    auto* box = TEtiketteTestAccess::Add(source, new TGraphRechteck(&source));
    box->SetName(QStringLiteral("BOX 0001"));
    box->SetXPos(4);
    box->SetYPos(6);
    box->SetWidth(30);
    box->SetHeight(12);
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(1.5);
    box->SetBlackCovering(true);

    auto* circle = TEtiketteTestAccess::Add(source, new TGraphKreis(&source));
    circle->SetName(QStringLiteral("CIR 0001"));
    circle->SetXPos(40);
    circle->SetWidth(20);
    circle->SetHeight(20);
    circle->SetSolidFilled(true);

    auto* line = TEtiketteTestAccess::Add(source, new TGraphLinie(&source));
    line->SetName(QStringLiteral("LIN 0001"));
    // The line rises from (5, 25) to (45, 5). After loading, its x position is therefore the
    // smaller end, 5, and its height 25 - 5 = 20.
    line->SetVectorBeginXPosMm(5);
    line->SetVectorBeginYPosMm(25);
    line->SetVectorEndXPosMm(45);
    line->SetVectorEndYPosMm(5);
    line->SetLineWidthMm(0.7);
    line->AdjustToSize(0);
    line->SetPrintable(false);

    const QByteArray bytes = SaveDocument(source);
    IXMLDocument written = LoadLabelFile(bytes);
    ASSERT_TRUE(written);
    QStringList order;
    // An element without a type attribute yields an empty value, which is why label and system
    // appear with a bare colon.
    for (pugi::xml_node n = written->DocumentElement()->Node().first_child(); n; n = n.next_sibling())
        order << QString::fromLatin1(n.name()) + QLatin1Char(':') + QString::fromLatin1(n.attribute("type").value());
    EXPECT_EQ(order, (QStringList{"label:", "object:syncmarker", "object:box", "object:circle", "object:line",
                                  "system:"}));

    // The bytes also take the way through a file on disk, so LoadFromFile is covered as well as
    // the parsing.
    const QString path = tvtest::TestHome() + QStringLiteral("/shapes.tv");
    ASSERT_TRUE(tvtest::WriteFileBytes(path, bytes));
    TEtikette loaded;
    std::uint8_t result = 0;
    ASSERT_TRUE(loaded.LoadFromFile(path, result));
    EXPECT_EQ(result, 0);

    const TGraphLabel* p = loaded.GetGraphLabel();
    EXPECT_EQ(p->GetWidth(), 80.0);
    EXPECT_EQ(p->GetHeight(), 30.0);
    EXPECT_EQ(p->GetLeft(), 2.5);
    EXPECT_EQ(p->GetMultiLabels(), 2);
    EXPECT_EQ(p->GetXOffset(), 3.0);
    EXPECT_EQ(p->GetOrientation(), 2);
    EXPECT_TRUE(p->GetShowBorder());
    EXPECT_EQ(p->GetBorderRadiusMm(), 1.25);
    EXPECT_TRUE(p->HasLabelSpecInfo5());
    EXPECT_EQ(p->GetLabelSpecInfo5Data(), QStringLiteral("Hinweis"));
    EXPECT_EQ(p->GetNumLabelsField(), QStringLiteral("BOX 0001"));
    EXPECT_EQ(p->GetStandardDrucker(), QStringLiteral("Lager 2"));
    // The test never sets this name; the page has it by itself.
    EXPECT_EQ(p->GetName(), QStringLiteral("Aktuelle Etikette"));

    const TGraphSync* s = loaded.GetGraphSync();
    EXPECT_TRUE(s->GetPrintable());
    EXPECT_EQ(s->GetXPos(), 1.0);
    EXPECT_EQ(s->GetWidth(), 5.0);
    EXPECT_FALSE(s->GetAddLeftMargin());

    // The page and the sync mark are not counted, so indices 0 to 2 are the box, the circle and
    // the line in saved order.
    ASSERT_EQ(loaded.GetObjectCount(), 3);
    const auto* b = dynamic_cast<const TGraphRechteck*>(loaded.GetObject(0));
    const auto* c = dynamic_cast<const TGraphKreis*>(loaded.GetObject(1));
    const auto* l = dynamic_cast<const TGraphLinie*>(loaded.GetObject(2));
    ASSERT_TRUE(b && c && l);
    EXPECT_EQ(b->GetName(), QStringLiteral("BOX 0001"));
    EXPECT_TRUE(b->GetRoundedCorner());
    EXPECT_EQ(b->GetCornerRadiusMm(), 1.5);
    EXPECT_TRUE(b->GetBlackCovering());
    // The id is stored in the file: the loaded box is another instance but keeps the id of the
    // source box.
    EXPECT_EQ(b->GetId(), box->GetId());
    EXPECT_TRUE(c->GetSolidFilled());
    // Not set on the source circle either, so the value does not come from a setter call here.
    EXPECT_TRUE(c->GetFixedRelation());
    EXPECT_EQ(c->GetWidth(), 20.0);
    EXPECT_EQ(l->GetVectorBeginYPosMm(), 25.0);
    EXPECT_EQ(l->GetVectorEndXPosMm(), 45.0);
    EXPECT_EQ(l->GetLineWidthMm(), 0.7);
    EXPECT_EQ(l->GetXPos(), 5.0);
    EXPECT_EQ(l->GetHeight(), 20.0);
    EXPECT_FALSE(l->GetPrintable());
    // Each loaded object must point to the document that now holds it, not to source.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.GetObject(i)->GetEtikette(), &loaded);

    // Saved again, the file is the same.
    EXPECT_EQ(SaveDocument(loaded), bytes);
}

TEST(ShapesLabelFile, PageElementIsReadNotDefaulted)
{
    // The page element's values replace the new page's defaults, absent ones included.
    TEtikette doc;
    ASSERT_TRUE(doc.LoadFromXmlText(QStringLiteral(
        "<labeldata><label width=\"80.000\" height=\"30.000\" left=\"2.000\" multilabels=\"2\"/>"
        "<object type=\"syncmarker\"><graphbase ysizemm=\"4.000\"/></object>"
        "<object type=\"box\"><graphbase xsizemm=\"5.000\" ysizemm=\"4.000\" printable=\"TRUE\"/><graphbox "
        "linewidthmm=\"0.500\"/></object></labeldata>")));
    EXPECT_EQ(doc.GetLabelWidth(), 80.0);
    EXPECT_EQ(doc.GetLabelLeft(), 2.0);
    EXPECT_EQ(doc.GetMultiLabels(), 2);
    EXPECT_EQ(doc.GetLabelSpace(), 0.0);  // absent: 0, not the default
    // The XML says nothing about text frames, yet they are on after loading, unlike the label
    // space, which falls to 0.
    EXPECT_TRUE(doc.GetShowTextBorder());
    ASSERT_EQ(doc.GetObjectCount(), 1);
    EXPECT_NE(dynamic_cast<TGraphRechteck*>(doc.GetObject(0)), nullptr);
}
