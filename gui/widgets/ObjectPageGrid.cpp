/*
 * Lays out a dialog page as a grid whose captions come from the dialog through a function pointer.
 * The grid is created without a parent and joins the page only in Finish, which therefore has to
 * be called once for each page.
 */
#include "gui/widgets/ObjectPageGrid.h"

#include "gui/widgets/WidgetHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TObjectPageGrid::TObjectPageGrid(QWidget* page, TCaption caption)
    : m_page(page), m_grid(new QGridLayout), m_caption(caption)
{
}

QLabel* TObjectPageGrid::Label(const char* name, const char* key, QWidget* buddy) const
{
    return NamedLabel(m_page, name, m_caption(key), buddy);
}

void TObjectPageGrid::AddMillimetres(int row, int column, const char* label, const char* key, QWidget* field,
                                     const char* unit)
{
    m_grid->addWidget(Label(label, key, field), row, column);
    m_grid->addWidget(field, row, column + 1);
    m_grid->addWidget(Label(unit, "LBLMM"), row, column + 2);
}

int TObjectPageGrid::AddNameAndPosition(QLineEdit* name, QWidget* posX, QWidget* posY)
{
    m_grid->addWidget(Label("lblName", "LBLNAME", name), 0, 0);
    // Spans columns 1 to 5, so the name field ends level with the unit of the second group.
    m_grid->addWidget(name, 0, 1, 1, 5);
    AddMillimetres(1, 0, "lblPosX", "LBLPOSX", posX, "lblPosXMm");
    AddMillimetres(1, 3, "lblPosY", "LBLPOSY", posY, "lblPosYMm");
    return 2;
}

void TObjectPageGrid::AddButtonRow(int row, int column, const char* label, const char* key,
                                   std::initializer_list<QToolButton*> buttons)
{
    auto* line = new QHBoxLayout;
    for (QToolButton* button : buttons)
        line->addWidget(button);
    line->addStretch(1);
    m_grid->addWidget(Label(label, key), row, column);
    // The buttons span the field and unit columns, and the stretch after the last one keeps them
    // to the left.
    m_grid->addLayout(line, row, column + 1, 1, 2);
}

void TObjectPageGrid::Finish()
{
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(m_page);
    layout->addLayout(m_grid);
    // Takes the spare height, so the rows stay together at the top of the page.
    layout->addStretch(1);
}
