#pragma once
// The frame the circle, line and box dialogs share: name, position, line width, the
// black-covering and printable boxes and the buttons, laid out as one column of
// caption | field | unit rows with the dialog's own controls among them, the help
// picture (when the dialog has one) to the right and the buttons below.
//
// A dialog builds its own controls with the helpers here, adds them in its order and
// finishes with AddCheckBoxes. OK runs the dialog's cmdOkClick; Cancel, Escape and the
// window's close button end it as Cancel; Help opens the dialog's help context.

#include "gui/widgets/FormRows.h"

#include <QDialog>
#include <QStringList>

#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFloatSpinField;

class TShapeDialogFrame : public QDialog {
    Q_OBJECT
public:
    QLineEdit* edtName = nullptr;
    TFloatSpinField* edtPosX = nullptr;
    TFloatSpinField* edtPosY = nullptr;
    TFloatSpinField* edtLineWidth = nullptr;
    QCheckBox* chkBlackCovering = nullptr;
    QCheckBox* chkPrintable = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    virtual void cmdOkClick() = 0;
    void cmdAbbrechenClick();
    void cmdHelpClick();

protected:
    // form: the key part of the captions ("FRMKREIS"); name: the object name
    // ("TfrmKreis"). Builds the common controls and the rows of name and position.
    TShapeDialogFrame(const char* form, const char* name, int helpContext, QWidget* parent);

    const char* Form() const { return m_sForm; }
    // The rows of the main column.
    TFieldRows& Rows() { return m_Rows; }
    // The line-width row.
    TFieldRows::TRow AddLineWidthRow();
    // The dialog's own check boxes, then black covering and printable.
    void AddCheckBoxes(std::initializer_list<QCheckBox*> own);
    // A help picture right of the rows; several share one place.
    void AddHelpPicture(QLabel* picture);

    // Controls named name with the form's caption.
    QCheckBox* NewCheckBox(QWidget* parent, const char* name);
    QRadioButton* NewRadioButton(QWidget* parent, const char* name);
    QGroupBox* NewGroupBox(const char* name);
    // A field of whole degrees.
    static TFloatSpinField* NewDegreeField(QWidget* parent, const char* name, double minimum, double maximum);
    // Shows what an object's check said of a field's value: nothing when it is
    // allowed; else with fix the field takes the limit the check put into value (and
    // the change is noted for ReportFixes), without fix it turns red.
    void ShowCheck(TFloatSpinField* field, bool allowed, double value, bool fix);
    // After the checks of OK: says which values OK changed to what the object allows,
    // in one message; nothing when it changed none.
    void ReportFixes();
    // A help picture label named name showing the compiled-in picture file.
    static QLabel* NewHelpPicture(QWidget* parent, const char* name, const QString& file);

private:
    const char* m_sForm;
    int m_iHelpContext;
    QGridLayout* m_pFields = nullptr;
    QGridLayout* m_pPictures = nullptr;
    TFieldRows m_Rows;
    // The lines of ReportFixes: the values the checks of OK changed.
    QStringList m_Fixes;
};

// The help picture (a compiled-in resource) of that file name, e.g. "circle.svg";
// null when there is none.
QPixmap LoadShapeHelpPicture(const QString& file);
