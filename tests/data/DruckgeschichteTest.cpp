// The print history: entries and their pairs, the exact "printhist" element, round
// trips, damaged time stamps that cost nothing, recording a print pass, and the label
// document reading its print list, history and database definition from a file.

#include "LabelDataTestUtil.h"

#include "common/TestUtil.h"
#include "core/Base64.h"
#include "core/ValueText.h"
#include "data/Druckgeschichte.h"
#include "data/Startwert.h"
#include "document/Etikette.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace labeldata;

namespace {

// A TDateTime counts days, with the time of day as the fraction, which is why callers add
// EncodeDate and EncodeTime to get one time stamp.
TDruckgeschichteZeile Entry(TDateTime when, const QString& name, int items, bool canceled)
{
    TDruckgeschichteZeile z;
    z.SetTimestamp(when);
    z.SetName(name);
    z.SetItemsPrinted(items);
    z.SetCanceled(canceled);
    return z;
}

// Two contrasting entries: the first is canceled and holds characters that need escaping in the
// file (backslash, tab, line feed, markup), the second is plain and has no pairs, so it is written
// without child elements.
TDruckgeschichte SampleHistory()
{
    TDruckgeschichte h;
    TDruckgeschichteZeile first = Entry(EncodeDate(2009, 3, 5) + EncodeTime(14, 7, 9, 0), "ad\\min\t", 12, true);
    first.AddVariableData("Artikel", "47\\11");
    first.AddVariableData("Text", "a\nb <&>");
    h.Add(first);
    h.Add(Entry(EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 59, 0), "lager", 1, false));
    return h;
}

// Writes into a new label document each time, so the text holds this history and nothing from an
// earlier save.
QString Save(TDruckgeschichte& h)
{
    IXMLDocument doc = NewLabelDocument();
    h.SaveToXml(doc);
    return SavedText(doc);
}

// Passes on the result of LoadFromXml, which is false when the element has no children. The parsed
// document is local and gone on return, so what tests read afterwards comes from the history
// itself.
bool LoadInto(TDruckgeschichte& h, const QString& body)
{
    IXMLDocument doc = LoadText(body);
    return h.LoadFromXml(Element(doc, "printhist"), QStringLiteral("1.8"));
}

// The two-argument form of arg fills both places in one pass, so a percent sign in the time stamp
// is not taken for a placeholder. The attributes stand in the order the writer uses, which lets
// tests compare this text directly with a saved file.
QString Item(const QString& timestamp, const QString& name)
{
    return QStringLiteral(R"(<printhistitem timestamp="%1" name="%2" itemsprinted="3" canceled="FALSE"/>)")
        .arg(timestamp, name);
}

}  // namespace

TEST(Druckgeschichte, EntriesAndPairs)
{
    TDruckgeschichte h = SampleHistory();
    EXPECT_EQ(h.GetCount(), 2);
    TDruckgeschichteZeile z;
    ASSERT_TRUE(h.GetZeile(0, z));
    EXPECT_EQ(z.GetName(), QStringLiteral("ad\\min\t"));
    EXPECT_EQ(z.GetItemsPrinted(), 12);
    EXPECT_TRUE(z.GetCanceled());
    EXPECT_EQ(z.GetVariableDataCount(), 2);
    QString field = "x", value = "y";
    // Index 1 is the second pair, and the call overwrites both preset texts. The next call uses
    // index 2, one past the end, and must empty them again instead of leaving the old pair in
    // place.
    z.GetVariableData(1, field, value);
    EXPECT_EQ(field, QStringLiteral("Text"));
    z.GetVariableData(2, field, value);
    EXPECT_TRUE(field.isEmpty());
    EXPECT_TRUE(value.isEmpty());
    // Both ends of the range are checked: with two entries, 2 is the first invalid index and -1
    // lies before the start. Each gives false.
    EXPECT_FALSE(h.GetZeile(2, z));
    EXPECT_FALSE(h.GetZeile(-1, z));
    // Entries are copies: changing the one read changes nothing stored.
    z.SetName("changed");
    h.GetZeile(0, z);
    EXPECT_EQ(z.GetName(), QStringLiteral("ad\\min\t"));
    h.Clear();
    EXPECT_EQ(h.GetCount(), 0);
}

TEST(Druckgeschichte, WritesTheHistoryExactly)
{
    TDruckgeschichte h = SampleHistory();
    // Backslash, tab and line feed are stored as a backslash and two hex digits: \5c, \09 and \0a.
    // The markup characters < and & become XML entities, while > stays as it is.
    EXPECT_EQ(Save(h),
              FileText(QStringLiteral(
                  R"(<printhist>)"
                  R"(<printhistitem timestamp="05.03.2009 14:07:09" name="ad\5cmin\09" itemsprinted="12" canceled="TRUE">)"
                  R"(<printhistitemfielddata fieldname="Artikel" value="47\5c11"/>)"
                  R"(<printhistitemfielddata fieldname="Text" value="a\0ab &lt;&amp;>"/></printhistitem>)"
                  R"(<printhistitem timestamp="31.12.2024 23:59:59" name="lager" itemsprinted="1" canceled="FALSE"/>)"
                  R"(</printhist>)")));
    // A history without entries writes no printhist element at all, so the file equals one that
    // never had a history.
    TDruckgeschichte never;
    EXPECT_EQ(Save(never), EmptyFileText());
}

TEST(Druckgeschichte, RoundTripsByteForByte)
{
    TDruckgeschichte h = SampleHistory();
    IXMLDocument first = NewLabelDocument();
    h.SaveToXml(first);
    // These bytes are the reference for the end of the test, where the loaded history is saved
    // again and must give exactly the same file.
    const QByteArray bytes = SavedBytes(first);

    IXMLDocument loaded = Load(bytes);
    TDruckgeschichte back;
    back.Add(Entry(1.0, "stale", 1, false));  // loading replaces the history
    ASSERT_TRUE(back.LoadFromXml(Element(loaded, "printhist"), QStringLiteral("1.8")));
    ASSERT_EQ(back.GetCount(), 2);
    TDruckgeschichteZeile z, orig;
    back.GetZeile(0, z);
    h.GetZeile(0, orig);
    EXPECT_EQ(DateTimeToText(z.GetTimestamp()), QStringLiteral("05.03.2009 14:07:09"));
    // The tolerance is in days: 1e-9 of a day is about 0.09 milliseconds, far below the one-second
    // resolution of the stored text but wide enough for rounding in the fraction.
    EXPECT_NEAR(z.GetTimestamp(), orig.GetTimestamp(), 1e-9);
    // A time stamp that was understood is kept as a number only; the original text is held just
    // for those that could not be taken over.
    EXPECT_FALSE(z.HasStoredTimestampText());
    EXPECT_EQ(z.GetName(), orig.GetName());
    EXPECT_TRUE(z.GetCanceled());
    QString field, value;
    z.GetVariableData(1, field, value);
    EXPECT_EQ(value, QStringLiteral("a\nb <&>"));
    back.GetZeile(1, z);
    EXPECT_EQ(z.GetVariableDataCount(), 0);

    IXMLDocument second = NewLabelDocument();
    back.SaveToXml(second);
    EXPECT_EQ(SavedBytes(second), bytes);
}

TEST(Druckgeschichte, CancelFlagAndCounts)
{
    // The cancel flag is true for "TRUE" in any mix of cases and false for other texts such as
    // "yes" or an empty one. Counts take the leading number: "12abc" gives 12, " 7" gives 7, "x"
    // and an empty text give 0.
    struct Case { const char* canceled; const char* items; bool wantCanceled; int wantItems; };
    for (const Case& c : std::vector<Case>{{"TRUE", "5", true, 5},  {"true", "12abc", true, 12},
                                           {"True", "", true, 0},   {"FALSE", "x", false, 0},
                                           {"yes", "-3", false, -3}, {"", " 7", false, 7}}) {
        TDruckgeschichte h;
        ASSERT_TRUE(LoadInto(h, QStringLiteral(R"(<printhist><printhistitem timestamp="01.02.2003 04:05:06" )"
                                               R"(itemsprinted="%1" canceled="%2"/></printhist>)")
                                    .arg(QString::fromLatin1(c.items), QString::fromLatin1(c.canceled))));
        TDruckgeschichteZeile z;
        ASSERT_TRUE(h.GetZeile(0, z));
        EXPECT_EQ(z.GetCanceled(), c.wantCanceled) << c.canceled;
        EXPECT_EQ(z.GetItemsPrinted(), c.wantItems) << c.items;
        // The element has no name attribute, which reads as an empty name and does not reject the
        // entry.
        EXPECT_TRUE(z.GetName().isEmpty());
    }
}

TEST(Druckgeschichte, DamagedTimeStampsCostNothing)
{
    // Time stamps that are no date, or not in the file's form, keep their entry and the
    // entries after it, and are written back as they stood.
    for (const char* bad : {"", "31.02.2009 10:00:00", "kaputt", "05.03.2009 25:00:00", "00.00.0000 00:00:00",
                            "5.3.2009 14:07:09", "05.03.2009 14:07:09 extra", "01.01.1850 10:00:00"}) {
        // The damaged entry stands between two good ones, so the test notices both a reader that
        // drops it and one that stops there and loses the third.
        const QString body = QStringLiteral("<printhist>") + Item("05.03.2009 14:07:09", "erster") +
                             Item(QString::fromLatin1(bad), "zweiter") + Item("06.03.2009 08:00:00", "dritter") +
                             QStringLiteral("</printhist>");
        IXMLDocument doc = LoadText(body);
        TDruckgeschichte h;
        EXPECT_TRUE(h.LoadFromXml(Element(doc, "printhist"), QStringLiteral("1.8"))) << bad;
        ASSERT_EQ(h.GetCount(), 3) << bad;
        TDruckgeschichteZeile z;
        h.GetZeile(1, z);
        EXPECT_EQ(z.GetName(), QStringLiteral("zweiter"));
        EXPECT_EQ(z.GetItemsPrinted(), 3);
        // Either way of keeping the text is accepted, as long as it comes back unchanged.
        // "5.3.2009 14:07:09" needs the stored text: as a date it would be written "05.03.2009
        // 14:07:09" and fail the comparison.
        if (z.HasStoredTimestampText())
            EXPECT_EQ(z.GetStoredTimestampText(), QString::fromLatin1(bad));
        else
            EXPECT_EQ(DateTimeToText(z.GetTimestamp()), QString::fromLatin1(bad));
        // The entry after the damaged one must have its own date and no stored text, so nothing
        // carries over from one entry to the next.
        h.GetZeile(2, z);
        EXPECT_EQ(DateTimeToText(z.GetTimestamp()), QStringLiteral("06.03.2009 08:00:00"));
        EXPECT_FALSE(z.HasStoredTimestampText());

        // The next save keeps the entry as it was read.
        EXPECT_EQ(Save(h), FileText(body)) << bad;
    }
    // An unreadable time stamp reads as 0; a new time stamp replaces the stored text.
    TDruckgeschichte h;
    LoadInto(h, QStringLiteral("<printhist>") + Item("kaputt", "x") + QStringLiteral("</printhist>"));
    TDruckgeschichteZeile z;
    h.GetZeile(0, z);
    EXPECT_EQ(z.GetTimestamp(), 0.0);
    // The stored text has to go when a new time is set; otherwise the next save would write
    // "kaputt" again instead of the new date.
    z.SetTimestamp(EncodeDate(2010, 1, 29));
    EXPECT_FALSE(z.HasStoredTimestampText());
}

TEST(Druckgeschichte, EmptyAndForeignElements)
{
    // Starts with two entries so that the count of 0 afterwards shows that loading cleared them,
    // even though it returned false.
    TDruckgeschichte h = SampleHistory();
    // No children: false, and the history is empty.
    EXPECT_FALSE(LoadInto(h, QStringLiteral("<printhist/>")));
    EXPECT_EQ(h.GetCount(), 0);
    h = SampleHistory();
    // A missing element is treated like an empty one: false, and the old entries are gone.
    EXPECT_FALSE(h.LoadFromXml(nullptr, QString()));
    EXPECT_EQ(h.GetCount(), 0);

    // Unknown elements and loose text are passed over at both levels. "\zz" is not a backslash
    // with two hex digits, so it stays in the name as written, and a pair without a value
    // attribute is kept with an empty value.
    EXPECT_TRUE(LoadInto(h, QStringLiteral(R"(<printhist><other/>text)"
                                           R"(<printhistitem timestamp="01.02.2003 04:05:06" name="a\zz">)"
                                           R"(<printhistitemfielddata fieldname="F"/><x fieldname="G" value="1"/>)"
                                           R"(</printhistitem></printhist>)")));
    ASSERT_EQ(h.GetCount(), 1);
    TDruckgeschichteZeile z;
    h.GetZeile(0, z);
    EXPECT_EQ(z.GetName(), QStringLiteral("a\\zz"));
    ASSERT_EQ(z.GetVariableDataCount(), 1);
    // The value is preset so that the empty result below must come from GetVariableData.
    QString field, value = "x";
    z.GetVariableData(0, field, value);
    EXPECT_EQ(field, QStringLiteral("F"));
    EXPECT_TRUE(value.isEmpty());
}

TEST(Druckgeschichte, RecordsAPrintPass)
{
    TStartwert werte;
    werte.AddZeile("Artikel", 0, 0, false, nullptr);
    werte.AddZeile("Leer", 0, 0, false, nullptr);  // no value: no pair
    werte.AddZeile("Nummer", 0, 0, false, nullptr);
    werte.AddValue("Artikel", "4711", 0);
    // Only the value at index 0 goes into the history entry, so "second" must not appear in any
    // pair.
    werte.AddValue("Artikel", "second", 1);
    // An empty value is still a value: Nummer gets a pair with empty text, while Leer, which has
    // none, gets no pair. That makes two pairs from three variables.
    werte.AddValue("Nummer", "", 0);
    const TDateTime now = EncodeDate(2010, 1, 29) + EncodeTime(8, 5, 0, 0);
    TDruckgeschichteZeile z = MakeDruckgeschichteZeile(now, 25, werte);
    // Exact equality is right here, because the time is handed over as a number and does not pass
    // through text.
    EXPECT_EQ(z.GetTimestamp(), now);
    EXPECT_EQ(z.GetItemsPrinted(), 25);
    EXPECT_FALSE(z.GetCanceled());
    EXPECT_EQ(z.GetName(), GetPrintUserName());
    EXPECT_FALSE(z.GetName().isEmpty());
    ASSERT_EQ(z.GetVariableDataCount(), 2);
    QString field, value;
    z.GetVariableData(0, field, value);
    EXPECT_EQ(field, QStringLiteral("Artikel"));
    EXPECT_EQ(value, QStringLiteral("4711"));
    z.GetVariableData(1, field, value);
    EXPECT_EQ(field, QStringLiteral("Nummer"));
    EXPECT_TRUE(value.isEmpty());

    // Every pass lands in the history, oldest first, and is saved with the label.
    TDruckgeschichte h;
    z.SetCanceled(true);
    h.Add(z);
    // Adding 1.0 moves the time by one day, from 29.01.2010 to 30.01.2010 at the same 08:05:00,
    // which is the text looked for in the saved file.
    h.Add(MakeDruckgeschichteZeile(now + 1.0, 3, TStartwert()));
    EXPECT_EQ(h.GetCount(), 2);
    EXPECT_TRUE(Save(h).contains(QStringLiteral(R"(timestamp="30.01.2010 08:05:00")")));
}

// ---------------------------------------------------------------------------------
// The label document reads the three elements from a label file, not from XML text.

namespace {

// Replaces the message box for its lifetime: each text is collected and answered with mrOk, so a
// load that reports a problem does not wait for a user. The handler holds a pointer to this
// object, so the object must not be copied or moved, and the destructor has to remove the handler.
class QuietMessages {
public:
    QuietMessages()
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, TMsgIcon, int) {
            texts << text;
            return int(mrOk);
        });
    }
    ~QuietMessages() { SetMessageBoxHandler(nullptr); }
    QStringList texts;
};

// Builds a body with a print list, one history entry and a database definition. The password must
// already be in its stored form. The final arg applies only to the literal with the database
// element, so a percent sign in extra is left alone.
QString LabelFileBody(const QString& extra, const QString& password)
{
    return QStringLiteral(
               R"(<label width="80.000" height="30.000"/>)"
               R"(<object type="syncmarker"><graphbase ysizemm="4.000" name="Synchronmarke"/><graphsync/></object>)"
               R"(<printlist><printlistitem itemstoprint="4" itemstoprintname="Anzahl" itemscopy="2" itemscopyname="Kopien">)"
               R"(<printlistitemfielddata fieldname="Artikel" value="4711"/></printlistitem></printlist>)"
               R"(<printhist>)") +
           Item("05.03.2009 14:07:09", "lager") +
           QStringLiteral(R"(</printhist><database dsn="Lager" username="u" password="%1">)"
                          R"(<databasetable name="Artikel"/></database>)")
               .arg(password) +
           extra + QStringLiteral(R"(<system version="1.8"/>)");
}

QString WriteLabelFile(const QString& name, const QString& body)
{
    const QString text = FileText(body);
    // FF FE is the byte order mark of little-endian UTF-16. The characters are then copied from
    // memory as they are, two bytes per unit, which matches the mark on a little-endian machine.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QString path = tvtest::TestHome() + QLatin1Char('/') + name;
    EXPECT_TRUE(tvtest::WriteFileBytes(path, bytes));
    return path;
}

}  // namespace

TEST(LabelDataInDocument, LoadedFromFilesOnly)
{
    // Declared before the documents, so it is destroyed after them and catches every message they
    // show. The collected texts also explain a failed load below.
    QuietMessages messages;
    const QString body = LabelFileBody(QString(), StorePassword("pw"));
    TEtikette doc;
    std::uint8_t result = 0;
    ASSERT_TRUE(doc.LoadFromFile(WriteLabelFile("daten.tv", body), result)) << messages.texts.join('|').toStdString();
    EXPECT_EQ(result, 0);
    int rows = 0, entries = 0;
    doc.GetStartwert().GetDimensions(rows, entries);
    // The single printlistitem names Anzahl, Kopien and the field Artikel; the expected size is
    // three rows with one entry.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(doc.GetDruckgeschichte().GetCount(), 1);
    EXPECT_EQ(doc.GetDatabase().GetDsn(), QStringLiteral("Lager"));
    // The file holds the output of StorePassword; the document must give back the plain text.
    EXPECT_EQ(doc.GetDatabase().GetPassword(), QStringLiteral("pw"));
    EXPECT_EQ(doc.GetDatabase().GetTableCount(), 1);

    // A preview reads the objects only.
    TEtikette preview;
    ASSERT_TRUE(preview.LoadFromXmlText(FileText(body)));
    // rows still holds 3 from the first document, so the 0 below shows that the call really set
    // it.
    preview.GetStartwert().GetDimensions(rows, entries);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(preview.GetDruckgeschichte().GetCount(), 0);
    EXPECT_EQ(preview.GetDatabase().GetTableCount(), 0);

    // A file that fails to load leaves a new empty label: nothing of its print list,
    // history or database definition stays behind, its password least of all.
    const QString broken = LabelFileBody(QStringLiteral(R"(<object type="undef"/>)"), StorePassword("pw"));
    // Uses the document that was loaded successfully before, so the checks cover two things: the
    // data of the first file must be gone, and none of the second file's may remain.
    ASSERT_FALSE(doc.LoadFromFile(WriteLabelFile("kaputt.tv", broken), result));
    EXPECT_EQ(result, 6);
    doc.GetStartwert().GetDimensions(rows, entries);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(doc.GetDruckgeschichte().GetCount(), 0);
    EXPECT_TRUE(doc.GetDatabase().GetPassword().isEmpty());
    EXPECT_TRUE(doc.GetDatabase().GetDsn().isEmpty());
    EXPECT_EQ(doc.GetDatabase().GetTableCount(), 0);
}
