#include "UI/Kit/ProgressView.h"

#include "UI/Foundation/BundleImage.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

// Inset of the track from either side; the dots sit on its ends.
constexpr qreal kInset = 6;
// Gap between the line and the labels under it.
constexpr qreal kProgressGap = 5;
// The band behind the line: as high as the dots, up to the labels.
constexpr qreal kBandHalfHeight = 5;
constexpr int kBandAlpha = 100;
// Gap between the line and the mark and elapsed time above it.
constexpr qreal kAbove = 6;

QFont fontOfSize(const QFont &base, int pixelSize)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    return font;
}

QPixmap pointImage()
{
    // Bundle pictures are drawn at twice their point size.
    QPixmap image = BundleImage::imageNamed(QStringLiteral("time_point"));
    image.setDevicePixelRatio(2);
    return image;
}

} // namespace

ProgressView::ProgressView(QWidget *parent) : QWidget(parent)
{
    describe();
}

void ProgressView::setColorTotalTimeAndPastTime(const QColor &color, quint64 totalTime, quint64 pastTime)
{
    if (color == m_color && totalTime == m_totalTime && pastTime == m_pastTime)
        return;
    m_color = color;
    m_totalTime = totalTime;
    m_pastTime = pastTime;
    describe();
    update();
}

QString ProgressView::formatTime(quint64 seconds)
{
    const quint64 minutes = seconds % 3600 / 60;
    if (seconds < 3600)
        return QString::asprintf("%02llu:%02llu", minutes, seconds % 60);
    return QString::asprintf("%llu:%02llu:%02llu", seconds / 3600, minutes, seconds % 60);
}

qreal ProgressView::ratio(quint64 totalTime, quint64 pastTime)
{
    if (totalTime == 0)
        return 0;
    return std::min<qreal>(1, qreal(pastTime) / qreal(totalTime));
}

ProgressView::Layout ProgressView::layoutFor(const QSizeF &size, quint64 totalTime, quint64 pastTime,
                                             const QSizeF &markSize, const QSizeF &pastLabelSize)
{
    Layout layout;
    const qreal width = size.width();
    layout.lineY = size.height() / 2;
    layout.trackStart = {kInset, layout.lineY};
    layout.trackEnd = {width - kInset, layout.lineY};
    layout.elapsedEnd = {kInset + ratio(totalTime, pastTime) * (width - 2 * kInset), layout.lineY};
    const bool done = pastTime >= totalTime;
    layout.endDotWhite = done;
    layout.endDot = {width - 4, layout.lineY};
    layout.markOrigin = {layout.elapsedEnd.x() - markSize.width() / 2,
                         layout.lineY - markSize.height() - kAbove};
    if (!done) {
        qreal x = layout.markOrigin.x() + markSize.width() + 2;
        if (x + pastLabelSize.width() > width)
            x = layout.markOrigin.x() - pastLabelSize.width() - 2;
        layout.pastLabelOrigin = QPointF(x, layout.lineY - pastLabelSize.height() - kAbove);
    }
    return layout;
}

QColor ProgressView::totalLabelColor(const QColor &barColor)
{
    // The bar's colour is about as dark as the panel under it; the label
    // keeps its hue, made light enough to read there.
    const QColor hsl = barColor.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::max<float>(hsl.lightnessF(), 0.85f));
}

void ProgressView::describe()
{
    setAccessibleName(tr("进度"));
    setAccessibleDescription(m_totalTime == 0 ? QString()
                                              : tr("已工作%1，共%2").arg(formatTime(std::min(m_pastTime, m_totalTime)),
                                                                       formatTime(m_totalTime)));
}

void ProgressView::paintEvent(QPaintEvent *)
{
    if (m_totalTime == 0 || width() <= 0 || height() <= 0)
        return;
    // One off-screen picture per redraw, drawn once.
    const qreal scale = devicePixelRatioF();
    QImage picture(size() * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const QPixmap mark = pointImage();
        const QFont small = fontOfSize(font(), 11);
        const QFont label = fontOfSize(font(), 12);
        const QString past = formatTime(m_pastTime);
        const QSizeF pastSize = QFontMetricsF(small).size(Qt::TextSingleLine, past);
        const Layout layout = layoutFor(size(), m_totalTime, m_pastTime, mark.deviceIndependentSize(), pastSize);

        // A dark band behind the line: the panel is as light as the picture
        // under it lets it be, and the track stands out (3:1) from the band
        // over any picture.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, kBandAlpha));
        p.drawRoundedRect(QRectF(0, layout.lineY - kBandHalfHeight, width(), 2 * kBandHalfHeight), kBandHalfHeight,
                          kBandHalfHeight);
        p.setPen(QPen(m_color, 2));
        p.drawLine(layout.trackStart, layout.trackEnd);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(layout.trackStart, layout.elapsedEnd);

        const auto dot = [&p](const QPointF &centre, const QColor &color) {
            p.setPen(QPen(color, 4));
            p.setBrush(color);
            p.drawEllipse(centre, 2, 2);
        };
        dot(layout.trackStart, Qt::white);
        const QColor endColor = layout.endDotWhite ? QColor(Qt::white) : m_color;
        dot(layout.endDot, endColor);

        p.setFont(label);
        const QFontMetricsF labelMetrics(label);
        const qreal labelTop = layout.lineY + kProgressGap;
        p.setPen(Qt::white);
        p.drawText(QPointF(0, labelTop + labelMetrics.ascent()), QStringLiteral("00:00"));
        const QString total = formatTime(m_totalTime);
        p.setPen(layout.endDotWhite ? QColor(Qt::white) : totalLabelColor(m_color));
        p.drawText(QPointF(width() - labelMetrics.horizontalAdvance(total), labelTop + labelMetrics.ascent()), total);

        p.drawPixmap(layout.markOrigin, mark);
        if (layout.pastLabelOrigin) {
            p.setFont(small);
            p.setPen(Qt::white);
            p.drawText(*layout.pastLabelOrigin + QPointF(0, QFontMetricsF(small).ascent()), past);
        }
    }
    QPainter(this).drawImage(QPointF(0, 0), picture);
}
