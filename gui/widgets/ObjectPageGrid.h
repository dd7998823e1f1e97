#pragma once
// The grid of the text and barcode dialogs' appearance page: two groups of three columns
// (0..2 and 3..5) of a caption, its field and the field's unit; the name across the first
// row and the position below it. Captions are texts of the dialog's own keys.

#include <QString>

#include <initializer_list>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

class TObjectPageGrid {
public:
    // The text of one of the dialog's keys.
    using TCaption = QString (*)(const char* key);

    TObjectPageGrid(QWidget* page, TCaption caption);

    QGridLayout* Grid() const { return m_grid; }
    // A caption named name with the text of key, the label of buddy when given.
    QLabel* Label(const char* name, const char* key, QWidget* buddy = nullptr) const;
    // A caption, its field and the unit "mm" (named unit) from the column on.
    void AddMillimetres(int row, int column, const char* label, const char* key, QWidget* field, const char* unit);
    // Row 0 the name ("lblName"), row 1 the position ("lblPosX", "lblPosY"); returns the
    // next row.
    int AddNameAndPosition(QLineEdit* name, QWidget* posX, QWidget* posY);
    // A caption and a row of picture buttons beside it (spanning two columns), from the
    // column on.
    void AddButtonRow(int row, int column, const char* label, const char* key, std::initializer_list<QToolButton*> buttons);
    // Columns 1 and 4 take the spare width; the page holds the grid above a stretch.
    void Finish();

private:
    QWidget* m_page;
    QGridLayout* m_grid;
    TCaption m_caption;
};
