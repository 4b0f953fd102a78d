/*
 * Draws the water-temperature dial and keeps its accessible text in step with it. dialFor() turns
 * a temperature into the arc's sweep, the end dot's place and the number, all on the 188-point
 * design square. paintEvent paints that square into an offscreen image scaled to the view's
 * smaller side times the device pixel ratio, then centres it in the view.
 * setTemperatureAndStatus() stores the reading and repaints only when it changes.
 */
#include "UI/Kit/StatusRoundView.h"

#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/BundleImage.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// The green of the arc and its end dot.
const QColor kArcColor(185, 247, 37);

QPixmap statusPointImage(const char *name)
{
    // Bundle pictures are drawn at twice their point size.
    QPixmap image = BundleImage::imageNamed(QString::fromLatin1(name));
    // With a ratio of 2, deviceIndependentSize() in paintEvent gives the size on the 188-point
    // square.
    image.setDevicePixelRatio(2);
    return image;
}

} // namespace

StatusRoundView::StatusRoundView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("水温"));
    // Together with heightForWidth() returning the width, this keeps the view square inside
    // layouts.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StatusRoundView::setTemperatureAndStatus(std::optional<int> temperature, const QString &status)
{
    // The same reading again (the poll's answer every second) draws nothing.
    if (temperature == m_temperature && status == m_statusText)
        return;
    m_temperature = temperature;
    m_statusText = status;
    const QString number = dialFor(temperature).number;
    // The status alone when there is no number to read out, otherwise the degrees followed by the
    // status.
    setAccessibleDescription(number == UIDefaultStyle::kNoValue ? status : tr("%1°C %2").arg(number, status));
    update();
}

StatusRoundView::Dial StatusRoundView::dialFor(std::optional<int> temperature)
{
    Dial dial;
    const int degrees = temperature.value_or(0);
    // 100 °C gives 2π, a full turn; 25 °C gives π/2. A negative temperature gives a negative
    // sweep.
    dial.sweep = degrees * 2 * std::numbers::pi / 100;
    if (temperature)
        dial.marker = QPointF(kCentre - kRadius * std::sin(dial.sweep), kCentre + kRadius * std::cos(dial.sweep));
    // A reading of 0 keeps its dot but shows kNoValue like a missing reading.
    dial.number = temperature && *temperature > 0 ? QString::number(*temperature) : UIDefaultStyle::kNoValue;
    return dial;
}

QSize StatusRoundView::sizeHint() const
{
    return QSize(int(kSide), int(kSide));
}

void StatusRoundView::paintEvent(QPaintEvent *)
{
    // The smaller side, so the square dial always fits.
    const qreal side = std::min(width(), height());
    if (side <= 0)
        return;
    // The dial is drawn once into a square picture at the size it is shown,
    // then placed in the middle of the view.
    const qreal scale = devicePixelRatioF() * side / kSide;
    QImage picture(QSize(qRound(kSide * scale), qRound(kSide * scale)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        const Dial dial = dialFor(m_temperature);
        const QRectF ring(kCentre - kRadius, kCentre - kRadius, 2 * kRadius, 2 * kRadius);

        p.setPen(QPen(QColor(255, 255, 255, 178), 2));
        p.drawEllipse(ring);

        // Qt counts angles anticlockwise from three o'clock: the bottom is
        // -90°, and a clockwise sweep is negative.
        const qreal sweepDegrees = std::clamp(dial.sweep * 180 / std::numbers::pi, -360.0, 360.0);
        // No reading and a reading of 0 both sweep nothing and draw no arc.
        if (sweepDegrees != 0) {
            QPainterPath arc;
            arc.arcMoveTo(ring, -90);
            arc.arcTo(ring, -90, -sweepDegrees);
            p.setPen(QPen(kArcColor, 3));
            p.drawPath(arc);
        }
        if (dial.marker) {
            p.setPen(QPen(kArcColor, 4));
            p.setBrush(kArcColor);
            // A radius-2 dot filled and stroked with the 4-wide pen, so it stands out from the
            // 3-wide arc.
            p.drawEllipse(*dial.marker, 2, 2);
            p.setBrush(Qt::NoBrush);
        }

        QFont numberFont = font();
        numberFont.setPixelSize(63);
        const QSizeF numberSize = QFontMetricsF(numberFont).size(Qt::TextSingleLine, dial.number);
        // Centred on the dial's middle, raised 5 points.
        const QRectF numberRect(kCentre - numberSize.width() / 2, kCentre - numberSize.height() / 2 - 5,
                                numberSize.width(), numberSize.height());
        p.setPen(Qt::white);
        p.setFont(numberFont);
        p.drawText(numberRect, Qt::AlignCenter, dial.number);

        const QPixmap thermometer = statusPointImage("big_temp");
        const QSizeF left = thermometer.deviceIndependentSize();
        // The thermometer is centred in the gap between the square's left edge and the number's
        // left edge.
        p.drawPixmap(QPointF((kCentre - numberSize.width() / 2 - left.width()) / 2, kCentre - left.height() / 2),
                     thermometer);
        const QPixmap degree = statusPointImage("big_degree");
        const QSizeF right = degree.deviceIndependentSize();
        // The degree sign mirrors it, centred between the number's right edge and the square's
        // right edge at 188.
        p.drawPixmap(QPointF(kCentre + numberSize.width() / 2 + (kCentre - numberSize.width() / 2 - right.width()) / 2,
                             kCentre - right.height() / 2),
                     degree);

        QFont statusFont = font();
        statusFont.setPixelSize(17);
        const QSizeF statusSize = QFontMetricsF(statusFont).size(Qt::TextSingleLine, m_statusText);
        p.setFont(statusFont);
        // Centred in the band between the number's bottom and the square's bottom, raised 10
        // points.
        p.drawText(QRectF(kCentre - statusSize.width() / 2,
                          kCentre + numberSize.height() / 2 + (kCentre - numberSize.height() / 2 - statusSize.height()) / 2 - 10,
                          statusSize.width(), statusSize.height()),
                   Qt::AlignCenter, m_statusText);
    }
    // Declaring the ratio makes the image draw at the view's logical side. The offsets below then
    // centre it along the longer dimension.
    picture.setDevicePixelRatio(devicePixelRatioF());
    const qreal shown = picture.deviceIndependentSize().width();
    QPainter(this).drawImage(QPointF((width() - shown) / 2, (height() - shown) / 2), picture);
}
