#pragma once
// A single-line edit that treats the Code 128 subset switches in its text as units.
//
// A switch is two characters: ">7" (to subset A), ">6" (B) or ">5" (C). While the
// edit's switches are active (a test its dialog supplies, asked anew at every use):
// - each switch is shown as a small picture (a box with A, B or C) laid over its two
//   characters, placed by the cursor rectangle at the switch, so that the pictures stay
//   on their switches when the text is scrolled;
// - after every key or mouse event that left the caret or the selection's far end
//   between the ">" and the digit of a switch, that end moves one character further in
//   the direction it moved;
// - Backspace right after a switch and Delete right before one (no selection) remove
//   the whole switch, the caret ending where it began.
// While inactive the edit is a plain QLineEdit. The switches are ordinary characters of
// the text: nothing of this is stored.

#include <QLineEdit>

#include <functional>

class TSwitchCodeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSwitchCodeEdit(QWidget* parent = nullptr);

    // The codes of the three switches.
    static constexpr const char* kSubsetA = ">7";
    static constexpr const char* kSubsetB = ">6";
    static constexpr const char* kSubsetC = ">5";

    // True when the two characters starting at the 1-based position p are a switch;
    // false for p below 1 and for p beyond the last position at which two characters
    // start. A switch that ends the text counts. Said of a caret at the 0-based index
    // p, true means the caret stands between a switch's two characters.
    static bool HasSwitchCodeAt(const QString& text, int p);

    // The test that says whether the switches are active now; none: never.
    void SetActiveWhen(std::function<bool()> test);
    bool SwitchCodesActive() const;

    // Puts code in front of the selection (or at the caret), focuses the edit and keeps
    // the same characters selected (or the caret after the code).
    void InsertSwitchCode(const QString& code);

    // The x of the caret line at the 0-based text position, in the edit's coordinates
    // (the horizontal scroll included); where a switch's picture is placed.
    int PositionX(int position) const;
    // The picture of a switch code (">7", ">6", ">5"); null for any other text.
    static QPixmap SwitchCodePicture(const QString& code);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The Backspace and Delete rule: selects the whole switch before (Backspace) or
    // after (Delete) the caret, so that the key removes it.
    void SelectSwitchForDeletion(int key);
    // Moves an end of the selection that splits a switch, given the selection before
    // the event.
    void KeepEndsOffSwitches(int startBefore, int lengthBefore);
    void PaintSwitchCodes();

    std::function<bool()> m_active;
};
