#pragma once
// The font bar's controls and state: text direction and alignment (two exclusive
// groups of actions), the font box, the size box in millimetres with its " mm" label,
// and the style box. The label document writes them when the selection or the edited
// object changes (the setters, under the bar's update flag, so nothing goes back to the
// document) and reads them when it places a new text (the getters); what the user
// changes goes to the active document's edited text.
//
// The size box holds the 29 designed sizes and takes typed sizes; for a printer bitmap
// font defined at the label's resolution it offers only the font's ten magnifications
// (its editor read-only). Numbers are written and read in the "C" form.

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QStringListModel;
class QWidget;
class TEtikette;
class TFontComboBox;
class TScreenFonts;

class TFontBar : public QObject {
    Q_OBJECT

public:
    // The active label window's document, or null while none is open.
    using TDocumentGetter = std::function<TEtikette*()>;

    // Controls and actions are made with parent as their parent (the main window), the
    // font box empty (FillFonts).
    TFontBar(QWidget* parent, TDocumentGetter activeDocument);

    // Fills the font box with the printer-font placeholders and the screen's fonts.
    void FillFonts(const TScreenFonts* screen);

    // --- Setters of the document (each under the update flag).
    // 0 left, 1 right, 6 centre; 1..4. Other values change nothing.
    void SetTextAlignment(int alignment);
    void SetTextOrientation(int orientation);
    // Selects the entry ignoring case; a name the list lacks becomes an extra entry.
    void SetFontName(const QString& name);
    // Selects the first size within 0.01, else shows the size as "%6.2f".
    void SetFontSize(double mm);
    // 0..3; -1 counts as 0.
    void SetFontStyle(int style);

    // --- Getters for a new text.
    // The selected entry, "Arial" when none.
    QString GetFontName() const;
    // The size box's text as a number ("7,5" is 7.5); 0 when it is none.
    double GetFontSize() const;
    int GetTextOrientation() const { return m_iOrientation; }
    int GetTextAlignment() const { return m_iAlignment; }

    // The size box holds the designed list (not a bitmap font's magnifications).
    bool HasDesignedSizes() const;
    // The designed items, as the box shows them.
    static QStringList DesignedSizeItems();

    // --- Handlers of the user's changes (each returns at once under the update flag).
    void TextLeftExecute();
    void TextCenterExecute();
    void TextRightExecute();
    void Text0Execute();
    void Text90Execute();
    void Text180Execute();
    void Text270Execute();
    void cbSchriftartChange();
    void cbSchriftgroesseChange();
    void cbSchriftschnittChange();

    // The seven actions in toolbar order: the four directions, then the three alignments.
    QList<QAction*> Actions() const;

    QAction* Text0 = nullptr;
    QAction* Text90 = nullptr;
    QAction* Text180 = nullptr;
    QAction* Text270 = nullptr;
    QAction* TextLeft = nullptr;
    QAction* TextCenter = nullptr;
    QAction* TextRight = nullptr;
    TFontComboBox* cbSchriftart = nullptr;
    QComboBox* cbSchriftgroesse = nullptr;
    QLabel* lblMm = nullptr;
    QComboBox* cbSchriftschnitt = nullptr;

private:
    void StoreAlignment(int alignment, QAction* action);
    void StoreOrientation(int orientation, QAction* action);
    // The designed list back, typing allowed (under the flag).
    void PutBackDesignedSizes();
    // The font's ten heights at the resolution, the nearest magnification selected;
    // false when the font has no table there (the box stays as it is).
    bool ShowMagnificationSizes(const QString& placeholder, double currentMm);
    // The list for the font: a bitmap printer font's magnifications, else the designed one.
    void ShowSizesOf(const QString& fontName, double currentMm);

    TDocumentGetter m_activeDocument;
    bool m_bUpdate = false;
    int m_iOrientation = 1;
    int m_iAlignment = 0;
    QStringListModel* m_pDesignedSizes = nullptr;
    QStringListModel* m_pMagnificationSizes = nullptr;
    QActionGroup* m_pAlignGroup = nullptr;
    QActionGroup* m_pDirectionGroup = nullptr;
};
