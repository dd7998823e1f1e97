#pragma once
// The frame of the object dialog tests: program services with a temporary image folder
// as "Grafikpfad", the dialogs installed as the program installs them, German texts;
// and what a dialog wrote, as the saved label file shows it.

#include "common/TestServices.h"
#include "common/TestUtil.h"
#include "core/ZwEinstellungen.h"
#include "document/Etikette.h"
#include "gui/objects/BildDialog.h"
#include "gui/objects/ObjectDialogForms.h"
#include "labelfile/LabelFile.h"
#include "model/ObjectDialogs.h"
#include "platform/Translator.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvtest {

class TObjectDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        images = dir.filePath(QStringLiteral("images"));
        ASSERT_TRUE(QDir().mkpath(images));
        services.GetEinstellungen()->SetGrafikpfad(images);
        TTranslator::Instance().SetLanguage(TTranslator::German);
        InstallObjectDialogs();
    }
    void TearDown() override
    {
        SetObjectDialogTable({});
        SetImageChooserRunner({});
        TTranslator::Instance().SetLanguage(TTranslator::German);
    }

    // A file in the test's temporary folder.
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    TTestServices services;
    QTemporaryDir dir;
    QString images;  // the image folder
};

// Saves doc into path and returns the saved bytes (empty when the save failed).
inline QByteArray SaveLabelBytes(TEtikette& doc, const QString& path)
{
    EXPECT_TRUE(doc.SaveToFile(path));
    return ReadFileBytes(path);
}

// The saved file as text, for comparing two saves of a label: the scrambled database
// password, which differs with every save (random salt), is blanked.
inline QString SavedLabelText(TEtikette& doc, const QString& path)
{
    const QByteArray bytes = SaveLabelBytes(doc, path);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    static const QRegularExpression password(QStringLiteral("(<database [^>]*password=\")[^\"]*"));
    text.replace(password, QStringLiteral("\\1"));
    EXPECT_TRUE(text.contains(QStringLiteral("password=\"\""))) << "the password was blanked";
    return text;
}

// The attributes of element ("graphbase", "graphcircle", ...) of the object whose
// "graphbase" name is objectName in the label saved into path; empty (and a test
// failure) when there is no such object or element.
inline QMap<QString, QString> SavedAttributes(TEtikette& doc, const QString& path, const QString& objectName,
                                              const char* element)
{
    QMap<QString, QString> attributes;
    IXMLDocument xml = LoadLabelFile(SaveLabelBytes(doc, path));
    if (!xml) {
        ADD_FAILURE() << "the saved label does not load";
        return attributes;
    }
    for (pugi::xml_node object = xml->DocumentElement()->Node().child("object"); object;
         object = object.next_sibling("object")) {
        if (QString::fromUtf8(object.child("graphbase").attribute("name").value()) != objectName)
            continue;
        const pugi::xml_node wanted = object.child(element);
        if (!wanted)
            break;
        for (pugi::xml_attribute a = wanted.first_attribute(); a; a = a.next_attribute())
            attributes.insert(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
        return attributes;
    }
    ADD_FAILURE() << "no element " << element << " of object " << qPrintable(objectName) << " in the saved label";
    return attributes;
}

}  // namespace tvtest
