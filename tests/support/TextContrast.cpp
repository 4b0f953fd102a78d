/*
 * Measures contrast in pictures of rendered widgets. Colours go through WCAG relative luminance
 * (channel, then luminance) into contrastRatio. textColoursIn, worstAgainstBehind and
 * offSwitchEdges pick the colours to compare from pictures. groundWindow, the functions that find
 * where letters lie, and drawnIn set up a widget, locate its text in window points and render that
 * area. Rectangles are in points; drawnIn renders at scale pixels a point with that device pixel
 * ratio.
 */
#include "support/TextContrast.h"

#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Linearises one sRGB channel from 0 to 255: 0 gives 0 and 255 gives 1, and values at or below
// 0.03928 of full scale follow the straight part, c / 12.92.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    // A weighted sum of the linear channels: white gives 1 and black 0.
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance always goes on top, so the order of a and b does not matter: white
    // against black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextColours textColoursIn(const QImage &picture, const QRect &region)
{
    // The conversion drops alpha, so pixels compare by colour alone; the region is clipped to the
    // image, so a region wholly outside it leaves the counts empty.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect area = region.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    TextColours colours;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Strictly greater: of two colours with the same count, the one the hash yields first
        // stays.
        if (it.value() > most) {
            most = it.value();
            colours.background = QColor(it.key());
        }
    }
    double farthest = 0;
    const double behind = luminance(colours.background);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double difference = std::abs(luminance(QColor(it.key())) - behind);
        // In a picture of one colour no difference beats 0, so text stays invalid and falls back
        // to the background below, which gives contrast 1.
        if (difference > farthest) {
            farthest = difference;
            colours.text = QColor(it.key());
        }
    }
    if (!colours.text.isValid())
        colours.text = colours.background;
    return colours;
}

std::unique_ptr<QWidget> groundWindow(int height, const QColor &ground)
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, height);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ground);
    window->setPalette(palette);
    // The window fills itself with ground when drawn; the layout is parented to the window and
    // starts empty.
    window->setAutoFillBackground(true);
    new QVBoxLayout(window.get());
    return window;
}

QRect labelTextIn(const QWidget *window, const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    // One line high and no wider than the label, so a longer text is cut to the label's width.
    const QSize size(std::min(label->width(), metrics.horizontalAdvance(label->text())), metrics.height());
    const QRect letters = QStyle::alignedRect(Qt::LeftToRight, label->alignment(), size, label->contentsRect());
    return QRect(label->mapTo(window, letters.topLeft()), letters.size());
}

QRect buttonTextIn(const QWidget *window, const QAbstractButton *button)
{
    const QFontMetrics metrics(button->font());
    // Unlike a label's text, the title's width is not capped at the button's.
    const QSize size(metrics.horizontalAdvance(button->text()), metrics.height());
    QRect room = button->rect();
    // A title under a picture is centred in what the picture leaves.
    const auto *tool = qobject_cast<const QToolButton *>(button);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        room.setTop(tool->iconSize().height() + 4);
    const QRect letters = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, room);
    return QRect(button->mapTo(window, letters.topLeft()), letters.size());
}

QRect placeholderTextIn(const QWidget *window, const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    // The frame width is worked out with the option the style draws the field with, so the
    // contents rectangle matches the style's.
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QMargins margins = field->textMargins();
    // A line edit keeps two pixels on each side of its letters.
    const QRect contents = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(margins)
                               .adjusted(2, 0, -2, 0);
    const QFontMetrics metrics(field->font());
    const QSize size(std::min(contents.width(), metrics.horizontalAdvance(field->placeholderText())),
                     metrics.height());
    const QRect letters = QStyle::alignedRect(field->layoutDirection(), field->alignment(), size, contents);
    return QRect(field->mapTo(window, letters.topLeft()), letters.size());
}

QImage drawnIn(QWidget *window, const QRect &area, qreal scale)
{
    // The image holds the area's size times scale in pixels, and its device pixel ratio lets
    // render draw in points; white shows wherever the window paints nothing.
    QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    // Only the area is drawn, with its top left at the image's origin.
    window->render(&image, QPoint(), QRegion(area));
    return image;
}

TextColours worstAgainstBehind(const QImage &shown, const QImage &behind)
{
    const QImage with = shown.convertToFormat(QImage::Format_RGB32);
    const QImage without = behind.convertToFormat(QImage::Format_RGB32);
    TextColours colours;
    QRect changed;
    QList<bool> rows(with.height()), columns(with.width());
    double strongest = 1;
    // Only the part that both pictures cover is compared.
    for (int y = 0; y < with.height() && y < without.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
        for (int x = 0; x < with.width() && x < without.width(); ++x) {
            if (a[x] == b[x])
                continue;
            changed |= QRect(x, y, 1, 1);
            // Marks each row and column that holds a changed pixel; the second pass reads pixels
            // behind only where both their row and their column are marked.
            rows[y] = columns[x] = true;
            const double ratio = contrastRatio(QColor(a[x]), QColor(b[x]));
            // The first changed pixel is taken whatever its ratio; a later one replaces it only
            // with a strictly higher ratio against the pixel it covers.
            if (!colours.text.isValid() || ratio > strongest) {
                strongest = ratio;
                colours.text = QColor(a[x]);
            }
        }
    }
    if (!colours.text.isValid())
        return colours;
    QSet<QRgb> seen;
    double worst = 0;
    for (int y = changed.top(); y <= changed.bottom(); ++y) {
        if (!rows[y])
            continue;
        const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
        for (int x = changed.left(); x <= changed.right(); ++x) {
            // Each colour behind is measured once. With black text on white and a grey band inside
            // the box, grey's ratio is lower than white's, so grey becomes the background.
            if (!columns[x] || seen.contains(b[x]))
                continue;
            seen.insert(b[x]);
            const double ratio = contrastRatio(colours.text, QColor(b[x]));
            if (!colours.background.isValid() || ratio < worst) {
                worst = ratio;
                colours.background = QColor(b[x]);
            }
        }
    }
    return colours;
}

namespace {

// Along a ray from centre (points) in direction angle, between the
// distances from and to (points): the darkest and the lightest pixel.
struct Span
{
    QColor darkest;
    QColor lightest;
};

Span spanOf(const QImage &picture, QPointF centre, qreal angle, qreal from, qreal to, qreal scale)
{
    Span span;
    const QPointF direction(std::cos(angle), std::sin(angle));
    // Samples every quarter pixel along the ray. Points map to pixels by scale and floor, and
    // samples off the picture are skipped, so a ray wholly off it gives invalid colours.
    for (qreal d = from; d <= to; d += 0.25 / scale) {
        const QPointF at = (centre + direction * d) * scale;
        const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
        if (!picture.rect().contains(pixel))
            continue;
        const QColor colour = picture.pixelColor(pixel);
        if (!span.darkest.isValid() || luminance(colour) < luminance(span.darkest))
            span.darkest = colour;
        if (!span.lightest.isValid() || luminance(colour) > luminance(span.lightest))
            span.lightest = colour;
    }
    return span;
}

// How a dark line between inner and outer (distances from centre) stands
// out from what lies a point inside and outside it.
double lineContrast(const QImage &picture, QPointF centre, qreal angle, qreal inner, qreal outer, qreal scale)
{
    const QColor line = spanOf(picture, centre, angle, inner, outer, scale).darkest;
    // The inside and outside bands lie 0.75 to 1.5 points beyond the line's edges, and their
    // lightest pixel is taken.
    const QColor inside = spanOf(picture, centre, angle, inner - 1.5, inner - 0.75, scale).lightest;
    const QColor outside = spanOf(picture, centre, angle, outer + 0.75, outer + 1.5, scale).lightest;
    // The weaker side decides.
    return std::min(contrastRatio(line, inside), contrastRatio(line, outside));
}

} // namespace

SwitchEdges offSwitchEdges(const QImage &picture, const QRect &indicator, qreal scale)
{
    const qreal radius = indicator.height() / 2.0;
    const QPointF left(indicator.left() + radius, indicator.top() + radius);
    // QRect's right() is one less than left plus width, hence the + 1. Example: an indicator of
    // (0, 0, 40, 20) gives radius 10, centres (10, 10) and (30, 10), a pill line from 8.5 to 10
    // and a knob line from 4.5 to 6.
    const QPointF right(indicator.right() + 1 - radius, left.y());
    // The pill's edge lies within its box's outer point and a half; the
    // knob's within a point and a half of its circle, two and a half points
    // inside the pill's edge.
    const qreal pillInner = radius - 1.5;
    const qreal knobOuter = pillInner - 2.5;
    const qreal knobInner = knobOuter - 1.5;
    // Large starting values, so the first measurement replaces them.
    SwitchEdges edges{1e9, 1e9};
    constexpr int kSteps = 180;
    for (int step = 0; step <= kSteps; ++step) {
        // Round each end, a half turn.
        const qreal angle = M_PI / 2 + M_PI * step / kSteps;
        edges.pill = std::min(edges.pill, lineContrast(picture, left, angle, pillInner, radius, scale));
        edges.pill = std::min(edges.pill, lineContrast(picture, right, angle + M_PI, pillInner, radius, scale));
        // The knob all round.
        edges.knob = std::min(edges.knob, lineContrast(picture, left, 2 * angle, knobInner, knobOuter, scale));
    }
    // The straight top and bottom between the ends.
    for (qreal x = left.x(); x <= right.x(); x += 0.5 / scale) {
        for (const qreal angle : {-M_PI / 2, M_PI / 2})
            edges.pill = std::min(edges.pill, lineContrast(picture, QPointF(x, left.y()), angle, pillInner, radius, scale));
    }
    return edges;
}
