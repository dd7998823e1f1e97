#pragma once
// The properties dialog of an image object: name, position, size, printability, the
// picture file (chosen with the image chooser, stored relative to the image folder),
// the fixed aspect ratio, the transforms and a zoomable preview of the transformed
// picture. The object changes only on OK, behind one undo step.
//
// The picture is read only through TBitmapHelper::LoadGraphic. A change of a transform
// control marks the transformed picture stale; it is made again once, when the event
// loop is next idle, so that typing a rotation or holding a spin button costs one
// transform. Everything that needs the transformed picture's size (the size linkage,
// full size, the fixed-ratio click, OK) makes a stale picture first.

#include "model/BitmapHelper.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolButton;
class TFloatSpinField;
class TGraphBild;
class TIntSpinField;
class TPicturePreview;

// Asks for a picture file: path comes in as the current file (absolute; empty for the
// image folder) and goes out as the chosen one; returns the modal result (1 OK).
using TImageChooserRunner = std::function<int(QString& path)>;

// Installs runner for every later image choice of the dialog (an empty one restores
// the image chooser, ShowBildauswahl) and returns the one installed before.
TImageChooserRunner SetImageChooserRunner(TImageChooserRunner runner);

class TfrmBild : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 131201;

    // image may not be null.
    explicit TfrmBild(TGraphBild* image, QWidget* parent = nullptr);
    ~TfrmBild() override;

    // The pictures (null when there is none): as loaded, and with the dialog's
    // transforms applied, as of the last transform made.
    const TDibGraphic* GetSourcePicture() const { return m_pSourcePicture.get(); }
    const TDibGraphic* GetTransformedPicture() const { return m_pTransformedPicture.get(); }
    // True while a transform control changed and the transformed picture was not made
    // again yet; how many transforms the dialog made so far.
    bool IsTransformPending() const { return m_bTransformPending; }
    int GetTransformCount() const { return m_iTransformCount; }

    QGroupBox* grpHerkunft = nullptr;
    QGroupBox* grpTransformation = nullptr;
    QLineEdit* edtName = nullptr;
    TFloatSpinField* edtPosX = nullptr;
    TFloatSpinField* edtPosY = nullptr;
    TFloatSpinField* edtWidth = nullptr;
    TFloatSpinField* edtHeight = nullptr;
    QLineEdit* edtFilename = nullptr;
    QToolButton* cmdSelectPfadEtiketten = nullptr;
    QCheckBox* chkPrintable = nullptr;
    QCheckBox* chkBlackCovering = nullptr;
    QCheckBox* chkFestesVerhaeltnis = nullptr;
    QPushButton* cmdOriginalgroesse = nullptr;
    QMenu* menDPI = nullptr;
    QAction* Menu75dpi = nullptr;
    QAction* Menu100dpi = nullptr;
    QAction* Menu150dpi = nullptr;
    QAction* Menu200dpi = nullptr;
    QAction* Menu300dpi = nullptr;
    QAction* Menu600dpi = nullptr;
    QAction* Menu1200dpi = nullptr;
    QCheckBox* chkStutzen = nullptr;
    QCheckBox* chkInvertieren = nullptr;
    QCheckBox* chkSpiegelnH = nullptr;
    QCheckBox* chkSpiegelnV = nullptr;
    TIntSpinField* edtDrehen = nullptr;
    QLabel* lblSWUmwandlung = nullptr;
    QCheckBox* chkDither = nullptr;
    QCheckBox* chkQuantisize = nullptr;
    QScrollArea* scrPicture = nullptr;
    TPicturePreview* imgPicture = nullptr;
    QScrollBar* sbZoom = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void cmdOkClick();
    void cmdAbbrechenClick();
    void cmdHelpClick();
    void cmdSelectPfadEtikettenClick();
    void edtWidthChange();
    void edtHeightChange();
    void chkFestesVerhaeltnisClick();
    void cmdOriginalgroesseClick();
    void sbZoomChange();
    // Every transform control: the transformed picture is made again when idle.
    void TransformPropertiesChanged();
    // Escape and the window's close button: Cancel.
    void reject() override;

public:
    // The Part's dialog operations.
    void LoadPicture();
    void ApplyTransforms();
    void UpdatePreview();
    void FreePictures();
    void SetSizeAtDpi(int dpi);
    void EnableTransformControls(bool enable);
    void EnableOk(bool enable);
    void UpdateFixedRatioColour();
    // Makes a stale transformed picture now (with its preview update); false when
    // none was pending.
    bool ApplyPendingTransforms();

private:
    void BuildForm();
    // "Herkunft / Grösse / Position" with the menu of resolutions; "Transformation"
    // with the preview.
    void BuildSourceGroup();
    void BuildTransformGroup();
    // The size linkage: with the ratio fixed, the other field follows the typed one in
    // the transformed picture's proportions.
    void LinkSize(TFloatSpinField* typed, TFloatSpinField* other, bool widthTyped);
    void ConnectHandlers();
    void ReadObject();
    // The image folder of the settings.
    static QString ImageFolder();

    TGraphBild* m_pGraphBild;
    std::unique_ptr<TDibGraphic> m_pSourcePicture;
    std::unique_ptr<TDibGraphic> m_pTransformedPicture;
    double m_dWidthAtOpen = 0.0;
    double m_dHeightAtOpen = 0.0;
    bool m_bUpdating = false;
    bool m_bTransformPending = false;
    int m_iTransformCount = 0;
    QTimer m_TransformTimer;
};

// The installed entry ShowBildDialog: the dialog for the image, modal; 1 on OK, 2
// otherwise (also while the program is quiet, when nothing opens).
int RunBildDialog(TGraphBild* image);
