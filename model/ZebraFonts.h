#pragma once
// Printer font ids and their placeholder texts, the display names of the placeholders,
// the order of the font lists, and the screen fonts that stand in for printer fonts in
// the design view.
//
// A text object names its font by one text: a screen font's family name, or for a font
// that lives in the printer a placeholder beginning with "$ZebraFont".

#include "tessmet/ZebraFontType.h"

#include <QString>
#include <QStringList>

#include <map>

// The placeholder of a printer font id ("$ZebraFont0$", ...); empty for 19, 20 and
// every value above 18.
QString ZebraFontTypeToName(TZebraFontType id);
// The id of a placeholder, zfNoPrinterFont for any other text. The first ten
// characters and the last one are not looked at (the two Cyrillic placeholders have no
// closing "$" and are the exception for the last one); callers pass placeholders only.
TZebraFontType ZebraFontNameToType(const QString& name);
// True when the name begins with "$ZebraFont" (exact case).
bool IsZebraFontName(const QString& name);
// The name shown for a font: a screen font's own name, a placeholder's display name
// ("Font 0", "Triumvirate bold", ...), or an empty text for a placeholder of no known font.
QString ZebraFontDisplayName(const QString& name);
// The code page conversion of a printer font's field data (FormatZplFieldData): 2
// (code page 866) for the two Cyrillic fonts, 1 (850, which every job header selects)
// for every other.
int ZebraFontFieldConversion(TZebraFontType id);

// The screen's font list: the font families the font system (fontconfig) offers, in
// the order Qt lists them, and the substitute fontconfig configures for a family that
// is not installed (Arial -> Liberation Sans). The program uses one instance for the
// whole run; SetScreenFonts replaces it (tests).
class TScreenFonts {
public:
    virtual ~TScreenFonts() = default;
    // Every installed family, as Qt names it (read once, then kept).
    virtual QStringList Fonts() const;
    // The installed family fontconfig puts in place of name when name itself is not
    // installed, or an empty text when fontconfig only has its general fallback for it
    // (what any unknown name gets).
    virtual QString Substitute(const QString& name) const;

private:
    mutable QStringList m_fonts;
    mutable bool m_fontsRead = false;
    mutable QString m_fallback;
    mutable bool m_fallbackRead = false;
    mutable std::map<QString, QString> m_substitutes;
};

// The instance in use; never null.
TScreenFonts* ScreenFonts();
// Replaces the instance in use (not owned); null goes back to the font system's own.
void SetScreenFonts(TScreenFonts* screen);

// The items of a font list in their fixed order: "$ZebraFont0$", the placeholders of
// the installed printer font kits (Triumvirate, Univers, Cyrillic, as the settings of
// the main window mark them; none without a main window), every screen font in the
// list's order, then the eight bitmap font placeholders A to GS.
QStringList BuildFontList(const QStringList& screenFonts);

// The family the set-up installs in place of a screen font the previews name ("Arial"
// Liberation Sans, "Times New Roman" Liberation Serif, "Courier New" Liberation Mono,
// "Times" Nimbus Roman, "Courier" Nimbus Mono PS, "Fixedsys" DejaVu Sans Mono; letter
// case aside); empty for any other name.
QString ScreenFontStandIn(const QString& name);

// The screen fonts that show a printer font in the design view. Each takes its first
// choice, then its second, then the first entry of the screen's font list, and gives an
// empty text when that list is empty. A choice is found when the list holds the name
// (letter case aside; the list's spelling is returned), else its stand-in
// (ScreenFontStandIn, also with the foundry Qt adds to a family two foundries have),
// else the substitute fontconfig configures for the name: fontconfig's own choice
// comes last, since it changes with the font packages installed.
QString GetPreviewFontTriumvirateCondensed();  // font 0
QString GetPreviewFontTriumvirate();           // Triumvirate kit
QString GetPreviewFontUnivers();               // Univers kit and Cyrillic Univers
QString GetPreviewFontTimes();                 // Cyrillic Times
QString GetPreviewFontFixedsys();              // bitmap fonts A, B, D
QString GetPreviewFontCourier();               // bitmap fonts E to GS

// The lookup behind the six above; second may be empty (no second choice).
QString FindPreviewFont(const TScreenFonts& screen, const QString& first, const QString& second);
