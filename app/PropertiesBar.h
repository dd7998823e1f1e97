#pragma once
// The properties bar: up to four caption/value pairs about the selection, drawn into a
// 420 x 22 picture, the caption above its value. Each pair starts 15 pixels right of
// the previous pair's start plus the wider of that pair's two texts; a pair with both
// texts empty is left out, adds no width, and the next pair then counts from 0.
//
// Drawn in "Liberation Sans" 7 pt (the program's stand-in for the small dialog font),
// measured in that font, on the bar's own background colour.

#include <QImage>
#include <QLabel>
#include <QString>

#include <array>

class TPropertiesBar : public QLabel {
    Q_OBJECT

public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 22;

    explicit TPropertiesBar(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void ShowPropertyInfo(const std::array<QString, 4>& captions, const std::array<QString, 4>& values);
    // The background colour only.
    void ClearPropertyInfo();

    // Where the last ShowPropertyInfo drew each pair; -1 for a pair left out.
    const std::array<int, 4>& GetPairPositions() const { return m_positions; }
    // The values shown; all empty after ClearPropertyInfo.
    const std::array<QString, 4>& GetShownValues() const { return m_values; }
    const QImage& GetImage() const { return m_image; }
    // The colour the picture is cleared to.
    QColor BackgroundColor() const;
    // The font the pairs are drawn and measured in.
    static QFont PairFont();

private:
    QImage m_image;
    std::array<int, 4> m_positions{-1, -1, -1, -1};
    std::array<QString, 4> m_values;
};
