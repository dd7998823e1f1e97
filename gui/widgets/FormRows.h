#pragma once
// Captions and rows of the forms built in code: a control's caption is the translated
// text of "IDT_<FORM>_<COMPONENT>" (component in upper case), labels show their text
// as plain text, and a grid takes rows of caption, field and unit.

#include <QString>
#include <Qt>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLayout;
class QWidget;
class TFloatSpinField;

// The translated caption of a form's component: FormText("FRMKREIS", "chkSolid") is
// the text of "IDT_FRMKREIS_CHKSOLID".
QString FormText(const char* form, const char* component);

// A label named name with the form's caption for it, shown as plain text.
QLabel* PlainFormLabel(QWidget* parent, const char* form, const char* name);

// A check box named name with the form's caption for it.
QCheckBox* NewFormCheckBox(QWidget* parent, const char* form, const char* name);
// A field of millimetres named name: two decimals, step 0.1.
TFloatSpinField* NewMmField(QWidget* parent, const char* name, double minimum, double maximum);

// Adds rows to a grid of three columns: caption, field, unit.
class TFieldRows {
public:
    struct TRow {
        QLabel* label = nullptr;
        QLabel* unit = nullptr;  // null without a unit
    };

    TFieldRows(QGridLayout* grid, const char* form, int firstRow = 0) : m_pGrid(grid), m_sForm(form), m_iRow(firstRow)
    {
    }

    // The caption label (named labelName) with field and, when unitName is given, a
    // unit label of that name after it.
    TRow Add(const char* labelName, QWidget* field, const char* unitName = nullptr);
    TRow Add(const char* labelName, QLayout* field, const char* unitName = nullptr);
    // A control over all three columns.
    void AddWide(QWidget* control, Qt::Alignment alignment = {});
    // The next free row.
    int Count() const { return m_iRow; }

private:
    TRow AddCaptions(const char* labelName, const char* unitName);

    QGridLayout* m_pGrid;
    const char* m_sForm;
    int m_iRow;
};
