#include "gui/printing/IpAddressEdit.h"

#include <QStringList>

namespace {

constexpr int kOctets = 4;

// A part of 1..3 digits of at most 255; -1 otherwise.
int OctetValue(const QString& part)
{
    // The length limit also keeps toInt at 999 or less.
    if (part.isEmpty() || part.size() > 3)
        return -1;
    for (QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    const int value = part.toInt();
    return value <= 255 ? value : -1;
}

}  // namespace

QValidator::State TIpAddressValidator::validate(QString& input, int& /*pos*/) const
{
    const QStringList parts = input.split(QLatin1Char('.'));
    if (parts.size() > kOctets)
        return Invalid;
    for (const QString& part : parts)
        if (!part.isEmpty() && OctetValue(part) < 0)
            return Invalid;
    // Empty parts pass, so half-typed text such as "10." is already acceptable.
    return Acceptable;
}

QString NormalizeIpAddress(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    QStringList octets;
    for (int i = 0; i < kOctets; ++i) {
        const int value = i < parts.size() ? OctetValue(parts.at(i)) : 0;
        octets << QString::number(value < 0 ? 0 : value);
    }
    return octets.join(QLatin1Char('.'));
}

TIpAddressEdit::TIpAddressEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TIpAddressValidator(this));
    // Four octets of three digits and three dots.
    setMaxLength(15);
}

void TIpAddressEdit::SetAddress(const QString& text)
{
    setText(text.trimmed().isEmpty() ? QString() : NormalizeIpAddress(text));
}
