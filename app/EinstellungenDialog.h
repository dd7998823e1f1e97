#pragma once
// The options dialog: editor grid, offset of duplicates, default folders, picture
// preview, standard font with its size in millimetres and points, installed printer
// fonts, information-field captions, job information level, data-entry dialog and the
// print-module mode with its password. OK stores every field into the settings, saves
// them to the registry at once and asks every open label window to redraw; Cancel
// stores nothing, also not a password defined or a mode switched meanwhile.
//
// The dialog keeps the settings' unlock-password verifier as its own copy: switching the
// mode on defines a new one, switching it off checks the typed password against it
// (DruckmodulPasswortDialog).

#include "platform/Types.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TColorButton;
class TFloatSpinField;
class TFontComboBox;
class TZwEinstellungen;

class TfrmEinstellungen : public QDialog {
    Q_OBJECT

public:
    // Help topics of the five pages, in page order.
    static constexpr std::array<int, 5> kHelpContexts = {131227, 131228, 131229, 131348, 131230};

    explicit TfrmEinstellungen(TZwEinstellungen& settings, QWidget* parent = nullptr);

    QTabWidget* PageControl = nullptr;

    // Page "Editor".
    QCheckBox* chkRasterEin = nullptr;
    QCheckBox* chkRasterSichtbar = nullptr;
    TFloatSpinField* edtRasterX = nullptr;
    TFloatSpinField* edtRasterY = nullptr;
    QRadioButton* rbPunkt = nullptr;
    QRadioButton* rbKreuz = nullptr;
    QRadioButton* rbGitter = nullptr;
    TColorButton* bnColor = nullptr;
    TFloatSpinField* edtDuplikatX = nullptr;
    TFloatSpinField* edtDuplikatY = nullptr;

    // Page "Dateiablage".
    QLineEdit* edtPfadEtiketten = nullptr;
    QPushButton* cmdSelectPfadEtiketten = nullptr;
    QLineEdit* edtPfadGrafiken = nullptr;
    QPushButton* cmdSelectPfadGrafiken = nullptr;
    QCheckBox* chkGraphAnsicht = nullptr;

    // Page "Schrift".
    TFontComboBox* cboSchriftart = nullptr;
    TFloatSpinField* edtSchriftgroesse = nullptr;
    QLabel* lblPoints = nullptr;
    TFloatSpinField* edtPoints = nullptr;
    QCheckBox* chkTriumvirate = nullptr;
    QCheckBox* chkUnivers = nullptr;
    QCheckBox* chkCyrillic = nullptr;

    // Page "Etikette": fields, default captions and their buttons 1..5 at index 0..4.
    std::array<QLineEdit*, 5> edtInfoFeld{};
    std::array<QLabel*, 5> lblInfoFeldStandard{};
    std::array<QPushButton*, 5> cmdStandard{};

    // Page "Allgemein".
    QCheckBox* chkAbfragedialog = nullptr;
    QRadioButton* rbMdgInfo = nullptr;
    QRadioButton* rbMdgWarnung = nullptr;
    QRadioButton* rbMdgFehler = nullptr;
    QCheckBox* chkDruckmodul = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The grid colour chosen so far (0x00BBGGRR).
    TColor GetChosenColor() const { return m_Color; }

    // Draws the colour sample of the chosen colour onto bnColor.
    void PaintColorButton();
    // Sets one size field from the other: from millimetres (points follow) or from
    // points (millimetres follow), 1 point being 0.35278 mm. A bitmap printer font takes
    // the height of a whole magnification instead: the nearest one, or with useSpin the
    // next larger (up) or smaller (down) one as the last spin button asks.
    void UpdateFontSize(bool fromMm, bool fromPoints, bool useSpin);

public slots:
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    void cmdSelectPfadEtikettenClick();
    void cmdSelectPfadGrafikenClick();
    // The colour dialog chose color: it becomes the chosen colour.
    void bnColorClick(TColor color);
    void edtSchriftgroesseChange();
    void edtSchriftgroesseUpClick();
    void edtSchriftgroesseDownClick();
    void edtSchriftgroesseEnter();
    void edtSchriftgroesseExit();
    void edtPointsChange();
    void edtPointsUpClick();
    void edtPointsDownClick();
    void edtPointsEnter();
    void edtPointsExit();
    void cboSchriftartChange();
    void chkDruckmodulClick();
    void cmdStandard1Click();
    void cmdStandard2Click();
    void cmdStandard3Click();
    void cmdStandard4Click();
    void cmdStandard5Click();

private:
    QWidget* BuildEditorPage();
    QWidget* BuildFilePage();
    QWidget* BuildFontPage();
    QWidget* BuildLabelPage();
    QWidget* BuildGeneralPage();
    void FillFromSettings();
    // The folder chooser titled with the key's text, starting at the field's folder.
    void SelectFolder(QLineEdit* field, const char* titleKey);
    void StandardClick(int field);
    void SpinClick(bool up);
    // Leaving a size field converts only when its value changed by more than 0.001.
    void SizeFieldExit(TFloatSpinField* field, bool fromMm);
    void ShowPointsField(bool visible);
    // What the selected entry is at the current resolution (a screen font when none is
    // selected).
    int SelectedFontKind() const;

    TZwEinstellungen& m_Settings;
    // The dialog's copy of the unlock-password verifier.
    QString m_Password;
    TColor m_Color = 0;
    // The standard font size the dialog opened with.
    double m_dStdFontSize = 0.0;
    // The value a size field had when it was entered.
    double m_dEnterValue = 0.0;
    bool m_bLoading = false;
    bool m_bUp = false;
    bool m_bDown = false;
    // Set while one size field is being set from the other.
    bool m_bGuard = false;
};

// Shows the options dialog on the program's settings; mrOk (1) when confirmed, else
// mrCancel (2), also without settings or while the program runs quiet.
int ShowEinstellungenDialog();
