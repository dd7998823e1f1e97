#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/TestServices.h"
#include "document/EtiketteTestAccess.h"
#include "document/ViewFixture.h"
#include "model/GraphIndicator.h"
#include "model/GraphLabel.h"
#include "model/GraphRuler.h"
#include "model/GraphSync.h"
#include "platform/MessageBox.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct Shown {
    QString text;
    TMsgIcon icon;
};

// Collects the message boxes shown while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, TMsgIcon icon, int) {
            shown.push_back({text, icon});
            return int(mrOk);
        });
    }
    ~MessageCapture() { SetMessageBoxHandler(nullptr); }
    std::vector<Shown> shown;
};

TGraphBarcode* AddBarcode(TEtikette& doc, const QString& name)
{
    auto* b = TEtiketteTestAccess::Add(doc, new TGraphBarcode(&doc));
    b->SetName(name);
    return b;
}

// A user object of any kind (only its type and name matter here).
TGraphAtom* AddObject(TEtikette& doc, TGraphAtomType type, const QString& name)
{
    auto* a = TEtiketteTestAccess::Add(doc, new TGraphAtom(&doc));
    a->SetType(type);
    a->SetName(name);
    return a;
}

std::vector<std::pair<int, QString>> Fixed(const TGraphObjPtrVectType& list)
{
    std::vector<std::pair<int, QString>> out;
    for (const TGraphAtom* a : list)
        out.emplace_back(int(a->GetType()), a->GetName());
    return out;
}

QStringList Names(TEtikette& doc)
{
    QStringList names;
    for (const TGraphAtom* a : TEtiketteTestAccess::Main(doc))
        names << a->GetName();
    return names;
}

}  // namespace

TEST(Etikette, NewDocumentHoldsTheFixedElements)
{
    TEtikette doc;
    using V = std::vector<std::pair<int, QString>>;
    EXPECT_EQ(Fixed(TEtiketteTestAccess::Top(doc)),
              V({{-1, QStringLiteral("HLineal")}, {-3, QStringLiteral("RitterRand")}, {-4, QStringLiteral("RitterBreite")}}));
    EXPECT_EQ(Fixed(TEtiketteTestAccess::Left(doc)),
              V({{-2, QStringLiteral("VLineal")}, {-5, QStringLiteral("RitterHöhe")}, {-6, QStringLiteral("RitterAbstand")}}));
    EXPECT_EQ(Fixed(TEtiketteTestAccess::Main(doc)),
              V({{-7, QStringLiteral("Aktuelle Etikette")}, {-8, QStringLiteral("Nächste Etikette")},
                 {-9, QStringLiteral("Synchronmarke")}}));
    const auto& top = TEtiketteTestAccess::Top(doc);
    const auto& main = TEtiketteTestAccess::Main(doc);
    EXPECT_NE(dynamic_cast<TGraphRuler*>(top[0]), nullptr);
    EXPECT_NE(dynamic_cast<TGraphIndicator*>(top[1]), nullptr);
    EXPECT_NE(dynamic_cast<TGraphLabel*>(main[1]), nullptr);
    for (auto* list : {&TEtiketteTestAccess::Top(doc), &TEtiketteTestAccess::Left(doc), &TEtiketteTestAccess::Main(doc)})
        for (const TGraphAtom* a : *list) {
            EXPECT_EQ(a->GetEtikette(), &doc);
            EXPECT_FALSE(a->GetPrintable()) << a->GetName().toStdString();
        }
    EXPECT_EQ(doc.GetObjectCount(), 0);
    EXPECT_EQ(doc.GetZoomFactor(), 1.0);
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), TEtiketteTestAccess::SavedChangeCount(doc));
    EXPECT_EQ(doc.GetGraphLabel(), main[0]);
    EXPECT_EQ(doc.GetGraphSync(), main[2]);
    // The sync mark is 4 mm square, off, and placed without the left margin.
    EXPECT_EQ(doc.GetGraphSync()->GetWidth(), 4.0);
    EXPECT_FALSE(doc.GetGraphSync()->GetAddLeftMargin());
}

TEST(Etikette, PageDefaultsWithoutMainWindow)
{
    ASSERT_EQ(Services(), nullptr);
    TEtikette doc;
    const TGraphLabel* page = doc.GetGraphLabel();
    EXPECT_EQ(doc.GetLabelWidth(), 60.0);
    EXPECT_EQ(doc.GetLabelHeight(), 40.0);
    EXPECT_EQ(doc.GetLabelLeft(), 10.0);
    EXPECT_EQ(doc.GetLabelSpace(), 20.0);
    EXPECT_EQ(page->GetLabelMaterial(), 1);
    EXPECT_EQ(page->GetDarkness(), 20);
    EXPECT_EQ(page->GetSlewSpeed(), 4);
    EXPECT_EQ(page->GetDefaultDpi(), 300);
    EXPECT_EQ(doc.GetMultiLabels(), 1);
    EXPECT_EQ(page->GetNumCopies(), 1);
    EXPECT_EQ(page->GetOrientation(), 1);
    EXPECT_EQ(page->GetBorderWidthMm(), 0.5);
    EXPECT_EQ(page->GetBorderRadiusMm(), 2.0);
    EXPECT_TRUE(doc.GetShowTextBorder());
    EXPECT_FALSE(doc.ToggleShowTextBorder());
    EXPECT_FALSE(doc.GetShowTextBorder());
    // The page's own size hides the base box, which stays 0.
    EXPECT_EQ(static_cast<const TGraphAtom*>(page)->GetWidth(), 0.0);
}

TEST(Etikette, ObjectsByIndex)
{
    TEtikette doc;
    TGraphAtom* first = AddBarcode(doc, QStringLiteral("B1"));
    TGraphAtom* second = AddBarcode(doc, QStringLiteral("B2"));
    const auto& main = TEtiketteTestAccess::Main(doc);
    EXPECT_EQ(doc.GetObjectCount(), 2);
    struct Case {
        int index;
        TGraphAtom* expected;
    };
    const Case cases[] = {{-1, nullptr}, {0, first}, {1, second}, {2, nullptr}, {1000, nullptr}, {-4, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(doc.GetObject(c.index), c.expected) << c.index;

    TGraphBarcode stranger(&doc);
    EXPECT_EQ(doc.IndexOfObject(main[0]), -3);
    EXPECT_EQ(doc.IndexOfObject(main[1]), -2);
    EXPECT_EQ(doc.IndexOfObject(main[2]), -1);  // the sync mark looks like "not found"
    EXPECT_EQ(doc.IndexOfObject(&stranger), -1);
    EXPECT_EQ(doc.IndexOfObject(second), 1);
    EXPECT_EQ(doc.IndexInMainList(main[0]), 0);
    EXPECT_EQ(doc.IndexInMainList(second), 4);
    EXPECT_EQ(doc.IndexInMainList(&stranger), -1);
}

TEST(Etikette, FindObjectByNameIgnoresCase)
{
    TEtikette doc;
    TGraphAtom* a = AddBarcode(doc, QStringLiteral("Preis"));
    TGraphAtom* b = AddBarcode(doc, QStringLiteral("PREIS"));
    EXPECT_EQ(doc.FindObjectByName(QStringLiteral("preis")), a);
    EXPECT_EQ(doc.FindObjectByName(QStringLiteral("preis"), a), b);
    EXPECT_EQ(doc.FindObjectByName(QStringLiteral("synchronmarke")), TEtiketteTestAccess::Main(doc)[2]);
    EXPECT_EQ(doc.FindObjectByName(QStringLiteral("Preis ")), nullptr);
}

TEST(Etikette, DefaultNames)
{
    struct Case {
        TGraphAtomType type;
        std::vector<QString> existing;
        const char* expected;
    };
    const Case cases[] = {
        {TGraphAtomType::eText, {}, "TXT 0001"},
        {TGraphAtomType::eText, {QStringLiteral("TXT 0001"), QStringLiteral("txt 0002")}, "TXT 0003"},
        {TGraphAtomType::eGraphic, {QStringLiteral("GRA 0002")}, "GRA 0001"},
        {TGraphAtomType::eBarcode, {QStringLiteral("bar 0001")}, "BAR 0002"},
        {TGraphAtomType::eLine, {}, "LIN 0001"},
        {TGraphAtomType::eCircle, {}, "CIR 0001"},
        {TGraphAtomType::eBox, {}, "BOX 0001"},
        {TGraphAtomType::eUndef, {}, "DIV 0001"},
        {TGraphAtomType::eSync, {QStringLiteral("DIV 0001")}, "DIV 0002"},
    };
    for (const auto& c : cases) {
        TEtikette doc;
        for (const QString& name : c.existing)
            AddBarcode(doc, name);
        EXPECT_EQ(doc.DefaultName(c.type).toStdString(), c.expected);
        EXPECT_EQ(doc.MakeDefaultName(c.type).toStdString(), c.expected);
    }
    // A fixed element's name blocks a default name too.
    TEtikette doc;
    TEtiketteTestAccess::Main(doc)[1]->SetName(QStringLiteral("TXT 0001"));
    EXPECT_EQ(doc.DefaultName(TGraphAtomType::eText), QStringLiteral("TXT 0002"));
}

TEST(Etikette, DefaultNameRunsOutAfter9998)
{
    TEtikette doc;
    for (int n = 1; n <= 9998; ++n)
        AddObject(doc, TGraphAtomType::eBox, QString::asprintf("BOX %04d", n));
    EXPECT_TRUE(doc.DefaultName(TGraphAtomType::eBox).isEmpty());
    EXPECT_EQ(doc.DefaultName(TGraphAtomType::eLine), QStringLiteral("LIN 0001"));
}

TEST(Etikette, FixDuplicateNames)
{
    struct Case {
        const char* name;
        std::vector<QString> names;  // user objects, all lines
        int edited;                  // index among the user objects, -1 none
        std::vector<QString> expected;
        QStringList fixedAfter;  // names of the three fixed elements afterwards
    };
    const QStringList fixedNames{QStringLiteral("Aktuelle Etikette"), QStringLiteral("Nächste Etikette"),
                                 QStringLiteral("Synchronmarke")};
    const Case cases[] = {
        {"case-insensitive pair", {QStringLiteral("A"), QStringLiteral("a")}, -1,
         {QStringLiteral("A"), QStringLiteral("LIN 0001")}, fixedNames},
        {"three alike", {QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X")}, -1,
         {QStringLiteral("LIN 0002"), QStringLiteral("LIN 0001"), QStringLiteral("X")}, fixedNames},
        {"edited object yields", {QStringLiteral("A"), QStringLiteral("A")}, 0,
         {QStringLiteral("LIN 0001"), QStringLiteral("A")}, fixedNames},
        {"fixed element yields", {QStringLiteral("Synchronmarke")}, -1, {QStringLiteral("Synchronmarke")},
         {fixedNames[0], fixedNames[1], QStringLiteral("DIV 0001")}},
        {"edited object keeps fixed name away", {QStringLiteral("synchronmarke")}, 0, {QStringLiteral("LIN 0001")},
         fixedNames},
        {"no duplicates", {QStringLiteral("A"), QStringLiteral("B")}, -1, {QStringLiteral("A"), QStringLiteral("B")},
         fixedNames},
    };
    for (const auto& c : cases) {
        TEtikette doc;
        std::vector<TGraphAtom*> objects;
        for (const QString& name : c.names)
            objects.push_back(AddObject(doc, TGraphAtomType::eLine, name));
        doc.FixDuplicateNames(c.edited >= 0 ? objects[std::size_t(c.edited)] : nullptr, false);
        QStringList names = Names(doc);
        EXPECT_EQ(names.mid(0, 3), c.fixedAfter) << c.name;
        EXPECT_EQ(names.mid(3), QStringList(c.expected.begin(), c.expected.end())) << c.name;
    }
}

TEST(Etikette, FixDuplicateNamesReportsOnlyWhenAsked)
{
    {
        MessageCapture capture;
        TEtikette doc;
        AddObject(doc, TGraphAtomType::eText, QStringLiteral("A"));
        AddObject(doc, TGraphAtomType::eText, QStringLiteral("a"));
        doc.FixDuplicateNames(nullptr, false);
        EXPECT_TRUE(capture.shown.empty());
    }
    {
        MessageCapture capture;
        TEtikette doc;
        AddObject(doc, TGraphAtomType::eText, QStringLiteral("A"));
        AddObject(doc, TGraphAtomType::eText, QStringLiteral("B"));
        doc.FixDuplicateNames(nullptr, true);
        EXPECT_TRUE(capture.shown.empty());
    }
    {
        MessageCapture capture;
        TEtikette doc;
        AddObject(doc, TGraphAtomType::eText, QStringLiteral("A%s"));
        AddObject(doc, TGraphAtomType::eText, QStringLiteral("a%S"));
        doc.FixDuplicateNames(nullptr, true);
        ASSERT_EQ(capture.shown.size(), 1u);
        EXPECT_EQ(capture.shown[0].icon, TMsgIcon::Information);
        // The report lists the clash once, the name taken as it is.
        EXPECT_TRUE(capture.shown[0].text.contains(QStringLiteral("- A%s\n"))) << capture.shown[0].text.toStdString();
        EXPECT_FALSE(capture.shown[0].text.contains(QStringLiteral("IDT_DUPFIELD")));
    }
}

TEST(Etikette, FindDatabaseObject)
{
    TEtikette doc;
    auto column = [&doc](const QString& name, const QString& table, const QString& field, TDataFieldTyp typ) {
        TGraphBarcode* b = AddBarcode(doc, name);
        b->SetDataFieldTyp(typ);
        b->SetTable(table);
        b->SetField(field);
        return b;
    };
    TGraphBarcode* a = column(QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("Nr"), dftDatenbank);
    column(QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("Nr"), dftFesterWert);
    column(QStringLiteral("C"), QStringLiteral("t"), QStringLiteral("Nr"), dftDatenbank);
    TGraphBarcode* d = column(QStringLiteral("D"), QStringLiteral("T"), QStringLiteral("Nr"), dftDatenbank);
    AddObject(doc, TGraphAtomType::eBox, QStringLiteral("E"));

    EXPECT_EQ(doc.FindDatabaseObject(QStringLiteral("T"), QStringLiteral("Nr"), QString()), a);
    EXPECT_EQ(doc.FindDatabaseObject(QStringLiteral("T"), QStringLiteral("Nr"), QStringLiteral("a")), d);
    EXPECT_EQ(doc.FindDatabaseObject(QStringLiteral("T"), QStringLiteral("Nr"), QStringLiteral("D")), nullptr);
    EXPECT_EQ(doc.FindDatabaseObject(QStringLiteral("T"), QStringLiteral("Nr"), QStringLiteral("unknown")), nullptr);
    EXPECT_EQ(doc.FindDatabaseObject(QStringLiteral("T"), QStringLiteral("nr"), QString()), nullptr);
}

TEST(Etikette, BrokenListsTripTheAssertions)
{
    struct Case {
        const char* name;
        void (*breakIt)(TEtikette&);
        std::string labelMember;
        std::string syncMember;
    };
    const Case cases[] = {
        {"empty", [](TEtikette& d) { d.DeleteObjects(TEtiketteTestAccess::Main(d)); },
         "m_aMainObjectVect.size() > 0", "m_aMainObjectVect.size() >= C_FirstUserElement"},
        {"swapped", [](TEtikette& d) { std::swap(TEtiketteTestAccess::Main(d)[0], TEtiketteTestAccess::Main(d)[2]); },
         "pGraphAtom->GetType() == TGraphAtomType::eActLabel", "pGraphAtom->GetType() == TGraphAtomType::eSync"},
        {"wrong class",
         [](TEtikette& d) {
             TGraphAtom*& page = TEtiketteTestAccess::Main(d)[0];
             delete page;
             page = new TGraphSync(&d);
             page->SetType(TGraphAtomType::eActLabel);
         },
         "pGraphLabel", ""},
    };
    for (const auto& c : cases) {
        TEtikette doc;
        c.breakIt(doc);
        try {
            doc.GetLabelLeft();
            ADD_FAILURE() << c.name;
        } catch (const EInternalError& e) {
            EXPECT_EQ(e.Member(), c.labelMember) << c.name;
        }
        if (c.syncMember.empty())
            continue;
        try {
            doc.GetGraphSync();
            ADD_FAILURE() << c.name;
        } catch (const EInternalError& e) {
            EXPECT_EQ(e.Member(), c.syncMember) << c.name;
        }
    }
}

TEST(Etikette, InitKeepsWindowLinkAndStartsAnew)
{
    TEtikette doc;
    tvtest::TFakeWindow fake;
    TDocumentWindow* window = &fake;
    doc.SetOwnerWindow(window);
    doc.SetReadOnly(true);
    TGraphAtom* b = AddBarcode(doc, QStringLiteral("B"));
    TEtiketteTestAccess::Selection(doc).push_back(b);
    doc.PushUndo();
    doc.IncOpenDialogs();
    doc.Init();
    EXPECT_EQ(doc.GetOwnerWindow(), window);
    EXPECT_FALSE(doc.IsReadOnly());
    EXPECT_FALSE(doc.HasOpenDialogs());
    EXPECT_EQ(doc.GetObjectCount(), 0);
    EXPECT_TRUE(TEtiketteTestAccess::Selection(doc).empty());
    EXPECT_EQ(TEtiketteTestAccess::UndoSlot(doc, 0), nullptr);
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), 0);
}

TEST(Etikette, PushUndoKeepsTenSnapshotsAndClearsRedo)
{
    TEtikette doc;
    AddBarcode(doc, QStringLiteral("B"));
    doc.PushUndo();
    doc.Undo();
    ASSERT_TRUE(doc.CanRedo());
    for (int i = 0; i < 11; ++i) {
        doc.GetGraphLabel()->SetWidth(10.0 + i);
        doc.GetObject(0)->SetXPos(i);
        doc.PushUndo();
    }
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), 11);
    EXPECT_FALSE(doc.CanRedo());
    for (int slot = 0; slot < TEtikette::kUndoSlots; ++slot) {
        const TGraphObjPtrVectType* snapshot = TEtiketteTestAccess::UndoSlot(doc, slot);
        ASSERT_NE(snapshot, nullptr) << slot;
        // Newest first: slot 0 holds the state of the 11th push, slot 9 that of the 2nd.
        ASSERT_FALSE(snapshot->empty());
        EXPECT_EQ(snapshot->back()->GetXPos(), 10 - slot);
        EXPECT_NE(snapshot->back(), doc.GetObject(0));
    }
    EXPECT_FALSE(doc.IsQuickInputMode());
}

TEST(Etikette, ScrollAndInvalidateMarkRepaint)
{
    TEtikette doc;
    EXPECT_FALSE(TEtiketteTestAccess::RepaintMain(doc));
    doc.SetScrollX(30);
    doc.SetScrollY(-4);
    EXPECT_EQ(doc.GetScrollX(), 30);
    EXPECT_EQ(doc.GetScrollY(), -4);
    EXPECT_TRUE(TEtiketteTestAccess::RepaintMain(doc));

    TEtikette other;
    TGraphBarcode* b = AddBarcode(other, QStringLiteral("B"));
    TBitmap* none = nullptr;
    TRect dirty;
    b->MouseEnter(none, dirty, 0, 0, 0, 0, 1.0);
    EXPECT_TRUE(TEtiketteTestAccess::RepaintMain(other));
}
