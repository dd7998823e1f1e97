/*
 * Loads bytes as a label file, checks that saving it is stable, and then reads the whole document
 * so that trouble in the reading code shows up. WalkLabelFile sets the order: load, save, reload
 * and save again, walk the plain nodes, walk the typed elements, then save and reload once more.
 * The byte comparison has to come before the typed walk, because the typed accessors can add
 * elements to the document. The Walk functions follow the nesting of the file downwards and drop
 * the values they read. They share one running count, passed by reference.
 */
#include "LabelFileWalk.h"

#include "labelfile/LabelFile.h"

#include <vector>

namespace {

// Counts one element and calls the given getters on it from left to right, as the comma fold
// guarantees. T is deduced from the shared pointer and the getters are member pointers, so one
// template serves the different element types. A null pointer is skipped and not counted, so
// callers can pass an accessor's result straight in. An exception from a getter is not caught
// here: it ends the list early and goes up to the caller.
template <class T, class... Getters>
void CallGetters(const std::shared_ptr<T>& element, int& visited, Getters... getters)
{
    if (!element)
        return;
    ++visited;
    ((*element.*getters)(), ...);
}

// A data field can sit below a text or a barcode, so both WalkObject and WalkBarcode come here.
// The null test is left to CallGetters, so an absent field adds nothing to visited. A getter added
// to the type is not picked up by itself; it has to be named in this list.
void WalkDatafield(const IXMLdatafieldType& df, int& visited)
{
    CallGetters(df, visited, &TXMLdatafieldType::Get_datafieldtyp,
                &TXMLdatafieldType::Get_charactersettyp,
                &TXMLdatafieldType::Get_data,
                &TXMLdatafieldType::Get_mask,
                &TXMLdatafieldType::Get_table,
                &TXMLdatafieldType::Get_field,
                &TXMLdatafieldType::Get_serialnumberstart,
                &TXMLdatafieldType::Get_serialnumberinc,
                &TXMLdatafieldType::Get_sequence,
                &TXMLdatafieldType::Get_translate,
                &TXMLdatafieldType::Get_linespacing,
                &TXMLdatafieldType::Get_supressnull,
                &TXMLdatafieldType::Get_checkminlen,
                &TXMLdatafieldType::Get_minlen,
                &TXMLdatafieldType::Get_checkmaxlen,
                &TXMLdatafieldType::Get_maxlen,
                &TXMLdatafieldType::Get_checkchar,
                &TXMLdatafieldType::Get_validchars,
                &TXMLdatafieldType::Get_checknumeric,
                &TXMLdatafieldType::Get_nummin,
                &TXMLdatafieldType::Get_nummax,
                &TXMLdatafieldType::Get_fillleading,
                &TXMLdatafieldType::Get_leadingfillchar,
                &TXMLdatafieldType::Get_leadingfilllen);
}

// bc is dereferenced at once and must not be null, while its base and data field may be, since
// CallGetters tests them. Only those two are counted, so one call adds at most 2 to visited.
void WalkBarcode(const IXMLgraphbarcodeType& bc, int& visited)
{
    CallGetters(bc->Get_graphbarcodebase(), visited, &TXMLgraphbarcodebaseType::Get_printratio,
                &TXMLgraphbarcodebaseType::Get_modulewidth,
                &TXMLgraphbarcodebaseType::Get_orientation,
                &TXMLgraphbarcodebaseType::Get_checkdigit,
                &TXMLgraphbarcodebaseType::Get_checkdigitchar,
                &TXMLgraphbarcodebaseType::Get_interpretationline,
                &TXMLgraphbarcodebaseType::Get_startchar,
                &TXMLgraphbarcodebaseType::Get_stopchar,
                &TXMLgraphbarcodebaseType::Get_data,
                &TXMLgraphbarcodebaseType::Get_addinfo1,
                &TXMLgraphbarcodebaseType::Get_addinfo2,
                &TXMLgraphbarcodebaseType::Get_type);
    WalkDatafield(bc->Get_datafield(), visited);
    // A text child element that holds elements refuses its text; that is the answer
    // the binding gives such a file, not a failure of the walk.
    using Getter = QString (TXMLgraphbarcodeType::*)();
    // These getters stand in a table instead of going through CallGetters because each needs its
    // own try block: in a single fold the first refusal would skip the getters after it. One
    // pointer type fits them because they take no arguments and return a QString.
    const Getter bars[] = {&TXMLgraphbarcodeType::Get_bar_ansicodabar,
                &TXMLgraphbarcodeType::Get_bar_aztec,
                &TXMLgraphbarcodeType::Get_bar_bc412,
                &TXMLgraphbarcodeType::Get_bar_codablock_a,
                &TXMLgraphbarcodeType::Get_bar_codablock_e,
                &TXMLgraphbarcodeType::Get_bar_codablock_f,
                &TXMLgraphbarcodeType::Get_bar_code11,
                &TXMLgraphbarcodeType::Get_bar_code128,
                &TXMLgraphbarcodeType::Get_bar_code39,
                &TXMLgraphbarcodeType::Get_bar_code49,
                &TXMLgraphbarcodeType::Get_bar_code93,
                &TXMLgraphbarcodeType::Get_bar_datamatrix,
                &TXMLgraphbarcodeType::Get_bar_ean13,
                &TXMLgraphbarcodeType::Get_bar_ean8,
                &TXMLgraphbarcodeType::Get_bar_industrial2of5,
                &TXMLgraphbarcodeType::Get_bar_interleaved2of5,
                &TXMLgraphbarcodeType::Get_bar_logmars,
                &TXMLgraphbarcodeType::Get_bar_micropdf417,
                &TXMLgraphbarcodeType::Get_bar_msi,
                &TXMLgraphbarcodeType::Get_bar_pdf417,
                &TXMLgraphbarcodeType::Get_bar_planetcode,
                &TXMLgraphbarcodeType::Get_bar_plessey,
                &TXMLgraphbarcodeType::Get_bar_postnet,
                &TXMLgraphbarcodeType::Get_bar_qrcode,
                &TXMLgraphbarcodeType::Get_bar_standard2of5,
                &TXMLgraphbarcodeType::Get_bar_tcl39,
                &TXMLgraphbarcodeType::Get_bar_upc_a,
                &TXMLgraphbarcodeType::Get_bar_upc_e,
                &TXMLgraphbarcodeType::Get_bar_upcean_ext,
                &TXMLgraphbarcodeType::Get_bar_upsmaxicode};
    for (const Getter bar : bars) {
        // Only EXMLDocError is taken as a refusal, after which the loop goes on with the next
        // getter. Other exceptions leave the walk. The getters called through CallGetters have no
        // such guard, so even an EXMLDocError from one of them reaches the caller of
        // WalkLabelFile.
        try {
            (*bc.*bar)();
        } catch (const EXMLDocError&) {
        }
    }
}

// Asks the object for each kind of content in turn; an accessor that gives null to CallGetters
// adds nothing. If they all give an element and the text has n data fields, visited grows by 10 +
// n: object, base, sync, line, circle, box, barcode base, barcode data field, image and text, then
// the n fields.
void WalkObject(const IXMLobjectType& obj, int& visited)
{
    ++visited;
    // The type is read but does not choose a branch, so an object whose type and content disagree
    // is still read in full.
    obj->Get_type();
    CallGetters(obj->Get_graphbase(), visited, &TXMLgraphbaseType::Get_xposmm,
                &TXMLgraphbaseType::Get_yposmm,
                &TXMLgraphbaseType::Get_xsizemm,
                &TXMLgraphbaseType::Get_ysizemm,
                &TXMLgraphbaseType::Get_name,
                &TXMLgraphbaseType::Get_printable,
                &TXMLgraphbaseType::Get_blackcovering,
                &TXMLgraphbaseType::Get_id,
                &TXMLgraphbaseType::Get_locked);
    CallGetters(obj->Get_graphsync(), visited, &TXMLgraphsyncType::Get_dummy);
    CallGetters(obj->Get_graphline(), visited, &TXMLgraphlineType::Get_linewidthmm,
                &TXMLgraphlineType::Get_vectorbeginxposmm, &TXMLgraphlineType::Get_vectorbeginyposmm,
                &TXMLgraphlineType::Get_vectorendxposmm, &TXMLgraphlineType::Get_vectorendyposmm);
    CallGetters(obj->Get_graphcircle(), visited, &TXMLgraphcircleType::Get_linewidthmm,
                &TXMLgraphcircleType::Get_solidfilled, &TXMLgraphcircleType::Get_fixedrelation);
    CallGetters(obj->Get_graphbox(), visited, &TXMLgraphboxType::Get_linewidthmm,
                &TXMLgraphboxType::Get_solidfilled, &TXMLgraphboxType::Get_roundedcorner,
                &TXMLgraphboxType::Get_cornerradiusmm);
    WalkBarcode(obj->Get_graphbarcode(), visited);
    CallGetters(obj->Get_graphimage(), visited, &TXMLgraphimageType::Get_filename,
                &TXMLgraphimageType::Get_stutzen,
                &TXMLgraphimageType::Get_drehen,
                &TXMLgraphimageType::Get_spiegelnhorizontal,
                &TXMLgraphimageType::Get_spiegelnvertikal,
                &TXMLgraphimageType::Get_invertieren,
                &TXMLgraphimageType::Get_dither,
                &TXMLgraphimageType::Get_quantisieren,
                &TXMLgraphimageType::Get_fixedrelation);
    // Kept in a variable because it is needed for its own getters and again for the loop below. A
    // text can hold several data fields, fetched by index, while a barcode has a single one.
    const IXMLgraphtextType text = obj->Get_graphtext();
    CallGetters(text, visited, &TXMLgraphtextType::Get_font,
                &TXMLgraphtextType::Get_fontsize,
                &TXMLgraphtextType::Get_fontsizex,
                &TXMLgraphtextType::Get_fixedxy,
                &TXMLgraphtextType::Get_align,
                &TXMLgraphtextType::Get_orientation,
                &TXMLgraphtextType::Get_bold,
                &TXMLgraphtextType::Get_italic);
    for (int i = 0; i < text->Count(); ++i)
        WalkDatafield(text->Get_datafield(i), visited);
}

// CallGetters counts the database itself and then each entry of its four lists, but not the lists.
// A database with one table, one field, one join and one criterion therefore adds 5 to visited.
void WalkDatabase(const IXMLdatabaseType& db, int& visited)
{
    CallGetters(db, visited, &TXMLdatabaseType::Get_dsn, &TXMLdatabaseType::Get_username,
                &TXMLdatabaseType::Get_password);
    // The bound is asked for again on each pass instead of being stored, so it is not tied to a
    // count taken before the body ran. An empty list skips its loop.
    for (int i = 0; i < db->Get_databasetable()->Count(); ++i)
        CallGetters(db->Get_databasetable()->Get_Item(i), visited, &TXMLdatabasetableType::Get_name);
    for (int i = 0; i < db->Get_databasefield()->Count(); ++i)
        CallGetters(db->Get_databasefield()->Get_Item(i), visited, &TXMLdatabasefieldType::Get_table,
                    &TXMLdatabasefieldType::Get_field, &TXMLdatabasefieldType::Get_type);
    for (int i = 0; i < db->Get_databasejoin()->Count(); ++i)
        CallGetters(db->Get_databasejoin()->Get_Item(i), visited, &TXMLdatabasejoinType::Get_left,
                    &TXMLdatabasejoinType::Get_right);
    for (int i = 0; i < db->Get_databaseselkrit()->Count(); ++i)
        CallGetters(db->Get_databaseselkrit()->Get_Item(i), visited, &TXMLdatabaseselkritType::Get_name,
                    &TXMLdatabaseselkritType::Get_operator, &TXMLdatabaseselkritType::Get_kriterium,
                    &TXMLdatabaseselkritType::Get_vergleich, &TXMLdatabaseselkritType::Get_wert);
}

// The history is counted by hand because no getter list is called on it; CallGetters counts the
// items and their field entries. A history with 2 items of 3 field entries each adds 1 + 2 + 6 = 9
// to visited.
void WalkPrintHistory(const IXMLprinthistType& hist, int& visited)
{
    ++visited;
    for (int i = 0; i < hist->Count(); ++i) {
        const IXMLprinthistitemType item = hist->Get_printhistitem(i);
        CallGetters(item, visited, &TXMLprinthistitemType::Get_timestamp, &TXMLprinthistitemType::Get_name,
                    &TXMLprinthistitemType::Get_itemsprinted, &TXMLprinthistitemType::Get_canceled);
        // The field entries belong to the item, so j starts at 0 for each item and runs against
        // the item's own Count, not that of the history.
        for (int j = 0; j < item->Count(); ++j)
            CallGetters(item->Get_printhistitemfielddata(j), visited, &TXMLprinthistitemfielddataType::Get_fieldname,
                        &TXMLprinthistitemfielddataType::Get_value);
    }
}

// Has the same two levels as WalkPrintHistory, items and their field entries, and counts them in
// the same way. A list without items adds just 1.
void WalkPrintList(const IXMLprintlistType& list, int& visited)
{
    ++visited;
    for (int i = 0; i < list->Count(); ++i) {
        const IXMLprintlistitemType item = list->Get_printlistitem(i);
        CallGetters(item, visited, &TXMLprintlistitemType::Get_itemstoprint,
                    &TXMLprintlistitemType::Get_itemstoprintname, &TXMLprintlistitemType::Get_itemscopy,
                    &TXMLprintlistitemType::Get_itemscopyname, &TXMLprintlistitemType::Get_blanklabels,
                    &TXMLprintlistitemType::Get_blanklabelsname);
        for (int j = 0; j < item->Count(); ++j)
            CallGetters(item->Get_printlistitemfielddata(j), visited, &TXMLprintlistitemfielddataType::Get_fieldname,
                        &TXMLprintlistitemfielddataType::Get_value);
    }
}

// Every node through the plain node interface, without recursion.
void WalkNodes(const IXMLDocument& doc, int& visited)
{
    // Starting at the document element leaves out nodes that stand beside it, such as a comment
    // before the root. The waiting nodes live in the vector and not in nested calls, so deep
    // nesting in a file cannot use up the call stack here.
    std::vector<IXMLNode> pending{doc->DocumentElement()};
    while (!pending.empty()) {
        // Copied out first, because pop_back destroys the entry in the vector. Taking from the
        // back visits the last child first: for a root with children A and B the order is root, B,
        // what lies under B, then A.
        const IXMLNode node = pending.back();
        pending.pop_back();
        ++visited;
        node->NodeName();
        node->AttributeCount();
        // Text is asked for only where the node is a text element or no element at all. Other
        // elements can hold child elements and may refuse to give a text, and an exception from
        // here would end the walk.
        if (node->IsTextElement() || !node->IsElement())
            node->Text();
        for (int i = 0; i < node->ChildCount(); ++i)
            pending.push_back(node->ChildNode(i));
    }
}

// Returns true only when both steps worked. On false, error shows which one failed: a load failure
// gets a prefix, a save failure keeps the saver's message. After a load failure, saved still holds
// the bytes and reloaded is null.
bool SaveAndReload(const IXMLDocument& doc, QByteArray& saved, IXMLDocument& reloaded, QString& error)
{
    if (!SaveLabelFile(doc, saved, &error))
        return false;
    reloaded = LoadLabelFile(saved, &error);
    if (!reloaded) {
        error = QStringLiteral("saved bytes do not load: ") + error;
        return false;
    }
    return true;
}

}  // namespace

// Bytes that LoadLabelFile turns down by returning null end the run at once: loaded stays false,
// error holds the reason and visited stays 0.
TLabelFileWalkResult WalkLabelFile(const QByteArray& bytes)
{
    TLabelFileWalkResult result;
    const IXMLDocument doc = LoadLabelFile(bytes, &result.error);
    if (!doc)
        return result;
    result.loaded = true;

    // What a loaded file saves as must save again unchanged after loading.
    QByteArray first;
    // Saved from the reloaded document, while first is saved from doc. The two saves are compared
    // with each other and not with the input, whose spelling may differ from what the saver
    // writes.
    QByteArray second;
    IXMLDocument reloaded;
    if (SaveAndReload(doc, first, reloaded, result.roundTripError)) {
        // Reached only after the saved bytes have loaded again, so this flag stands for both
        // steps.
        result.saved = true;
        if (!reloaded->SaveToBytes(second, &result.roundTripError) || second != first) {
            result.roundTripOk = false;
            // A message left by the saver is kept; this text fills in when there is none, as when
            // the save worked and only the bytes differ.
            if (result.roundTripError.isEmpty())
                result.roundTripError = QStringLiteral("second save differs from the first");
        }
    }

    // Runs ahead of the typed walk so that it does not meet elements the accessors add. Both walks
    // add to the same count, so an element reached by both is counted twice: visited measures work
    // done, not the size of the file.
    WalkNodes(doc, result.visited);
    // Without label data the typed walk is skipped, but the node walk and the first save check
    // have already run.
    if (const IXMLlabeldataType root = GetLabelData(doc)) {
        ++result.visited;
        CallGetters(root->Get_label(), result.visited, &TXMLlabelType::Get_width,
                &TXMLlabelType::Get_height,
                &TXMLlabelType::Get_left,
                &TXMLlabelType::Get_space,
                &TXMLlabelType::Get_labeltop,
                &TXMLlabelType::Get_labelunit,
                &TXMLlabelType::Get_defaultdpi,
                &TXMLlabelType::Get_printtype,
                &TXMLlabelType::Get_printmode,
                &TXMLlabelType::Get_labelmaterial,
                &TXMLlabelType::Get_darknes,
                &TXMLlabelType::Get_printspeed,
                &TXMLlabelType::Get_slewspeed,
                &TXMLlabelType::Get_backfeedspeed,
                &TXMLlabelType::Get_multilabels,
                &TXMLlabelType::Get_emptylabels,
                &TXMLlabelType::Get_numcopies,
                &TXMLlabelType::Get_xoffset,
                &TXMLlabelType::Get_orientation,
                &TXMLlabelType::Get_horizmirror,
                &TXMLlabelType::Get_cutterpause,
                &TXMLlabelType::Get_cuttercount,
                &TXMLlabelType::Get_showborder,
                &TXMLlabelType::Get_borderwidthmm,
                &TXMLlabelType::Get_borderradiusmm,
                &TXMLlabelType::Get_showtextborder,
                &TXMLlabelType::Get_folie,
                &TXMLlabelType::Get_laminat,
                &TXMLlabelType::Get_farbband,
                &TXMLlabelType::Get_stanze,
                &TXMLlabelType::Get_bemerkung,
                &TXMLlabelType::Get_standarddrucker,
                &TXMLlabelType::Get_labelspecinfo1,
                &TXMLlabelType::Get_labelspecinfo2,
                &TXMLlabelType::Get_labelspecinfo3,
                &TXMLlabelType::Get_labelspecinfo4,
                &TXMLlabelType::Get_labelspecinfo5,
                &TXMLlabelType::Get_labelspecinfo1data,
                &TXMLlabelType::Get_labelspecinfo2data,
                &TXMLlabelType::Get_labelspecinfo3data,
                &TXMLlabelType::Get_labelspecinfo4data,
                &TXMLlabelType::Get_labelspecinfo5data,
                &TXMLlabelType::Get_numlabels_field,
                &TXMLlabelType::Get_copylabels_field,
                &TXMLlabelType::Get_blanklabels_field);
        CallGetters(root->Get_system(), result.visited, &TXMLsystemType::Get_version,
                &TXMLsystemType::Get_zoomfactor,
                &TXMLsystemType::Get_windowxsize,
                &TXMLsystemType::Get_windowysize,
                &TXMLsystemType::Get_windowxpos,
                &TXMLsystemType::Get_windowypos,
                &TXMLsystemType::Get_windowstate,
                &TXMLsystemType::Get_psconverted);
        for (int i = 0; i < root->Get_database()->Count(); ++i)
            WalkDatabase(root->Get_database()->Get_Item(i), result.visited);
        for (int i = 0; i < root->Get_object()->Count(); ++i)
            WalkObject(root->Get_object()->Get_Item(i), result.visited);
        for (int i = 0; i < root->Get_printhist()->Count(); ++i)
            WalkPrintHistory(root->Get_printhist()->Get_Item(i), result.visited);
        for (int i = 0; i < root->Get_printlist()->Count(); ++i)
            WalkPrintList(root->Get_printlist()->Get_Item(i), result.visited);
        ReadLabelFileVersion(root->Node());
    }

    // Whatever the accessors added must still save into a file that loads.
    if (result.saved && result.roundTripOk) {
        // Skipped after an earlier failure, so the first message in roundTripError is not
        // overwritten. The bytes are not compared with first, since added elements may change
        // them; it is enough that they load.
        QByteArray afterWalk;
        if (!SaveAndReload(doc, afterWalk, reloaded, result.roundTripError))
            result.roundTripOk = false;
    }
    return result;
}
