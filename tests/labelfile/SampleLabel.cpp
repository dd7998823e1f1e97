/*
 * Provides one sample label in two forms, built through the typed setters and written out as XML
 * text, so that a test can hold one against the other. BuildSampleLabel creates the document and
 * calls AddSampleObjects once per round, SampleLabelText spells out the result for one round, and
 * ToUtf16LeWithBom turns such text into file bytes. The attributes in the text stand in the order
 * of the Set calls, and the elements in the order in which they are added. A change to a value, a
 * name or the order therefore has to be made on both sides, for instance in FillDatafield and in
 * Datafield.
 */
#include "SampleLabel.h"

#include <QtEndian>

namespace {

// Sets the part the sample objects have in common; only name and id differ between them. Values go
// in as strings, so "10.000" keeps its three decimals and can match the text from Graphbase
// character for character.
void FillGraphbase(const IXMLgraphbaseType& gb, const QString& name, const QString& id)
{
    // Order of the common object part: "locked" before "id".
    gb->Set_xposmm("10.000");
    gb->Set_yposmm("-2.500");
    gb->Set_xsizemm("20.000");
    gb->Set_ysizemm("5.125");
    gb->Set_name(name);
    gb->Set_printable("TRUE");
    gb->Set_blackcovering("FALSE");
    gb->Set_locked("FALSE");
    gb->Set_id(id);
}

// Text counterpart of FillGraphbase. name and id are inserted as they are, so a caller has to pass
// them already escaped for XML; the names used below need no escaping.
QString Graphbase(const QString& name, const QString& id)
{
    // Both values go into one arg call, which replaces %1 and %2 in a single pass, so a percent
    // sign and digit inside name would not be taken for a place marker. The space at the end of
    // the first raw piece separates two attributes and must stay.
    return QStringLiteral(R"(<graphbase xposmm="10.000" yposmm="-2.500" xsizemm="20.000" ysizemm="5.125" name="%1" )"
                          R"(printable="TRUE" blackcovering="FALSE" locked="FALSE" id="%2"/>)")
        .arg(name, id);
}

// Serves both the text and the barcode, so the two carry the same settings and differ only in
// data. Attributes without a value are set to an empty string and not left out, because Datafield
// lists them with empty quotes.
void FillDatafield(const IXMLdatafieldType& df, const QString& data)
{
    df->Set_datafieldtyp("0");
    df->Set_charactersettyp("0");
    df->Set_data(data);
    df->Set_mask("");
    df->Set_table("");
    df->Set_field("");
    df->Set_serialnumberstart("");
    df->Set_serialnumberinc("1");
    df->Set_sequence("0");
    df->Set_translate("FALSE");
    df->Set_linespacing("100");
    df->Set_supressnull("FALSE");
    df->Set_checkminlen("FALSE");
    df->Set_minlen("");
    // Each check has a switch and a value: the maximum is on with 20, the minimum above is off
    // with an empty minlen. The longest data passed in, the one with the emoji, has 5 + 1 + 2 + 3
    // + 7 = 18 UTF-16 units and so stays below 20.
    df->Set_checkmaxlen("TRUE");
    df->Set_maxlen("20");
    df->Set_checkchar("FALSE");
    df->Set_validchars("");
    df->Set_checknumeric("FALSE");
    df->Set_nummin("");
    df->Set_nummax("");
    df->Set_fillleading("FALSE");
    df->Set_leadingfillchar("");
    df->Set_leadingfilllen("");
}

// Text counterpart of FillDatafield. data is not escaped here, so characters reserved in an XML
// attribute would have to arrive escaped; the two values used contain none.
QString Datafield(const QString& data)
{
    return QStringLiteral(R"(<datafield datafieldtyp="0" charactersettyp="0" data="%1" mask="" table="" field="" )"
                          R"(serialnumberstart="" serialnumberinc="1" sequence="0" translate="FALSE" linespacing="100" )"
                          R"(supressnull="FALSE" checkminlen="FALSE" minlen="" checkmaxlen="TRUE" maxlen="20" )"
                          R"(checkchar="FALSE" validchars="" checknumeric="FALSE" nummin="" nummax="" )"
                          R"(fillleading="FALSE" leadingfillchar="" leadingfilllen=""/>)")
        .arg(data);
}

// One object of each kind: sync mark, box, circle, line, image, text, barcode.
void AddSampleObjects(const IXMLlabeldataType& root)
{
    // Sync mark: common part and an empty kind element.
    IXMLobjectType obj = root->AddChildAs<TXMLobjectType>("object");
    // obj is reused for the objects that follow. Assigning the next one only moves the handle, and
    // the objects already added stay in the document below root.
    obj->Set_type("syncmarker");
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), "Sync", "{00000000-0000-0000-0000-000000000001}");
    // Plain AddChild is enough because nothing is set on this element; the text shows it with
    // neither attributes nor content.
    obj->AddChild("graphsync");

    obj = root->AddChildAs<TXMLobjectType>("object");
    obj->Set_type("box");
    // The doubled backslash is C++ escaping: the name holds Box, one backslash and 5c1. A
    // backslash has no special meaning in XML, so it stands unchanged in the text.
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), "Box\\5c1", "{00000000-0000-0000-0000-000000000002}");
    const IXMLgraphboxType box = obj->AddChildAs<TXMLgraphboxType>("graphbox");
    box->Set_solidfilled("FALSE");
    box->Set_linewidthmm("0.500");
    box->Set_roundedcorner("TRUE");
    box->Set_cornerradiusmm("1.250");

    obj = root->AddChildAs<TXMLobjectType>("object");
    obj->Set_type("circle");
    // From here on the ids are short plain strings, while the two objects above have long ones in
    // braces, so the sample holds both forms.
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), "Circle", "A1B2C3");
    const IXMLgraphcircleType circle = obj->AddChildAs<TXMLgraphcircleType>("graphcircle");
    circle->Set_solidfilled("TRUE");
    circle->Set_linewidthmm("0.200");
    circle->Set_fixedrelation("TRUE");

    obj = root->AddChildAs<TXMLobjectType>("object");
    obj->Set_type("line");
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), "Line", "A1B2C4");
    const IXMLgraphlineType line = obj->AddChildAs<TXMLgraphlineType>("graphline");
    line->Set_linewidthmm("0.400");
    // The ends follow from the position and size in FillGraphbase: the line starts at 10.000 and
    // -2.500 and ends at 10.000 + 20.000 = 30.000 and -2.500 + 5.125 = 2.625. If those values
    // change, these four and their copies in SampleLabelText have to follow.
    line->Set_vectorbeginxposmm("10.000");
    line->Set_vectorbeginyposmm("-2.500");
    line->Set_vectorendxposmm("30.000");
    line->Set_vectorendyposmm("2.625");

    obj = root->AddChildAs<TXMLobjectType>("object");
    obj->Set_type("graphic");
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), "Logo", "A1B2C5");
    const IXMLgraphimageType image = obj->AddChildAs<TXMLgraphimageType>("graphimage");
    // Setters take the plain value, here with single backslashes and a bare ampersand. The
    // ampersand turns into an entity only in the XML text.
    image->Set_filename("C:\\Bilder\\logo & co.png");
    image->Set_fixedrelation("TRUE");
    image->Set_stutzen("FALSE");
    image->Set_drehen("90.000");
    image->Set_spiegelnhorizontal("FALSE");
    image->Set_spiegelnvertikal("TRUE");
    image->Set_invertieren("FALSE");
    image->Set_dither("TRUE");
    image->Set_quantisieren("FALSE");

    obj = root->AddChildAs<TXMLobjectType>("object");
    obj->Set_type("text");
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), "Text 1", "A1B2C6");
    const IXMLgraphtextType text = obj->AddChildAs<TXMLgraphtextType>("graphtext");
    text->Set_font("$ZebraFont0");
    text->Set_fontsize("3.000");
    text->Set_fontsizex("2.500");
    text->Set_fixedxy("TRUE");
    text->Set_align("6");
    text->Set_orientation("1");
    text->Set_bold("FALSE");
    text->Set_italic("TRUE");
    // Puts three cases into one value: letters beyond ASCII, an emoji that takes two UTF-16 units,
    // and the three characters backslash, 0 and a, which are not a real line break. fromUtf8
    // states how the bytes of the literal are read, so they have to be UTF-8.
    FillDatafield(text->AddChildAs<TXMLdatafieldType>("datafield"), QString::fromUtf8("Größe 😀\\0aZeile 2"));

    obj = root->AddChildAs<TXMLobjectType>("object");
    obj->Set_type("barcode");
    FillGraphbase(obj->AddChildAs<TXMLgraphbaseType>("graphbase"), "Barcode", "A1B2C7");
    const IXMLgraphbarcodeType barcode = obj->AddChildAs<TXMLgraphbarcodeType>("graphbarcode");
    // Added before the data field because the text has the two children in this order.
    const IXMLgraphbarcodebaseType base = barcode->AddChildAs<TXMLgraphbarcodebaseType>("graphbarcodebase");
    base->Set_type("Code 128");
    base->Set_printratio("3.000");
    base->Set_modulewidth("2");
    base->Set_orientation("1");
    base->Set_checkdigit("FALSE");
    base->Set_checkdigitchar("");
    base->Set_interpretationline("1");
    base->Set_startchar("");
    base->Set_stopchar("");
    base->Set_addinfo1("");
    base->Set_addinfo2("");
    FillDatafield(barcode->AddChildAs<TXMLdatafieldType>("datafield"), "12345");
}

}  // namespace

// objectRounds says how often the set of seven objects is added: 1 matches SampleLabelText, 3
// gives 21 objects, and 0 or less gives a label without objects. Further rounds repeat the same
// names and ids, so the ids are unique only within one round.
IXMLDocument BuildSampleLabel(int objectRounds)
{
    const IXMLDocument doc = NewXMLDocument("1.0");
    // Has to agree with the encoding named in the declaration at the start of SampleLabelText.
    doc->SetEncoding("UTF-16");

    // Page: declared order, except that each information flag is followed by its caption.
    const IXMLlabelType label = GetLabelData(doc)->AddChildAs<TXMLlabelType>("label");
    label->Set_width("100.000");
    label->Set_height("50.000");
    label->Set_left("0.000");
    label->Set_space("3.000");
    label->Set_labeltop("-1.500");
    label->Set_labelunit("0");
    label->Set_defaultdpi("300");
    label->Set_printtype("0");
    label->Set_printmode("1");
    label->Set_labelmaterial("1");
    label->Set_darknes("20");
    label->Set_printspeed("2");
    label->Set_slewspeed("3");
    label->Set_backfeedspeed("1");
    label->Set_multilabels("1");
    label->Set_emptylabels("0");
    label->Set_numcopies("1");
    label->Set_xoffset("0.000");
    label->Set_orientation("1");
    label->Set_horizmirror("FALSE");
    label->Set_cutterpause("FALSE");
    label->Set_cuttercount("0");
    label->Set_showborder("FALSE");
    label->Set_borderwidthmm("0.300");
    label->Set_borderradiusmm("0.000");
    label->Set_showtextborder("TRUE");
    // Brings together the characters that matter for escaping. In the text the ampersand, the
    // less-than sign and the double quotes are entities, while the greater-than sign and the
    // single quotes stay as they are, which XML allows in an attribute in double quotes.
    label->Set_folie("A&B <x> \"y\" 'z'");
    label->Set_laminat("");
    label->Set_farbband(QString::fromUtf8("Größe"));
    label->Set_stanze("");
    label->Set_bemerkung("Zeile 1\\0aZeile 2");
    label->Set_standarddrucker("");
    // The first flag is on and has a caption. The other four are off with empty captions, but are
    // set all the same so that their attributes appear.
    label->Set_labelspecinfo1("TRUE");
    label->Set_labelspecinfo1data("Folie");
    label->Set_labelspecinfo2("FALSE");
    label->Set_labelspecinfo2data("");
    label->Set_labelspecinfo3("FALSE");
    label->Set_labelspecinfo3data("");
    label->Set_labelspecinfo4("FALSE");
    label->Set_labelspecinfo4data("");
    label->Set_labelspecinfo5("FALSE");
    label->Set_labelspecinfo5data("");
    label->Set_numlabels_field("");
    label->Set_copylabels_field("");
    label->Set_blanklabels_field("");

    const IXMLlabeldataType root = GetLabelData(doc);
    // The objects have to come between the label and the print list, as in the text. Moving this
    // loop would change the order of the children under the root.
    for (int round = 0; round < objectRounds; ++round)
        AddSampleObjects(root);

    // The print list and the print history below each hold one item with one field entry, just
    // enough to reach the innermost level of both.
    const IXMLprintlistType printlist = root->AddChildAs<TXMLprintlistType>("printlist");
    const IXMLprintlistitemType listItem = printlist->AddChildAs<TXMLprintlistitemType>("printlistitem");
    listItem->Set_itemstoprint("1");
    listItem->Set_itemstoprintname("Anzahl");
    listItem->Set_itemscopy("2");
    listItem->Set_itemscopyname("Kopien");
    listItem->Set_blanklabels("");
    listItem->Set_blanklabelsname("");
    const IXMLprintlistitemfielddataType listField
        = listItem->AddChildAs<TXMLprintlistitemfielddataType>("printlistitemfielddata");
    listField->Set_fieldname("Artikel");
    listField->Set_value("4711");

    const IXMLprinthistType printhist = root->AddChildAs<TXMLprinthistType>("printhist");
    const IXMLprinthistitemType histItem = printhist->AddChildAs<TXMLprinthistitemType>("printhistitem");
    histItem->Set_timestamp("24.12.2009 18:30:05");
    histItem->Set_name("Lauf 1");
    histItem->Set_itemsprinted("10");
    histItem->Set_canceled("FALSE");
    const IXMLprinthistitemfielddataType histField
        = histItem->AddChildAs<TXMLprinthistitemfielddataType>("printhistitemfielddata");
    histField->Set_fieldname("Artikel");
    histField->Set_value("4711");

    const IXMLdatabaseType db = root->AddChildAs<TXMLdatabaseType>("database");
    db->Set_dsn("Lager");
    db->Set_username("admin");
    db->Set_password("c2MtJK1oyFWl+/==");
    // A table has only a name to set, so the new element is used directly and needs no variable.
    db->AddChildAs<TXMLdatabasetableType>("databasetable")->Set_name("artikel");
    const IXMLdatabasefieldType field = db->AddChildAs<TXMLdatabasefieldType>("databasefield");
    field->Set_table("artikel");
    field->Set_field("nr");
    field->Set_type("-9");
    const IXMLdatabasejoinType join = db->AddChildAs<TXMLdatabasejoinType>("databasejoin");
    join->Set_left("artikel.nr");
    join->Set_right("preise.nr");
    // Criteria: "kriterium" is set before "operator".
    const IXMLdatabaseselkritType crit = db->AddChildAs<TXMLdatabaseselkritType>("databaseselkrit");
    crit->Set_name("artikel.nr");
    crit->Set_kriterium(">=");
    crit->Set_operator("AND");
    crit->Set_vergleich("0");
    crit->Set_wert("100");

    const IXMLsystemType system = root->AddChildAs<TXMLsystemType>("system");
    system->Set_version("1.8");
    system->Set_zoomfactor("1.000");
    system->Set_windowstate("0");
    system->Set_windowxpos("10");
    system->Set_windowypos("20");
    system->Set_windowxsize("640");
    system->Set_windowysize("480");
    return doc;
}

// Returns the XML for one round of objects without line breaks or indents between the elements, as
// an exact comparison would trip over added white space. Values passed to Graphbase and Datafield
// are ordinary literals and need doubled backslashes, while raw literals do not.
QString SampleLabelText()
{
    QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?>)");
    // In this raw literal bemerkung has a single backslash where the ordinary literal in
    // BuildSampleLabel needs two. farbband holds its non-ASCII letters directly, so the compiler
    // must read the source in the right encoding for them to match.
    text += QStringLiteral(
        R"(<labeldata><label width="100.000" height="50.000" left="0.000" space="3.000" labeltop="-1.500" )"
        R"(labelunit="0" defaultdpi="300" printtype="0" printmode="1" labelmaterial="1" darknes="20" )"
        R"(printspeed="2" slewspeed="3" backfeedspeed="1" multilabels="1" emptylabels="0" numcopies="1" )"
        R"(xoffset="0.000" orientation="1" horizmirror="FALSE" cutterpause="FALSE" cuttercount="0" )"
        R"(showborder="FALSE" borderwidthmm="0.300" borderradiusmm="0.000" showtextborder="TRUE" )"
        R"(folie="A&amp;B &lt;x> &quot;y&quot; 'z'" laminat="" farbband="Größe" stanze="" )"
        R"(bemerkung="Zeile 1\0aZeile 2" standarddrucker="" labelspecinfo1="TRUE" labelspecinfo1data="Folie" )"
        R"(labelspecinfo2="FALSE" labelspecinfo2data="" labelspecinfo3="FALSE" labelspecinfo3data="" )"
        R"(labelspecinfo4="FALSE" labelspecinfo4data="" labelspecinfo5="FALSE" labelspecinfo5data="" )"
        R"(numlabels_field="" copylabels_field="" blanklabels_field=""/>)");
    text += QStringLiteral(R"(<object type="syncmarker">)")
            + Graphbase("Sync", "{00000000-0000-0000-0000-000000000001}")
            + QStringLiteral(R"(<graphsync/></object>)");
    text += QStringLiteral(R"(<object type="box">)")
            + Graphbase("Box\\5c1", "{00000000-0000-0000-0000-000000000002}")
            + QStringLiteral(R"(<graphbox solidfilled="FALSE" linewidthmm="0.500" roundedcorner="TRUE" )"
                             R"(cornerradiusmm="1.250"/></object>)");
    text += QStringLiteral(R"(<object type="circle">)") + Graphbase("Circle", "A1B2C3")
            + QStringLiteral(R"(<graphcircle solidfilled="TRUE" linewidthmm="0.200" fixedrelation="TRUE"/></object>)");
    text += QStringLiteral(R"(<object type="line">)") + Graphbase("Line", "A1B2C4")
            + QStringLiteral(R"(<graphline linewidthmm="0.400" vectorbeginxposmm="10.000" vectorbeginyposmm="-2.500" )"
                             R"(vectorendxposmm="30.000" vectorendyposmm="2.625"/></object>)");
    text += QStringLiteral(R"(<object type="graphic">)") + Graphbase("Logo", "A1B2C5")
            + QStringLiteral(R"(<graphimage filename="C:\Bilder\logo &amp; co.png" fixedrelation="TRUE" )"
                             R"(stutzen="FALSE" drehen="90.000" spiegelnhorizontal="FALSE" spiegelnvertikal="TRUE" )"
                             R"(invertieren="FALSE" dither="TRUE" quantisieren="FALSE"/></object>)");
    // The graphtext start tag has no closing slash because the data field goes inside it, and its
    // end tag follows after Datafield. The same holds for graphbarcode below, while the box,
    // circle, line and image have no children and close themselves.
    text += QStringLiteral(R"(<object type="text">)") + Graphbase("Text 1", "A1B2C6")
            + QStringLiteral(R"(<graphtext font="$ZebraFont0" fontsize="3.000" fontsizex="2.500" fixedxy="TRUE" )"
                             R"(align="6" orientation="1" bold="FALSE" italic="TRUE">)")
            + Datafield(QString::fromUtf8("Größe 😀\\0aZeile 2")) + QStringLiteral("</graphtext></object>");
    text += QStringLiteral(R"(<object type="barcode">)") + Graphbase("Barcode", "A1B2C7")
            + QStringLiteral(R"(<graphbarcode><graphbarcodebase type="Code 128" printratio="3.000" modulewidth="2" )"
                             R"(orientation="1" checkdigit="FALSE" checkdigitchar="" interpretationline="1" )"
                             R"(startchar="" stopchar="" addinfo1="" addinfo2=""/>)")
            + Datafield("12345") + QStringLiteral("</graphbarcode></object>");
    text += QStringLiteral(
        R"(<printlist><printlistitem itemstoprint="1" itemstoprintname="Anzahl" itemscopy="2" )"
        R"(itemscopyname="Kopien" blanklabels="" blanklabelsname="">)"
        R"(<printlistitemfielddata fieldname="Artikel" value="4711"/></printlistitem></printlist>)");
    text += QStringLiteral(
        R"(<printhist><printhistitem timestamp="24.12.2009 18:30:05" name="Lauf 1" itemsprinted="10" )"
        R"(canceled="FALSE"><printhistitemfielddata fieldname="Artikel" value="4711"/></printhistitem></printhist>)");
    // The greater-than sign in kriterium is written plainly, like the one in folie; escaping it
    // would still be valid XML but would no longer be the same text.
    text += QStringLiteral(
        R"(<database dsn="Lager" username="admin" password="c2NyYW1ibGVk+/=="><databasetable name="artikel"/>)"
        R"(<databasefield table="artikel" field="nr" type="-9"/><databasejoin left="artikel.nr" right="preise.nr"/>)"
        R"(<databaseselkrit name="artikel.nr" kriterium=">=" operator="AND" vergleich="0" wert="100"/></database>)");
    text += QStringLiteral(
        R"(<system version="1.8" zoomfactor="1.000" windowstate="0" windowxpos="10" windowypos="20" )"
        R"(windowxsize="640" windowysize="480"/></labeldata>)");
    return text;
}

// Gives the bytes of a UTF-16 little-endian file: the byte order mark FF FE and then two bytes for
// each QChar. A text of n units makes 2 + 2n bytes, and an empty text gives the mark alone.
QByteArray ToUtf16LeWithBom(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    // A QChar is one UTF-16 unit, so characters made of two units need no special step: the emoji
    // in the sample is D83D DE00 and comes out as 3D D8 00 DE.
    for (const QChar c : text) {
        char unit[2];
        // Puts the low byte first whatever the byte order of the host, so the letter ö, 00F6,
        // gives F6 00.
        qToLittleEndian<quint16>(c.unicode(), unit);
        // The length has to be passed because unit has no ending zero and often contains zero
        // bytes: the letter A is 41 00.
        bytes.append(unit, 2);
    }
    return bytes;
}
