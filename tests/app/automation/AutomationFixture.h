#pragma once
// A main window for the automation tests in process (no bus): the example printer
// configuration printing into out.zpl, the label folder a temporary folder holding
// box.tv (one text object T1 "ABC"), and the trace lines the program wrote.

#include "app/MainForm.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace tvtest {

// A main window that keeps every trace line handed in ("kind source text").
class TRecordingMainForm : public TMainForm {
public:
    using TMainForm::TMainForm;
    void OnTraceLine(int level, const QString& kind, const QString& source, const QString& text) override;
    QStringList TraceLines() const;

private:
    mutable std::mutex m_lock;
    QStringList m_lines;
};

class AutomationFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window, made anew (arguments as the program's).
    TRecordingMainForm& MakeForm(const QStringList& arguments = QStringList());
    TRecordingMainForm& Form() { return *m_pForm; }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The name a label window keeps for a file of the label folder.
    QString Canonical(const QString& name) const;
    // A lock of someone else beside the label.
    static QByteArray ForeignLock() { return "01.02.2020 10:11:12|jemand"; }

    QTemporaryDir m_dir;
    std::unique_ptr<TRecordingMainForm> m_pForm;
};

}  // namespace tvtest
