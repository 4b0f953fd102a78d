#include "UI/Kit/ColorWithHexString.h"

namespace {

int hexPair(QStringView pair)
{
    int value = 0;
    for (const QChar c : pair) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QColor ColorWithHexString::colorWithHexAlpha(const QString &hex, qreal alpha)
{
    if (hex.size() < 7)
        return {};
    const QStringView text(hex);
    QColor color(hexPair(text.mid(1, 2)), hexPair(text.mid(3, 2)), hexPair(text.mid(5, 2)));
    color.setAlphaF(float(alpha));
    return color;
}

QString ColorWithHexString::getHexString(const QColor &color)
{
    // A channel is kept in 16 bits, c * 257 for an 8-bit c: integer division
    // truncates without the rounding errors of a floating product.
    const QRgba64 rgb = color.toRgb().rgba64();
    return QStringLiteral("#%1%2%3")
        .arg(rgb.red() / 257, 2, 16, QLatin1Char('0'))
        .arg(rgb.green() / 257, 2, 16, QLatin1Char('0'))
        .arg(rgb.blue() / 257, 2, 16, QLatin1Char('0'))
        .toUpper();
}
