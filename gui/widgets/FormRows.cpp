/*
 * Builds named form controls and lays them out in a three-column grid. Labels and check boxes take
 * their object name and their translated caption from the same component name. The row helper
 * keeps a running row number that moves on once for each row added.
 */
#include "gui/widgets/FormRows.h"

#include "core/TranslatedText.h"
#include "gui/widgets/SpinFields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

QString FormText(const char* form, const char* component)
{
    // Only the component is put in upper case here, so form has to arrive in capitals.
    return GetTranslatedText(QStringLiteral("IDT_%1_%2").arg(QLatin1String(form), QString::fromLatin1(component).toUpper()));
}

QLabel* PlainFormLabel(QWidget* parent, const char* form, const char* name)
{
    auto* label = new QLabel(FormText(form, name), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QCheckBox* NewFormCheckBox(QWidget* parent, const char* form, const char* name)
{
    auto* box = new QCheckBox(FormText(form, name), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

TFloatSpinField* NewMmField(QWidget* parent, const char* name, double minimum, double maximum)
{
    auto* field = new TFloatSpinField(minimum, maximum, 2, 0.1, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// Leaves m_iRow alone: the field still has to go into column 1 of this row, and the Add that
// places it moves on.
TFieldRows::TRow TFieldRows::AddCaptions(const char* labelName, const char* unitName)
{
    QWidget* parent = m_pGrid->parentWidget();
    TRow row;
    row.label = PlainFormLabel(parent, m_sForm, labelName);
    m_pGrid->addWidget(row.label, m_iRow, 0);
    if (unitName) {
        row.unit = PlainFormLabel(parent, m_sForm, unitName);
        m_pGrid->addWidget(row.unit, m_iRow, 2);
    }
    return row;
}

TFieldRows::TRow TFieldRows::Add(const char* labelName, QWidget* field, const char* unitName)
{
    const TRow row = AddCaptions(labelName, unitName);
    row.label->setBuddy(field);
    m_pGrid->addWidget(field, m_iRow++, 1);
    return row;
}

TFieldRows::TRow TFieldRows::Add(const char* labelName, QLayout* field, const char* unitName)
{
    const TRow row = AddCaptions(labelName, unitName);
    // A layout cannot be a label's buddy, so this overload sets none.
    m_pGrid->addLayout(field, m_iRow++, 1);
    return row;
}

void TFieldRows::AddWide(QWidget* control, Qt::Alignment alignment)
{
    m_pGrid->addWidget(control, m_iRow++, 0, 1, 3, alignment);
}
