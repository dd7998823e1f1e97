/*
 * Gives each main window test its own start state, a main form and helpers to drive it. Form must
 * come first, because the other helpers reach the window through m_pForm. OpenBox then supplies a
 * label window, whose objects are looked up by name and clicked through its mouse handlers.
 * Settings, clipboard, language and the replaced hooks are process-wide, so constructor and
 * destructor reset them between tests.
 */
#include "MainWindowTestFixture.h"

#include "AppTestFiles.h"
#include "core/TranslatedText.h"
#include "document/ObjectClipboard.h"
#include "gui/document/MDIChild.h"
#include "platform/Registry.h"
#include "platform/Translator.h"
#include "platform/UrlOpener.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace tvtest {

MainWindowFixture::MainWindowFixture()
{
    TRegistry::ResetCache();
    QFile::remove(TRegistry::StorePath(TRootKey::HKEY_CURRENT_USER));
    ClearObjectClipboard();
}

MainWindowFixture::~MainWindowFixture()
{
    // The form goes first, while the hooks a test installed are still in place. Those hooks can
    // capture the test's locals by reference, so they must not outlive it.
    m_pForm.reset();
    ClearObjectClipboard();
    TMainForm::SetWorkAreaSource(nullptr);
    SetUrlOpener(nullptr);
    TTranslator::Instance().SetLanguage(TTranslator::German);
}

// The language is stored before the form is constructed. A second call replaces the form, so
// references to the earlier one dangle.
TMainForm& MainWindowFixture::Form(int language)
{
    {
        TRegistry reg(TRootKey::HKEY_CURRENT_USER);
        EXPECT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA"), true));
        reg.WriteInteger(QStringLiteral("Language"), language);
        reg.CloseKey();
    }
    m_pForm = std::make_unique<TMainForm>();
    return *m_pForm;
}

// Null if the label file cannot be written. The counter gives every call its own file: after
// box1.tv comes box2.tv.
TMDIChild* MainWindowFixture::OpenBox(bool readOnly)
{
    const QString path = m_dir.filePath(QStringLiteral("box%1.tv").arg(++m_iBoxes));
    if (!WriteBoxLabel(path))
        return nullptr;
    m_pForm->OpenLabelFile(path, readOnly);
    QCoreApplication::processEvents();
    return m_pForm->GetActiveLabelWindow();
}

void MainWindowFixture::Update()
{
    m_pForm->ActionListStdUpdate();
    m_pForm->ActionListDesignToolsUpdate();
    m_pForm->ActionListPopupMenuUpdate();
}

QStringList MainWindowFixture::EnabledActions() const
{
    QStringList names;
    for (const TMainActionRow& row : MainActionRows())
        if (m_pForm->GetAction(row.id)->isEnabled())
            names << QString::fromLatin1(row.name);
    return names;
}

QStringList MainWindowFixture::CheckedActions() const
{
    QStringList names;
    for (const TMainActionRow& row : MainActionRows())
        if (m_pForm->GetAction(row.id)->isChecked())
            names << QString::fromLatin1(row.name);
    return names;
}

TGraphAtom* MainWindowFixture::Object(TMDIChild& window, const QString& name)
{
    TEtikette& doc = window.GetEtikette();
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (doc.GetObject(i)->GetName() == name)
            return doc.GetObject(i);
    return nullptr;
}

QWidget* MainWindowFixture::MainImage(TMDIChild& window)
{
    return window.findChild<QWidget*>(QStringLiteral("MainImage"));
}

// Scaled by the zoom, then shifted by the scroll position: edges 100 and 300 with a scroll of 50
// give x = 150.
QPoint MainWindowFixture::ViewCentre(TMDIChild& window, const TGraphAtom* atom)
{
    const TEtikette& doc = window.GetEtikette();
    const TRect r = atom->GetPixelRect(doc.GetZoomFactor());
    return QPoint((r.left + r.right) / 2 - doc.GetScrollX(), (r.top + r.bottom) / 2 - doc.GetScrollY());
}

void MainWindowFixture::ClickObject(TMDIChild& window, const QString& name)
{
    const TGraphAtom* atom = Object(window, name);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(atom, nullptr) << name.toStdString();
    // Through the window's handlers: quick clicks at one point would make a double
    // click of the application's. The document finds the object as the pointer moves.
    const QPoint point = ViewCentre(window, atom);
    window.ImageMouseMove(2, point, {});
    window.ImageMouseDown(2, Qt::LeftButton, point, {});
    window.ImageMouseUp(2, Qt::LeftButton, point, {});
}

}  // namespace tvtest
