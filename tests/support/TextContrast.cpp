#include "support/TextContrast.h"

#include <QFontMetrics>
#include <QHash>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextColours textColoursIn(const QImage &picture, const QRect &region)
{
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
        if (it.value() > most) {
            most = it.value();
            colours.background = QColor(it.key());
        }
    }
    double farthest = 0;
    const double behind = luminance(colours.background);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double difference = std::abs(luminance(QColor(it.key())) - behind);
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
    window->setAutoFillBackground(true);
    new QVBoxLayout(window.get());
    return window;
}

QRect labelTextIn(const QWidget *window, const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    const QSize size(std::min(label->width(), metrics.horizontalAdvance(label->text())), metrics.height());
    const QRect letters = QStyle::alignedRect(Qt::LeftToRight, label->alignment(), size, label->contentsRect());
    return QRect(label->mapTo(window, letters.topLeft()), letters.size());
}

QRect buttonTextIn(const QWidget *window, const QAbstractButton *button)
{
    const QFontMetrics metrics(button->font());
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
