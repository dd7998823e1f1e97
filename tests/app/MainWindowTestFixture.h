#pragma once
// A main window on the offscreen platform with a fresh registry and empty object
// clipboard, and label windows holding the box label (one text "T1" at 5, 5 mm).

#include "app/MainActions.h"
#include "app/MainForm.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QWidget;
class TGraphAtom;
class TMDIChild;

namespace tvtest {

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    // Builds the main window (the language first, 1 German .. 3 English).
    TMainForm& Form(int language = 1);
    // A new label window on a copy of the box label; null when it could not load.
    TMDIChild* OpenBox(bool readOnly = false);
    QAction* Action(TMainActionId id) { return m_pForm->GetAction(id); }
    // Runs the three update handlers.
    void Update();
    // The names of the actions that are enabled (or checked), in table order.
    QStringList EnabledActions() const;
    QStringList CheckedActions() const;
    static TGraphAtom* Object(TMDIChild& window, const QString& name);
    static QWidget* MainImage(TMDIChild& window);
    // The centre of an object in the label image's points.
    static QPoint ViewCentre(TMDIChild& window, const TGraphAtom* atom);
    // A left click on the object through the label image.
    static void ClickObject(TMDIChild& window, const QString& name);

    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_pForm;
    int m_iBoxes = 0;
};

}  // namespace tvtest
