#pragma once
// The group properties of several selected text objects: font, style, font height,
// character width, fixed relation of height and width, alignment and printability,
// set for all at once.
//
// What the texts share is shown; what differs is shown undetermined (an empty size
// field, a grey check box, no alignment button down, no font or style chosen) and OK
// leaves it alone unless the user set it. The size fields are linked and bitmap
// printer fonts snap to whole magnifications by the same arithmetic as in the text
// dialog (TextFontSizes). OK changes every text behind one undo step and refits each
// to its content; Cancel, Escape and closing the window change nothing.

#include "gui/objects/TextFontSizes.h"

#include <QDialog>

#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TFloatSpinField;
class TFontComboBox;
class TGraphAtom;
class TGraphText;
class TSizeFieldEvents;

class TfrmTextgruppe : public QDialog {
    Q_OBJECT
public:
    // selection: the label's selected objects, all of them text objects (not owned,
    // not null, not empty).
    TfrmTextgruppe(QWidget* owner, std::vector<TGraphAtom*>* selection);
    ~TfrmTextgruppe() override;

    // -- Controls ---------------------------------------------------------------------
    QGroupBox* gbEigenschaften = nullptr;
    TFontComboBox* cboSchriftart = nullptr;
    QComboBox* cboSchriftschnitt = nullptr;
    TFloatSpinField* edtSchriftgroesse = nullptr;
    QLabel* lblPoints = nullptr;
    TFloatSpinField* edtPoints = nullptr;
    TFloatSpinField* edtZeichenhoeheE = nullptr;
    QLabel* lblSchriftbreite = nullptr;
    QLabel* lblSchriftbreiteMm = nullptr;
    TFloatSpinField* edtSchriftbreite = nullptr;
    // Tristate: grey (partially checked) while the texts differ.
    QCheckBox* chkFestesVerhaeltnis = nullptr;
    // None or one down.
    QToolButton* cmdLeft = nullptr;
    QToolButton* cmdCenter = nullptr;
    QToolButton* cmdRight = nullptr;
    QCheckBox* chkPrintable = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

    // -- Dialog operations --------------------------------------------------------------
    // Recalculates the linked size fields after field changed (the text dialog's
    // arithmetic on the group's fields); with spinDecides the last spin click rounds a
    // bitmap font's magnification up or down. Nothing while the height field is empty,
    // unless the width changed with the fixed relation checked and a width given.
    void RecalcFontSizes(TFontSizeField field, bool spinDecides);
    void UpdateFixedRatioColour();

public slots:
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    void cboSchriftartChange(int index);
    void chkFestesVerhaeltnisClick();
    void edtPointsChange();

private:
    // What all selected texts share, read when the dialog opens.
    struct TCommon;
    TCommon CompareSelection() const;
    void BuildForm();
    // The width field, its labels and the fixed-relation box (printer fonts only).
    void ShowWidthControls(bool show);
    void ShowPointsControls(bool show);
    // Writes a field under the updating flag, filling it when it was empty.
    void SetSizeField(TFloatSpinField* field, double value);
    // The E height of the height field in the chosen font, as the text dialog's
    // measuring shows it; nothing while the height field is empty.
    void UpdateEHeight();
    QString SelectedFontName() const;
    bool FixedRelationChecked() const;
    bool FixedRelationGrey() const;
    // The width a text's own height gives with the fixed relation: the cell width of a
    // bitmap font's magnification, else the height.
    double WidthFollowingHeight(const TGraphText& text) const;

    std::vector<TGraphAtom*>* m_pGraphObjPtrVect = nullptr;
    std::unique_ptr<TGraphText> m_pTestText;
    QButtonGroup* m_alignmentGroup = nullptr;
    // The resolution code the bitmap-font rules use: the first text's label's.
    int m_iDpiCode = 2;
    double m_dSizeAtOpen = 10.0;
    bool m_bUpdating = false;
    // The size fields' spin, enter and exit handlers.
    TSizeFieldEvents* m_pSizeEvents = nullptr;
    // The kind of the previous font choice; none set while no font is chosen.
    bool m_bLastBitmapFont = false;
    bool m_bLastScalableFont = false;
    bool m_bLastScreenFont = false;
};

// The entry installed as ShowTextgruppeDialog: 3 (mrAbort) without showing anything
// for a missing or empty selection or one that holds anything but text objects; 2
// without a dialog while the program is quiet; else the dialog, shown while the first
// text's label counts an open dialog: 1 for OK, 2 for Cancel.
int RunTextgruppeDialog(std::vector<TGraphAtom*>* selection);
