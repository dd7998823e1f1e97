#pragma once
// A line edit for a dotted IPv4 address: it accepts up to four decimal octets of
// 0..255 separated by dots, and Address() always gives four octets without leading
// zeros, a missing one counting 0 ("010.0.0.5" gives "10.0.0.5", "10.1" gives
// "10.1.0.0"), so a caller never receives anything outside 0.0.0.0 .. 255.255.255.255.

#include <QLineEdit>
#include <QValidator>

// The edit's rule as a validator: acceptable while the text is at most four dot-
// separated parts, each empty or one to three digits of at most 255; anything else is
// refused as typed.
class TIpAddressValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The dotted address of a text: the first four dot-separated parts, each a number
// 0..255 (a part that is not one counts 0), missing parts 0.
QString NormalizeIpAddress(const QString& text);

class TIpAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TIpAddressEdit(QWidget* parent = nullptr);

    // Shows the address of text (normalised; empty stays empty).
    void SetAddress(const QString& text);
    // The normalised address of what the edit holds.
    QString Address() const { return NormalizeIpAddress(text()); }
};
