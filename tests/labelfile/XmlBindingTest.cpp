// The binding conventions: lookups that create, setters that keep places, registered
// child classes, lists and collections, and nodes that outlive their place.

#include "labelfile/LabelFile.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

// Reads the pugixml node beneath the binding, so names come back in document order and looking
// changes nothing. A Get_ getter could not be used for this, because it adds the attribute it asks
// for.
QStringList AttributeNames(const IXMLNode& node)
{
    QStringList names;
    for (pugi::xml_attribute a = node->Node().first_attribute(); a; a = a.next_attribute())
        names << QString::fromUtf8(a.name());
    return names;
}

// Lists each direct child node in document order, whatever its name or class. It goes through the
// DOM, so no binding object is made and no child is created by the check itself.
QStringList ChildNames(const IXMLNode& node)
{
    QStringList names;
    for (pugi::xml_node n = node->Node().first_child(); n; n = n.next_sibling())
        names << QString::fromUtf8(n.name());
    return names;
}

// A fresh document with its root element. Members are initialised in the order they are declared,
// and root is made from doc, so doc has to stay first.
struct Fixture {
    IXMLDocument doc = NewXMLDocument();
    IXMLlabeldataType root = GetLabelData(doc);
};

}  // namespace

// The first call creates the root, the second finds it and hands back the same binding object. A
// null document gives null instead of an exception.
TEST(XmlBinding, GetLabelDataCreatesOneRootAndReturnsItAgain)
{
    const IXMLDocument doc = NewXMLDocument();
    const IXMLlabeldataType first = GetLabelData(doc);
    ASSERT_NE(first, nullptr);
    const IXMLlabeldataType second = GetLabelData(doc);
    EXPECT_EQ(first, second);
    // Counted in the DOM rather than through the binding, so any second top-level node would show,
    // whatever its name or kind.
    int elements = 0;
    for (pugi::xml_node n = doc->Dom().first_child(); n; n = n.next_sibling())
        ++elements;
    EXPECT_EQ(elements, 1);
    EXPECT_EQ(first->NodeName(), "labeldata");
    EXPECT_EQ(GetLabelData(nullptr), nullptr);
}

// A document has room for one root element. If a differently named one is already there,
// GetLabelData neither adds a second nor wraps the foreign one, and that element stays the
// document element.
TEST(XmlBinding, GetLabelDataOnAnotherRootIsNull)
{
    const IXMLDocument doc = NewXMLDocument();
    doc->Dom().append_child("other");
    EXPECT_EQ(GetLabelData(doc), nullptr);
    EXPECT_EQ(doc->DocumentElement()->NodeName(), "other");
}

// Reading through a named getter has a side effect: the attribute is present afterwards with an
// empty value. GetAttribute and HasAttribute only look.
TEST(XmlBinding, AttributeGetterCreatesTheAttributeEmpty)
{
    Fixture f;
    const IXMLlabelType label = f.root->Get_label();
    // The pure lookups must run before Get_darknes(), which creates the attribute. isNull() is
    // what tells missing from empty here, since QString compares a null and an empty string as
    // equal.
    EXPECT_TRUE(label->GetAttribute("darknes").isNull());
    EXPECT_FALSE(label->HasAttribute("darknes"));
    EXPECT_EQ(label->Get_darknes(), "");
    EXPECT_TRUE(label->HasAttribute("darknes"));
    EXPECT_FALSE(label->GetAttribute("darknes").isNull());
    EXPECT_EQ(label->GetAttribute("darknes"), "");
    EXPECT_EQ(AttributeNames(label), QStringList{"darknes"});
    // A second read does not add a second attribute.
    label->Get_darknes();
    EXPECT_EQ(label->AttributeCount(), 1);
}

// Attribute order is part of the saved text, so setting a value again must not move the attribute
// to the end.
TEST(XmlBinding, SetterAppendsNewAttributesAndKeepsThePlaceOfSetOnes)
{
    Fixture f;
    const IXMLgraphboxType box = f.root->Get_object()->Add()->Get_graphbox();
    box->Set_solidfilled("TRUE");
    box->Set_linewidthmm("0.300");
    box->Set_roundedcorner("FALSE");
    box->Set_solidfilled("FALSE");      // set again: keeps first place
    box->Set_linewidthmm("");           // empty: present with an empty value
    box->Set_cornerradiusmm("1.000");   // new: last
    EXPECT_EQ(AttributeNames(box),
              (QStringList{"solidfilled", "linewidthmm", "roundedcorner", "cornerradiusmm"}));
    EXPECT_EQ(box->GetAttribute("solidfilled"), "FALSE");
    EXPECT_FALSE(box->GetAttribute("linewidthmm").isNull());
    EXPECT_EQ(box->GetAttribute("linewidthmm"), "");
    // The generic setter follows the same rule.
    box->SetAttribute("roundedcorner", "TRUE");
    // The order is solidfilled 0, linewidthmm 1, roundedcorner 2, cornerradiusmm 3. Removing and
    // appending again would have given 3.
    EXPECT_EQ(AttributeNames(box).indexOf("roundedcorner"), 2);
}

// The getter finds the first child of its name and appends one only when there is none, so
// repeated calls leave the tree alone.
TEST(XmlBinding, SingleChildGetterAppendsOnceAndReturnsTheSameObject)
{
    Fixture f;
    // Placed before the label exists, so the result shows that the getter appends after the
    // present children instead of putting label at a fixed place.
    f.root->AddChild("object");
    const IXMLlabelType label = f.root->Get_label();
    EXPECT_EQ(ChildNames(f.root), (QStringList{"object", "label"}));
    EXPECT_EQ(f.root->Get_label(), label);
    EXPECT_EQ(ChildNames(f.root), (QStringList{"object", "label"}));
    // An existing child is found, not appended: the first of its name.
    const IXMLNode second = f.root->AddChild("label");
    EXPECT_EQ(f.root->Get_label(), label);
    EXPECT_NE(second, label);
}

// Insert takes a position among all child nodes, while Get_Item counts only the list's own
// elements. The two numbers differ as soon as other elements stand in between.
TEST(XmlBinding, InsertPositionsCountAllChildNodes)
{
    // Parent with four child nodes: label, object, object, system.
    struct Case {
        // Index in front of which the new node goes, counted over every child. Negative values and
        // values past the last child append.
        int position;
        QStringList expected;
        // Position 1 lies behind label but before both objects, so the new one is item 0. Position
        // 2 falls between the two objects and makes it item 1.
        int expectedItemIndex;  // of the new "object" among the items
    };
    // Positions 1, 2 and 3 give the same list of names, as the new element stands next to others
    // called "object". Only the item index tells these cases apart.
    const Case cases[] = {
        {0, {"object", "label", "object", "object", "system"}, 0},
        {1, {"label", "object", "object", "object", "system"}, 0},
        {2, {"label", "object", "object", "object", "system"}, 1},
        {3, {"label", "object", "object", "object", "system"}, 2},
        {4, {"label", "object", "object", "system", "object"}, 2},
        {99, {"label", "object", "object", "system", "object"}, 2},
        {-1, {"label", "object", "object", "system", "object"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Each case needs its own tree, because Insert changes the child count that the next
        // position would refer to.
        Fixture f;
        f.root->AddChild("label");
        f.root->Get_object()->Add()->Set_type("a");
        f.root->Get_object()->Add()->Set_type("b");
        f.root->AddChild("system");
        const IXMLobjectType inserted = f.root->Get_object()->Insert(c.position);
        ASSERT_NE(inserted, nullptr);
        inserted->Set_type("new");
        EXPECT_EQ(ChildNames(f.root), c.expected);
        EXPECT_EQ(f.root->Get_object()->Count(), 3);
        // Compares the binding objects themselves, which shows where the new element went even
        // among neighbours of the same name.
        EXPECT_EQ(f.root->Get_object()->Get_Item(c.expectedItemIndex), inserted);
        EXPECT_EQ(f.root->ChildCount(), 5);
    }
}

// The positions apply to the tree as it is at each call: label, system becomes label, object,
// system after the insertion at 1, and database at 0 then moves all three back by one.
TEST(XmlBinding, AddChildPositionsCountAllChildNodes)
{
    Fixture f;
    f.root->AddChild("label");
    f.root->AddChild("system");
    f.root->AddChild("object", 1);
    f.root->AddChild("database", 0);
    EXPECT_EQ(ChildNames(f.root), (QStringList{"database", "label", "object", "system"}));
}

// The class of an element depends on its parent as well as its name: graphsync gets its own class
// below object but is a plain node directly below the root. The same holds for datafield below
// graphtext and below object.
TEST(XmlBinding, ChildElementsGetTheClassRegisteredBelowTheirParent)
{
    using Check = std::function<bool(const IXMLNode&)>;
    // The argument is a typed null pointer that only carries the class T into the lambda. It is
    // never dereferenced.
    auto is = [](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return Check([](const IXMLNode& n) { return n->As<T>() != nullptr; });
    };
    // Compares the exact dynamic type. As<TXMLNode>() would not do, since it also succeeds for
    // nodes of the derived classes.
    const Check plain = [](const IXMLNode& n) {
        return typeid(*n) == typeid(TXMLNode);
    };
    struct Case {
        // Builds the parent in the fixture of the running case, so that no case sees children left
        // by another.
        std::function<IXMLNode(Fixture&)> parent;
        const char* child;
        Check check;
    };
    auto root = [](Fixture& f) -> IXMLNode { return f.root; };
    auto object = [](Fixture& f) -> IXMLNode { return f.root->AddChild("object"); };
    auto barcode = [](Fixture& f) -> IXMLNode { return f.root->Get_object()->Add()->Get_graphbarcode(); };
    auto text = [](Fixture& f) -> IXMLNode { return f.root->Get_object()->Add()->Get_graphtext(); };
    auto database = [](Fixture& f) -> IXMLNode { return f.root->Get_database()->Add(); };
    auto hist = [](Fixture& f) -> IXMLNode { return f.root->Get_printhist()->Add(); };
    // The first Add() makes the printhist element, the second the printhistitem inside it.
    // listItem below does the same for the print list.
    auto histItem = [](Fixture& f) -> IXMLNode { return f.root->Get_printhist()->Add()->Add(); };
    auto list = [](Fixture& f) -> IXMLNode { return f.root->Get_printlist()->Add(); };
    auto listItem = [](Fixture& f) -> IXMLNode { return f.root->Get_printlist()->Add()->Add(); };
    const Case cases[] = {
        {root, "label", is((TXMLlabelType*)nullptr)},
        {root, "system", is((TXMLsystemType*)nullptr)},
        {root, "database", is((TXMLdatabaseType*)nullptr)},
        {root, "object", is((TXMLobjectType*)nullptr)},
        {root, "printhist", is((TXMLprinthistType*)nullptr)},
        {root, "printlist", is((TXMLprintlistType*)nullptr)},
        {root, "graphsync", plain},
        {root, "darkness", plain},
        {object, "graphbase", is((TXMLgraphbaseType*)nullptr)},
        {object, "graphsync", is((TXMLgraphsyncType*)nullptr)},
        {object, "graphline", is((TXMLgraphlineType*)nullptr)},
        {object, "graphcircle", is((TXMLgraphcircleType*)nullptr)},
        {object, "graphbox", is((TXMLgraphboxType*)nullptr)},
        {object, "graphbarcode", is((TXMLgraphbarcodeType*)nullptr)},
        {object, "graphimage", is((TXMLgraphimageType*)nullptr)},
        {object, "graphtext", is((TXMLgraphtextType*)nullptr)},
        {object, "datafield", plain},
        {barcode, "graphbarcodebase", is((TXMLgraphbarcodebaseType*)nullptr)},
        {barcode, "datafield", is((TXMLdatafieldType*)nullptr)},
        {barcode, "bar_code128", plain},
        {text, "datafield", is((TXMLdatafieldType*)nullptr)},
        {database, "databasetable", is((TXMLdatabasetableType*)nullptr)},
        {database, "databasefield", is((TXMLdatabasefieldType*)nullptr)},
        {database, "databasejoin", is((TXMLdatabasejoinType*)nullptr)},
        {database, "databaseselkrit", is((TXMLdatabaseselkritType*)nullptr)},
        {hist, "printhistitem", is((TXMLprinthistitemType*)nullptr)},
        {histItem, "printhistitemfielddata", is((TXMLprinthistitemfielddataType*)nullptr)},
        {list, "printlistitem", is((TXMLprintlistitemType*)nullptr)},
        {listItem, "printlistitemfielddata", is((TXMLprintlistitemfielddataType*)nullptr)},
        {listItem, "printhistitemfielddata", plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        Fixture f;
        const IXMLNode parent = c.parent(f);
        // Added through the node interface ...
        EXPECT_TRUE(c.check(parent->AddChild(c.child)));
        // ... reached by name ...
        EXPECT_TRUE(c.check(parent->FindChild(c.child)));
        // ... and appended through the DOM, its binding object made on first use.
        const pugi::xml_node raw = parent->Node().append_child(c.child);
        // This is the second child of that name, so the lookup cannot be answered with the object
        // already made for the first. The class has to be worked out again from parent and name.
        EXPECT_TRUE(c.check(f.doc->NodeFor(raw)));
    }
}

// As<> answers a wrong class with null instead of throwing, so callers can use it as a test. A
// base class of the real one is accepted.
TEST(XmlBinding, AskingForAnotherClassGivesNull)
{
    Fixture f;
    const IXMLNode sync = f.root->AddChild("object")->AddChild("graphsync");
    EXPECT_NE(sync->As<TXMLgraphsyncType>(), nullptr);
    EXPECT_EQ(sync->As<TXMLgraphlineType>(), nullptr);
    EXPECT_EQ(sync->As<TXMLNodeCollection>(), nullptr);
    EXPECT_NE(sync->As<TXMLNode>(), nullptr);
}

TEST(XmlBinding, NodesMadeFromTheDomOfADeepTreeGetTheirClassesTopDown)
{
    // A tree built with pugixml alone: no binding object exists yet for any level.
    const IXMLDocument doc = NewXMLDocument();
    pugi::xml_node df = doc->Dom().append_child("labeldata").append_child("object").append_child("graphtext")
                            .append_child("datafield");
    // Must come before the first NodeFor(): the classes further down are registered below their
    // parents, so without a class for the root none of them could be found.
    doc->RegisterDocBinding("labeldata", &CreateXMLNode<TXMLlabeldataType>);
    // Asks for the deepest node first. Its class is registered below graphtext, whose own class
    // hangs on object, so the ancestors have to be bound before datafield can be.
    EXPECT_NE(doc->NodeFor(df)->As<TXMLdatafieldType>(), nullptr);
    EXPECT_NE(doc->NodeFor(df.parent())->As<TXMLgraphtextType>(), nullptr);
    // Walking down through the typed getters must arrive at the very object that NodeFor()
    // returned, not at a second wrapper for the same element.
    EXPECT_EQ(GetLabelData(doc)->Get_object()->Get_Item(0)->Get_graphtext()->Get_datafield(0),
              doc->NodeFor(df));
}

// A list is a view on the children of one name. Other children may stand between its items without
// being counted, and removing items leaves them in place.
TEST(XmlBinding, ListsPresentOnlyTheirItemsAndAreTheSameObjectEachTime)
{
    Fixture f;
    // Fetched once while the root is still empty and used through all later changes, so the list
    // has to follow the tree instead of keeping a copy from this moment.
    const IXMLobjectTypeList objects = f.root->Get_object();
    EXPECT_EQ(f.root->Get_object(), objects);
    f.root->Get_label();
    const IXMLobjectType first = objects->Add();
    f.root->Get_database()->Add();
    const IXMLobjectType second = objects->Add();
    f.root->Get_system();
    EXPECT_EQ(objects->Count(), 2);
    EXPECT_EQ(f.root->Get_database()->Count(), 1);
    EXPECT_EQ(objects->Get_Item(0), first);
    EXPECT_EQ(objects->Get_Item(1), second);
    // Add appends after all child nodes, whatever their names.
    const IXMLobjectType third = objects->Add();
    EXPECT_EQ(ChildNames(f.root), (QStringList{"label", "object", "database", "object", "system", "object"}));
    EXPECT_EQ(objects->Get_Item(2), third);

    // The result is the former item index, not the position among all children: second is child 3
    // but item 1. A node that is not in the list, or no longer in it, gives -1.
    EXPECT_EQ(objects->Remove(second), 1);
    EXPECT_EQ(objects->Remove(second), -1);
    EXPECT_EQ(objects->Remove(f.root->Get_label()), -1);
    // first goes, and as second is already gone, third moves from item 2 to item 0.
    objects->Delete(0);
    EXPECT_EQ(objects->Count(), 1);
    EXPECT_EQ(objects->Get_Item(0), third);
    objects->Clear();
    EXPECT_EQ(objects->Count(), 0);
    EXPECT_EQ(ChildNames(f.root), (QStringList{"label", "database", "system"}));
}

// Reading and deleting need an existing item, so a bad index is an error here, unlike in Insert,
// where it means append.
TEST(XmlBinding, ListPositionsOutOfRangeThrow)
{
    Fixture f;
    f.root->Get_object()->Add();
    // With one item the only valid index is 0, so 1 is the nearest value past the end.
    EXPECT_THROW(f.root->Get_object()->Get_Item(1), EXMLDocError);
    EXPECT_THROW(f.root->Get_object()->Get_Item(-1), EXMLDocError);
    EXPECT_THROW(f.root->Get_object()->Delete(5), EXMLDocError);
    EXPECT_THROW(f.root->ChildNode(3), EXMLDocError);
    // The refused calls must not have changed the list, the failed Delete in particular.
    EXPECT_EQ(f.root->Get_object()->Count(), 1);
}

// Some elements are themselves the list of their items. Each such class must keep the rules of the
// separate lists: foreign children are not counted, not returned as items and not cleared.
TEST(XmlBinding, CollectionElementsHoldTheirItems)
{
    struct Case {
        const char* name;
        // The typed Add, Insert and item getters belong to the concrete classes. These functions
        // hide that behind the common collection type, so one loop can test all of them.
        std::function<IXMLNodeCollection(Fixture&)> make;
        std::function<IXMLNode(const IXMLNodeCollection&)> add;
        std::function<IXMLNode(const IXMLNodeCollection&, int)> insert;
        std::function<IXMLNode(const IXMLNodeCollection&, int)> item;
        const char* tag;
    };
    const Case cases[] = {
        {"graphtext", [](Fixture& f) -> IXMLNodeCollection { return f.root->Get_object()->Add()->Get_graphtext(); },
         [](const IXMLNodeCollection& c) -> IXMLNode { return c->As<TXMLgraphtextType>()->Add(); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLgraphtextType>()->Insert(i); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLgraphtextType>()->Get_datafield(i); },
         "datafield"},
        {"printhist", [](Fixture& f) -> IXMLNodeCollection { return f.root->Get_printhist()->Add(); },
         [](const IXMLNodeCollection& c) -> IXMLNode { return c->As<TXMLprinthistType>()->Add(); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLprinthistType>()->Insert(i); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLprinthistType>()->Get_printhistitem(i); },
         "printhistitem"},
        {"printhistitem", [](Fixture& f) -> IXMLNodeCollection { return f.root->Get_printhist()->Add()->Add(); },
         [](const IXMLNodeCollection& c) -> IXMLNode { return c->As<TXMLprinthistitemType>()->Add(); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLprinthistitemType>()->Insert(i); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode {
             return c->As<TXMLprinthistitemType>()->Get_printhistitemfielddata(i);
         },
         "printhistitemfielddata"},
        {"printlist", [](Fixture& f) -> IXMLNodeCollection { return f.root->Get_printlist()->Add(); },
         [](const IXMLNodeCollection& c) -> IXMLNode { return c->As<TXMLprintlistType>()->Add(); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLprintlistType>()->Insert(i); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLprintlistType>()->Get_printlistitem(i); },
         "printlistitem"},
        {"printlistitem", [](Fixture& f) -> IXMLNodeCollection { return f.root->Get_printlist()->Add()->Add(); },
         [](const IXMLNodeCollection& c) -> IXMLNode { return c->As<TXMLprintlistitemType>()->Add(); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode { return c->As<TXMLprintlistitemType>()->Insert(i); },
         [](const IXMLNodeCollection& c, int i) -> IXMLNode {
             return c->As<TXMLprintlistitemType>()->Get_printlistitemfielddata(i);
         },
         "printlistitemfielddata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const IXMLNodeCollection coll = c.make(f);
        ASSERT_NE(coll, nullptr);
        EXPECT_STREQ(coll->ItemTag(), c.tag);
        // A foreign child that must not disturb the counting. Add then gives other, item; Insert
        // at 0 gives item, other, item. So b is item 0 and a is item 1, although a was made first.
        coll->AddChild("other");
        const IXMLNode a = c.add(coll);
        const IXMLNode b = c.insert(coll, 0);  // before "other"
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->NodeName(), c.tag);
        EXPECT_EQ(coll->Count(), 2);
        EXPECT_EQ(c.item(coll, 0), b);
        EXPECT_EQ(c.item(coll, 1), a);
        EXPECT_EQ(ChildNames(coll), (QStringList{c.tag, "other", c.tag}));
        coll->Clear();
        EXPECT_EQ(coll->Count(), 0);
        EXPECT_EQ(ChildNames(coll), QStringList{"other"});
    }
}

// Here the value is the text inside a child element instead of an attribute, but the getter
// follows the same convention: reading a missing one creates it empty.
TEST(XmlBinding, TextChildElements)
{
    Fixture f;
    const IXMLgraphbarcodeType bc = f.root->Get_object()->Add()->Get_graphbarcode();
    EXPECT_EQ(bc->Get_bar_code128(), "");
    EXPECT_EQ(ChildNames(bc), QStringList{"bar_code128"});
    // The characters that have a meaning in markup are passed unescaped and must be read back
    // unchanged.
    bc->Set_bar_code128("x < y & z");
    bc->Set_bar_aztec("new");
    EXPECT_EQ(bc->Get_bar_code128(), "x < y & z");
    EXPECT_EQ(ChildNames(bc), (QStringList{"bar_code128", "bar_aztec"}));
    bc->Set_bar_code128("");
    EXPECT_EQ(bc->Get_bar_code128(), "");
    // Setting an empty value keeps the element but leaves no text node in it.
    EXPECT_EQ(bc->FindChild("bar_code128")->ChildCount(), 0);
    // A child holding an element is no text element.
    bc->FindChild("bar_aztec")->AddChild("inner");
    // Reading and writing both throw, so text can neither be made up for such an element nor
    // replace what it holds.
    EXPECT_THROW(bc->Get_bar_aztec(), EXMLDocError);
    EXPECT_THROW(bc->Set_bar_aztec("x"), EXMLDocError);
}

// Callers may keep node objects longer than the elements they stand for. Such objects stay usable
// without touching the removed DOM: attribute reads give empty, attribute writes do nothing, and
// whatever would have to return a child throws.
TEST(XmlBinding, NodesThatLeftTheirDocumentAreDetached)
{
    Fixture f;
    const IXMLobjectType obj = f.root->Get_object()->Add();
    const IXMLgraphboxType box = obj->Get_graphbox();
    box->Set_solidfilled("TRUE");
    const IXMLgraphtextType text = f.root->Get_object()->Add()->Get_graphtext();
    text->Add();
    // Removes the first object with everything below it, so box is detached too although only its
    // parent was deleted. text belongs to the second object and must survive.
    f.root->Get_object()->Delete(0);

    EXPECT_FALSE(obj->IsAttached());
    EXPECT_FALSE(box->IsAttached());
    EXPECT_EQ(box->Get_solidfilled(), "");
    box->Set_linewidthmm("1.000");  // ignored, no crash
    EXPECT_EQ(box->AttributeCount(), 0);
    EXPECT_THROW(obj->AddChild("graphbase"), EXMLDocError);
    EXPECT_THROW(obj->Get_graphbase(), EXMLDocError);
    // The remaining object is untouched.
    EXPECT_EQ(f.root->Get_object()->Count(), 1);
    EXPECT_EQ(text->Count(), 1);

    // A document that goes away detaches what callers still hold, lists included.
    const IXMLobjectTypeList list = f.root->Get_object();
    // Both handles of the fixture have to go. text and list are still held here, and holding them
    // must not keep the tree attached.
    f.root.reset();
    f.doc.reset();
    EXPECT_FALSE(text->IsAttached());
    EXPECT_EQ(text->Count(), 0);
    EXPECT_EQ(list->Count(), 0);
    // Counting a detached list is harmless and gives 0, but adding has no parent to put the
    // element in.
    EXPECT_THROW(list->Add(), EXMLDocError);
    EXPECT_THROW(text->Get_datafield(0), EXMLDocError);
}

TEST(XmlBinding, NamesThatWouldBreakTheMarkupAreRefused)
{
    Fixture f;
    // One name for each way to break the syntax: empty, a space, an opening bracket, a leading
    // digit, a quote, an equals sign and a slash.
    for (const char* name : {"", "a b", "a<b", "1abc", "a\"b", "a=b", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(f.root->AddChild(QString::fromUtf8(name)), EXMLDocError);
        EXPECT_THROW(f.root->SetAttribute(QString::fromUtf8(name), "x"), EXMLDocError);
    }
    // The name is checked before anything is inserted, so a refused call leaves no half-made child
    // or attribute behind.
    EXPECT_EQ(f.root->ChildCount(), 0);
    EXPECT_EQ(f.root->AttributeCount(), 0);
    // Letters outside ASCII are valid in XML names, so the check must not be narrowed to a to z.
    EXPECT_NO_THROW(f.root->AddChild(QString::fromUtf8("größe")));
}
