#pragma once
// The developer test form, opened only from the about box: random boxes on the active
// label as a load test, the trace level, and the two reports of the printer-font width
// library written into the current folder. Its texts are German in every language.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmTest : public QDialog {
    Q_OBJECT

public:
    // The help F1 opens (the form has no Help button).
    static constexpr int kHelpContext = 131406;

    // The reports' file names, relative: they land in the current folder.
    static constexpr const char* kFontInfoFile = "FontSizeInfo.txt";
    static constexpr const char* kFontTestInfoFile = "FontSizeTestInfo.txt";

    explicit TfrmTest(QWidget* parent = nullptr);

    QLineEdit* edtAnzZufall = nullptr;
    QPushButton* cmdLos = nullptr;
    QLineEdit* edtTraceLevel = nullptr;
    QPushButton* cmdSetTraceLevel = nullptr;
    QPushButton* cmdFontInfo = nullptr;
    QPushButton* cmdTestFontInfo = nullptr;
    QPushButton* cmdOk = nullptr;

public slots:
    // That many random boxes on the active label window's label; nothing without one.
    void cmdLosClick();
    // A level above 0 becomes the trace level.
    void cmdSetTraceLevelClick();
    void cmdFontInfoClick();
    void cmdTestFontInfoClick();
};

// Shows the test form (nothing while the program runs quiet).
void ShowTestDialog();
