#pragma once
// Which of the font bar's and the data entry bar's controls are enabled, a step of the
// design tools' update. Text controls serve a text being edited (direction and font
// also a counter's, alignment not) and the text and serial-number tools, whose state
// the next placed text takes; print-module mode leaves only the data entry, because
// there the content may change but not the look.

struct TTextControlsInput {
    bool hasLabelWindow = false;
    bool editingText = false;
    bool editingBarcode = false;
    bool editObjectLocked = false;
    int dataFieldType = 0;  // of the edited object; 3 counter
    int tool = 0;           // 1 text, 2 serial number
    bool druckModul = false;
    // The font box's selection is a printer-font placeholder (which has no styles).
    bool printerFontSelected = false;
};

struct TTextControlsState {
    bool alignment = false;  // TextLeft, TextCenter, TextRight
    bool textGroup = false;  // the four directions, font, size and " mm"
    bool style = false;
    bool dataEntry = false;  // edtData and lblEditPos
};

TTextControlsState ComputeTextControls(const TTextControlsInput& input);
