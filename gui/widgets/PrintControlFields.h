#pragma once
// The controls of the print-control page that the settings' defaults dialog and the
// label page dialog share, with the names both give them: print method, label material,
// print mode with the cutter fields, darkness and the three speeds. The dialogs derive
// from it, so that their forms keep these as their own members.

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class TClickablePicture;
class TIntSpinField;

struct TPrintControlFields {
    QComboBox* cboDruckverfahren = nullptr;
    QComboBox* cboEtikettenmaterial = nullptr;
    QComboBox* cboDruckmodus = nullptr;
    QCheckBox* chkPause = nullptr;
    TIntSpinField* edtAnzahl = nullptr;
    QLabel* lblSchwaerzung = nullptr;
    QSlider* tbSchwaerzung = nullptr;
    // Each click and double click steps the track bar once (gui/widgets/PrintControls).
    TClickablePicture* imgHell = nullptr;
    TClickablePicture* imgDunkel = nullptr;
    QComboBox* cboDruckgeschwindigkeit = nullptr;
    QComboBox* cboVorschubgeschwindigkeit = nullptr;
    QComboBox* cboRueckzuggeschwindigkeit = nullptr;
};
