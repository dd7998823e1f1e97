/*
 * Checks that the document's setters reach the label page and the sync mark, and that its dialog
 * counter is shared by two pairs of calls. A table drives the first test: each row sets one value
 * through the document, reads it back through a getter, and then saves the page or the mark to XML
 * to look at the attribute. The getter and the file thus have to agree on one text. The second
 * test opens and closes dialogs through both pairs in mixed order.
 */
#include <gtest/gtest.h>

#include "core/ValueText.h"
#include "document/EtiketteTestAccess.h"
#include "labelfile/LabelFile.h"
#include "model/GraphLabel.h"
#include "model/GraphSync.h"

#include <functional>

namespace {

// Chooses which of the two objects SavedAttribute saves and where in the XML it looks.
enum TElement { kPage, kSync };

// The value the label page's "label" element or the sync mark's "graphbase" element
// holds after saving.
QString SavedAttribute(TEtikette& doc, TElement element, const char* attribute)
{
    // Each call saves into a new XML document, so nothing from an earlier save can be read by
    // mistake.
    IXMLDocument xml = NewXMLDocument(QStringLiteral("1.0"));
    if (element == kPage)
        doc.GetGraphLabel()->SaveToXml(xml);
    else
        doc.GetGraphSync()->SaveToXml(xml);
    const pugi::xml_node root = xml->DocumentElement()->Node();
    // The page's attributes sit on a label element directly below the root, those of the sync mark
    // one step deeper, in the graphbase element of an object.
    const pugi::xml_node node = element == kPage ? root.child("label") : root.child("object").child("graphbase");
    // With pugixml a missing element or attribute yields an empty text instead of failing. A wrong
    // name in a row therefore shows up as a mismatch, and a value not yet saved reads as empty.
    return QString::fromUtf8(node.attribute(attribute).value());
}

}  // namespace

TEST(Forwarders, StoreIntoThePageAndTheSyncMark)
{
    using Set = std::function<void(TEtikette&)>;
    using Get = std::function<QString(const TEtikette&)>;
    // One setting to test: how to set it, how to read it back, and where it is found in the file.
    struct Row {
        const char* name;
        // May call more than one setter, as the caption rows do: they turn on the flag first,
        // because a caption without its flag would not be saved.
        Set set;
        // Returns text, so that numbers, flags and strings can share one comparison.
        Get get;
        TElement element;
        // Looked up literally in the saved XML, so the spelling has to match what is written
        // there, letter for letter.
        const char* attribute;
        // Expected twice, from the getter and from the saved attribute, and so written in the
        // file's notation.
        const char* text;
    };
    // Lengths are compared as text with three decimals: 0.75 becomes "0.750" and 33 becomes
    // "33.000". The getters go through the same kind of conversion, which makes their results
    // comparable with the attribute.
    const auto d = [](double v) { return DoubleToText(v); };
    const auto i = [](int v) { return IntToText(v); };
    // Flags appear in the file as words; a set flag reads "TRUE".
    const auto b = [](bool v) { return BoolToText(v); };
    // The getters capture the three converters by reference, so the rows must not outlive this
    // test's scope. A new row needs a value that differs from the default, or the check for a
    // change below fails.
    const Row rows[] = {
        {"LabelTop", [](TEtikette& e) { e.SetLabelTop(1.5); },
         [&](const TEtikette& e) { return d(e.GetLabelTop()); }, kPage, "labeltop", "1.500"},
        {"XOffset", [](TEtikette& e) { e.SetXOffset(-2.5); },
         [&](const TEtikette& e) { return d(e.GetXOffset()); }, kPage, "xoffset", "-3.500"},
        {"MultiLabels", [](TEtikette& e) { e.SetMultiLabels(3); },
         [&](const TEtikette& e) { return i(e.GetMultiLabels()); }, kPage, "multilabels", "3"},
        {"NumCopies", [](TEtikette& e) { e.SetNumCopies(7); },
         [&](const TEtikette& e) { return i(e.GetNumCopies()); }, kPage, "numcopies", "7"},
        {"EmptyLabels", [](TEtikette& e) { e.SetEmptyLabels(2); },
         [&](const TEtikette& e) { return i(e.GetEmptyLabels()); }, kPage, "emptylabels", "2"},
        {"Darkness", [](TEtikette& e) { e.SetDarkness(-12); },
         [&](const TEtikette& e) { return i(e.GetDarkness()); }, kPage, "darknes", "-12"},
        {"CutterCount", [](TEtikette& e) { e.SetCutterCount(4); },
         [&](const TEtikette& e) { return i(e.GetCutterCount()); }, kPage, "cuttercount", "4"},
        {"PrintType", [](TEtikette& e) { e.SetPrintType(1); },
         [&](const TEtikette& e) { return i(e.GetPrintType()); }, kPage, "printtype", "1"},
        {"PrintMode", [](TEtikette& e) { e.SetPrintMode(3); },
         [&](const TEtikette& e) { return i(e.GetPrintMode()); }, kPage, "printmode", "3"},
        {"LabelMaterial", [](TEtikette& e) { e.SetLabelMaterial(2); },
         [&](const TEtikette& e) { return i(e.GetLabelMaterial()); }, kPage, "labelmaterial", "2"},
        {"PrintSpeed", [](TEtikette& e) { e.SetPrintSpeed(6); },
         [&](const TEtikette& e) { return i(e.GetPrintSpeed()); }, kPage, "printspeed", "6"},
        {"SlewSpeed", [](TEtikette& e) { e.SetSlewSpeed(8); },
         [&](const TEtikette& e) { return i(e.GetSlewSpeed()); }, kPage, "slewspeed", "8"},
        {"BackfeedSpeed", [](TEtikette& e) { e.SetBackfeedSpeed(5); },
         [&](const TEtikette& e) { return i(e.GetBackfeedSpeed()); }, kPage, "backfeedspeed", "5"},
        {"Orientation", [](TEtikette& e) { e.SetOrientation(4); },
         [&](const TEtikette& e) { return i(e.GetOrientation()); }, kPage, "orientation", "4"},
        {"HorizMirror", [](TEtikette& e) { e.SetHorizMirror(true); },
         [&](const TEtikette& e) { return b(e.GetHorizMirror()); }, kPage, "horizmirror", "TRUE"},
        {"CutterPause", [](TEtikette& e) { e.SetCutterPause(true); },
         [&](const TEtikette& e) { return b(e.GetCutterPause()); }, kPage, "cutterpause", "TRUE"},
        {"BorderWidth", [](TEtikette& e) { e.SetBorderWidth(0.75); },
         [&](const TEtikette& e) { return d(e.GetBorderWidth()); }, kPage, "borderwidthmm", "0.750"},
        {"BorderRadius", [](TEtikette& e) { e.SetBorderRadius(3.25); },
         [&](const TEtikette& e) { return d(e.GetBorderRadius()); }, kPage, "borderradiusmm", "3.250"},
        {"LabelShowBorder", [](TEtikette& e) { e.SetLabelShowBorder(true); },
         [&](const TEtikette& e) { return b(e.GetShowBorder()); }, kPage, "showborder", "TRUE"},
        {"Folie", [](TEtikette& e) { e.SetFolie(QStringLiteral("PE weiss")); },
         [](const TEtikette& e) { return e.GetFolie(); }, kPage, "folie", "PE weiss"},
        {"Laminat", [](TEtikette& e) { e.SetLaminat(QStringLiteral("matt")); },
         [](const TEtikette& e) { return e.GetLaminat(); }, kPage, "laminat", "matt"},
        {"Farbband", [](TEtikette& e) { e.SetFarbband(QStringLiteral("Wachs")); },
         [](const TEtikette& e) { return e.GetFarbband(); }, kPage, "farbband", "Wachs"},
        {"Stanze", [](TEtikette& e) { e.SetStanze(QStringLiteral("S-12")); },
         [](const TEtikette& e) { return e.GetStanze(); }, kPage, "stanze", "S-12"},
        {"Bemerkung", [](TEtikette& e) { e.SetBemerkung(QStringLiteral("Lager")); },
         [](const TEtikette& e) { return e.GetBemerkung(); }, kPage, "bemerkung", "Lager"},
        {"StandardPrinterName", [](TEtikette& e) { e.SetStandardPrinterName(QStringLiteral("Halle 3")); },
         [](const TEtikette& e) { return e.GetStandardPrinterName(); }, kPage, "standarddrucker", "Halle 3"},
        {"DefaultDpi", [](TEtikette& e) { e.SetDefaultDpi(203); },
         [&](const TEtikette& e) { return i(e.GetDefaultDpi()); }, kPage, "defaultdpi", "203"},
        {"LabelSpecInfo1", [](TEtikette& e) { e.SetLabelSpecInfo1(true); },
         [&](const TEtikette& e) { return b(e.HasLabelSpecInfo1()); }, kPage, "labelspecinfo1", "TRUE"},
        {"LabelSpecInfo2", [](TEtikette& e) { e.SetLabelSpecInfo2(true); },
         [&](const TEtikette& e) { return b(e.HasLabelSpecInfo2()); }, kPage, "labelspecinfo2", "TRUE"},
        {"LabelSpecInfo3", [](TEtikette& e) { e.SetLabelSpecInfo3(true); },
         [&](const TEtikette& e) { return b(e.HasLabelSpecInfo3()); }, kPage, "labelspecinfo3", "TRUE"},
        {"LabelSpecInfo4", [](TEtikette& e) { e.SetLabelSpecInfo4(true); },
         [&](const TEtikette& e) { return b(e.HasLabelSpecInfo4()); }, kPage, "labelspecinfo4", "TRUE"},
        {"LabelSpecInfo5", [](TEtikette& e) { e.SetLabelSpecInfo5(true); },
         [&](const TEtikette& e) { return b(e.HasLabelSpecInfo5()); }, kPage, "labelspecinfo5", "TRUE"},
        // A caption is saved only with its flag set.
        {"LabelSpecInfo1Data",
         [](TEtikette& e) { e.SetLabelSpecInfo1(true); e.SetLabelSpecInfo1Data(QStringLiteral("A")); },
         [](const TEtikette& e) { return e.GetGraphLabel()->GetLabelSpecInfo1Data(); },
         kPage, "labelspecinfo1data", "A"},
        {"LabelSpecInfo2Data",
         [](TEtikette& e) { e.SetLabelSpecInfo2(true); e.SetLabelSpecInfo2Data(QStringLiteral("B")); },
         [](const TEtikette& e) { return e.GetGraphLabel()->GetLabelSpecInfo2Data(); },
         kPage, "labelspecinfo2data", "B"},
        {"LabelSpecInfo3Data",
         [](TEtikette& e) { e.SetLabelSpecInfo3(true); e.SetLabelSpecInfo3Data(QStringLiteral("C")); },
         [](const TEtikette& e) { return e.GetGraphLabel()->GetLabelSpecInfo3Data(); },
         kPage, "labelspecinfo3data", "C"},
        {"LabelSpecInfo4Data",
         [](TEtikette& e) { e.SetLabelSpecInfo4(true); e.SetLabelSpecInfo4Data(QStringLiteral("D")); },
         [](const TEtikette& e) { return e.GetGraphLabel()->GetLabelSpecInfo4Data(); },
         kPage, "labelspecinfo4data", "D"},
        {"LabelSpecInfo5Data",
         [](TEtikette& e) { e.SetLabelSpecInfo5(true); e.SetLabelSpecInfo5Data(QStringLiteral("E")); },
         [](const TEtikette& e) { return e.GetGraphLabel()->GetLabelSpecInfo5Data(); },
         kPage, "labelspecinfo5data", "E"},
        {"SyncMarkWidth", [](TEtikette& e) { e.SetSyncMarkWidth(4.5); },
         [&](const TEtikette& e) { return d(e.GetSyncMarkWidth()); }, kSync, "xsizemm", "4.500"},
        {"SyncMarkHeight", [](TEtikette& e) { e.SetSyncMarkHeight(2.25); },
         [&](const TEtikette& e) { return d(e.GetSyncMarkHeight()); }, kSync, "ysizemm", "2.250"},
        {"SyncMarkXPos", [](TEtikette& e) { e.SetSyncMarkXPos(1.125); },
         [&](const TEtikette& e) { return d(e.GetSyncMarkXPos()); }, kSync, "xposmm", "1.125"},
        {"SyncMarkYPos", [](TEtikette& e) { e.SetSyncMarkYPos(33); },
         [&](const TEtikette& e) { return d(e.GetSyncMarkYPos()); }, kSync, "yposmm", "33.000"},
        {"SyncMarkPrintable", [](TEtikette& e) { e.SetSyncMarkPrintable(true); },
         [&](const TEtikette& e) { return b(e.GetSyncMarkPrintable()); }, kSync, "printable", "TRUE"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new document for each row keeps one setting from influencing the next, and gives each
        // row the default value to start from.
        TEtikette doc;
        // Has to be read before the setter runs, as it holds the default that the new value is
        // compared with.
        const QString before = SavedAttribute(doc, r.element, r.attribute);
        r.set(doc);
        // Checks the value in memory first; a failure here but not in the next check points to the
        // getter, not to the saving.
        EXPECT_EQ(r.get(doc), QString::fromUtf8(r.text));
        // Saving again after the change shows that the value went into the page or the mark itself
        // and not merely into the document.
        EXPECT_EQ(SavedAttribute(doc, r.element, r.attribute), QString::fromUtf8(r.text));
        // If the default already equalled the expected text, a setter that did nothing would pass
        // the other checks. For a caption the earlier value is empty, as its flag was not yet set.
        EXPECT_NE(before, QString::fromUtf8(r.text));  // the row tests a change
        // Plain stores: no undo step, no repaint mark.
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(TEtiketteTestAccess::RepaintMain(doc));
    }
}

// Follows one count through both pairs: BeginDialog makes it 1, IncOpenDialogs 2, EndDialog brings
// it back to 1 and DecOpenDialogs to 0.
TEST(Forwarders, OpenDialogCountIsShared)
{
    TEtikette doc;
    doc.BeginDialog();
    doc.IncOpenDialogs();
    doc.EndDialog();
    // One dialog is still open here. With a separate count for each pair the last check could not
    // tell them apart, so the pairs are closed crosswise to their opening.
    EXPECT_TRUE(doc.HasOpenDialogs());
    doc.DecOpenDialogs();
    EXPECT_FALSE(doc.HasOpenDialogs());
    // A document made on its own, without a window, reports no child window, and the dialog calls
    // have to work in that state too.
    EXPECT_EQ(doc.GetMDIChild(), nullptr);
}
