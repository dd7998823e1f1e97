/*
 * Sets up a label with one text object for tests of the text dialog, and provides the helpers that
 * drive the dialog and read back what it wrote. Show opens the dialog and runs a test's steps
 * inside it. Results are read from a file saved through the label itself: SavedBytes writes and
 * reads it, and SavedLabel and Saved build on those bytes. The free functions at the end collect a
 * form's captions, compare them across the interface languages and check that help sections exist.
 * Screen fonts and the dialog table are global state, set for each fixture and reset when it goes.
 */
#include "TextDialogFixture.h"

#include "app/HelpTable.h"
#include "common/TestUtil.h"
#include "document/EtiketteTestAccess.h"
#include "labelfile/LabelFile.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"

#include "platform/Translator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

namespace tvtest {

// A fixed list, so that what the dialog offers does not depend on the fonts installed on the
// machine.
QStringList TFixedScreenFonts::Fonts() const
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Mono")};
}

// Empties the dialog table before installing the text dialog, so no entry from elsewhere stays in
// it. The text object comes last, when fonts, window and bitmaps are connected.
TTextDialogFixture::TTextDialogFixture()
{
    SetScreenFonts(&fonts);
    doc.SetOwnerWindow(&window);
    doc.GetPaintInterface().SetBitmaps(&top, &left, &main);
    SetObjectDialogTable({});
    ModifyObjectDialogTable([](TObjectDialogTable& t) { t.ShowTextDialog = RunTextDialog; });
    text = AddText(QStringLiteral("TEXT"), QStringLiteral("Abc"));
}

// This body runs before the members are destroyed, so the pointers to fonts, bitmaps and window
// are withdrawn while their targets still exist.
TTextDialogFixture::~TTextDialogFixture()
{
    SetObjectDialogTable({});
    SetScreenFonts(nullptr);
    doc.GetPaintInterface().SetBitmaps(nullptr, nullptr, nullptr);
    doc.SetOwnerWindow(nullptr);
}

// The order counts: type and mask are set before the content, and a formula is parsed once its
// text is there. The origin is set again at the end, so that (x, y) holds for the finished object.
TGraphText* TTextDialogFixture::AddText(const QString& name, const QString& content, TDataFieldTyp type, double x,
                                        double y)
{
    auto* object = TEtiketteTestAccess::Add(doc, new TGraphText(&doc));
    object->SetName(name);
    object->StoreFontName(QStringLiteral("DejaVu Sans"));
    object->StoreFontSize(5.0);
    object->StoreFontSizeX(5.0);
    object->SetDataFieldTyp(type);
    if (type == dftSerienummer)
        object->TDataField::SetMask(QStringLiteral("####"));
    object->SetTextOrigin(x, y);
    object->SetData(content);
    if (type == dftFormel) {
        QString error;
        object->ParseData(error);
    }
    object->SetTextOrigin(x, y);
    return object;
}

// The runner is in place before the call that blocks until the dialog closes. An empty drive just
// opens the dialog, and a null object stands for the fixture's own text. The result is what
// ShowTextDialog returns.
int TTextDialogFixture::Show(const std::function<void(TfrmText&)>& drive, int page, TGraphText* object)
{
    TScopedModalRunner runner([&drive](QDialog& dialog) {
        auto* form = dynamic_cast<TfrmText*>(&dialog);
        if (!form) {
            ADD_FAILURE() << "not the text dialog";
            return;
        }
        if (drive)
            drive(*form);
    });
    return ShowTextDialog(object ? object : text, page);
}

// Saves afresh at each call to the same path, overwriting the previous file.
QByteArray TTextDialogFixture::SavedBytes()
{
    const QString path = TestHome() + QStringLiteral("/text-dialog.tv");
    EXPECT_TRUE(doc.SaveToFile(path));
    return ReadFileBytes(path);
}

// The file is UTF-16, hence half as many code units as bytes. The password value is blanked, so
// texts can be compared regardless of it.
QString TTextDialogFixture::SavedLabel()
{
    const QByteArray bytes = SavedBytes();
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    text.replace(QRegularExpression(QStringLiteral("password=\"[^\"]*\"")), QStringLiteral("password=\"\""));
    return text;
}

// Returns the attributes of one element of the first object with that name. An element name not
// handled below yields graphbase. A file that does not load or an object that is not found fails
// the test and gives an empty result; an element the object lacks gives an empty result without a
// failure.
TAttributes TTextDialogFixture::Saved(const char* element, const QString& objectName)
{
    TAttributes attributes;
    const IXMLDocument file = LoadLabelFile(SavedBytes());
    if (!file) {
        ADD_FAILURE() << "the saved label does not load";
        return attributes;
    }
    for (pugi::xml_node object = file->DocumentElement()->Node().child("object"); object;
         object = object.next_sibling("object")) {
        if (QString::fromUtf8(object.child("graphbase").attribute("name").value()) != objectName)
            continue;
        pugi::xml_node node = object.child("graphbase");
        // The text element lies directly under the object, while a barcode's base data is one
        // level deeper. A datafield is taken from the text if there is one, otherwise from the
        // barcode.
        if (qstrcmp(element, "graphtext") == 0)
            node = object.child("graphtext");
        else if (qstrcmp(element, "graphbarcodebase") == 0)
            node = object.child("graphbarcode").child("graphbarcodebase");
        else if (qstrcmp(element, "datafield") == 0)
            node = object.child("graphtext") ? object.child("graphtext").child("datafield")
                                             : object.child("graphbarcode").child("datafield");
        for (const pugi::xml_attribute a : node.attributes())
            attributes[QString::fromUtf8(a.name())] = QString::fromUtf8(a.value());
        return attributes;
    }
    ADD_FAILURE() << "no object " << qPrintable(objectName) << " in the saved label";
    return attributes;
}

void ShowPage(TfrmText& form, int page) { form.PageControl->setCurrentIndex(page); }

// Keys are object names, list entries get their index appended. Controls without a name share the
// empty key and overwrite each other there, which the check for empty names below picks up.
TCaptions FormCaptions(QDialog& form, std::initializer_list<const QComboBox*> lists)
{
    TCaptions texts;
    texts[QStringLiteral("window")] = form.windowTitle();
    for (QTabWidget* tabs : form.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts[tabs->widget(i)->objectName()] = tabs->tabText(i);
    for (QLabel* label : form.findChildren<QLabel*>())
        texts[label->objectName()] = label->text();
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (!qobject_cast<QTabBar*>(button->parentWidget()))  // the tab bar's scroll arrows
            texts[button->objectName()] = button->text();
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        texts[group->objectName()] = group->title();
    for (const QComboBox* list : lists)
        for (int i = 0; i < list->count(); ++i)
            texts[list->objectName() + QString::number(i)] = list->itemText(i);
    return texts;
}

// Collects in each language first and restores the previous one before checking. Collect must
// return the same names every time, because each German name is looked up in the other two
// results. German and English go back to the caller for further checks.
void ExpectCaptionsInThreeLanguages(const std::function<TCaptions()>& collect, TCaptions& german, TCaptions& english,
                                    const QStringList& sameEverywhere)
{
    TCaptions russian;
    const TTranslator::Language previous = TTranslator::Instance().GetLanguage();
    for (const auto& [language, texts] : {std::pair{TTranslator::German, &german},
                                          std::pair{TTranslator::English, &english},
                                          std::pair{TTranslator::Russian, &russian}}) {
        TTranslator::Instance().SetLanguage(language);
        *texts = collect();
    }
    TTranslator::Instance().SetLanguage(previous);
    for (const auto& [name, de] : german) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_TRUE(!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) << "every control is named";
        for (const QString& caption : {de, english.at(name), russian.at(name)}) {
            EXPECT_FALSE(caption.isEmpty());
            EXPECT_FALSE(caption.startsWith(QLatin1String("IDT_")));
        }
        // Captions that are rightly the same in Russian and English, such as OK, have to be
        // excepted by name.
        if (name != QLatin1String("cmdOk") && !sameEverywhere.contains(name)) {
            EXPECT_NE(russian.at(name), english.at(name)) << "no fallback from Russian to English";
        }
    }
}

// Follows each context number to its topic and looks for the topic's anchor as an id in the German
// and the English page. An unknown context ends this function, so the contexts after it are not
// checked.
void ExpectHelpSections(std::initializer_list<int> contexts)
{
    for (int context : contexts) {
        const THelpTopic* topic = FindHelpTopic(context);
        ASSERT_TRUE(topic) << context;
        for (const char* language : {"de", "en"}) {
            SCOPED_TRACE(language);
            const QString page = QString::fromUtf8(ReadFileBytes(
                FixtureDir() + QStringLiteral("/../data/help/%1/%2").arg(QLatin1String(language),
                                                                       QLatin1String(topic->page))));
            EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(topic->anchor))))
                << topic->page << "#" << topic->anchor;
        }
    }
}

}  // namespace tvtest
