// Draws the pictures of the application bundle (resources/images) with
// QPainter: the launch background, the guide pages, the bars' and the side
// menu's backgrounds, the kettle models' backgrounds and the small icons.
// Everything is drawn at twice the point size. Given a second folder, also
// the local cloud stand-in's pictures (cloud-pictures.cpp). Run by
// tools/make-pictures.sh.
#include "Sketches.h"

#include <cmath>
#include <functional>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

namespace {

const QColor kBrand(13, 220, 239);
const QColor kBrandDeep(9, 150, 190);
const QString kFont = QStringLiteral("WenQuanYi Micro Hei");
QString outputFolder;

void save(const QImage &image, const QString &name)
{
    const QString path = QDir(outputFolder).filePath(name);
    const bool jpeg = name.endsWith(QLatin1String(".jpg"));
    if (!image.save(path, nullptr, jpeg ? 88 : -1)) {
        QTextStream(stderr) << "cannot write " << path << Qt::endl;
        std::exit(1);
    }
}

} // namespace

QImage canvas(int width, int height, bool transparent)
{
    QImage image(width, height, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    return image;
}

void glow(QPainter &p, QPointF centre, qreal radius, const QColor &color, int alpha)
{
    QRadialGradient light(centre, radius);
    QColor inner = color;
    inner.setAlpha(alpha);
    QColor outer = color;
    outer.setAlpha(0);
    light.setColorAt(0, inner);
    light.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(centre, radius, radius);
}

namespace {

void fillGradient(QPainter &p, const QRect &rect, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(rect, gradient);
}

// Soft round glows, for depth.
void bubbles(QPainter &p, const QRect &rect, const QColor &color, int seed)
{
    for (int i = 0; i < 7; ++i) {
        const int x = rect.left() + ((seed * 97 + i * 211) % rect.width());
        const int y = rect.top() + ((seed * 53 + i * 157) % rect.height());
        const int r = 40 + ((seed + i) * 37) % 120;
        glow(p, QPointF(x, y), r, color, 70);
    }
}

} // namespace

void kettle(QPainter &p, QPointF centre, qreal height, const QColor &body, const QColor &accent)
{
    p.save();
    p.translate(centre);
    p.scale(height / 200.0, height / 200.0);
    p.setRenderHint(QPainter::Antialiasing);
    // Shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QPointF(0, 98), 70, 8);
    // Handle.
    QPainterPath handle;
    handle.moveTo(48, -40);
    handle.cubicTo(100, -40, 100, 50, 48, 60);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(accent, 14, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
    // Spout.
    QPainterPath spout;
    spout.moveTo(-50, -10);
    spout.cubicTo(-80, -20, -90, -55, -100, -70);
    spout.lineTo(-88, -76);
    spout.cubicTo(-70, -55, -62, -40, -46, -36);
    spout.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(body.darker(108));
    p.drawPath(spout);
    // Body.
    QPainterPath shape;
    shape.moveTo(-45, -60);
    shape.lineTo(45, -60);
    shape.cubicTo(62, 0, 70, 60, 62, 90);
    shape.lineTo(-62, 90);
    shape.cubicTo(-70, 60, -62, 0, -45, -60);
    QLinearGradient shine(-60, 0, 60, 0);
    shine.setColorAt(0, body.lighter(125));
    shine.setColorAt(0.45, body);
    shine.setColorAt(1, body.darker(125));
    p.setBrush(shine);
    p.drawPath(shape);
    // Water window.
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(QRectF(-12, -30, 12, 90), 6, 6);
    // Base band and lid.
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(-64, 82, 128, 14), 6, 6);
    p.drawRoundedRect(QRectF(-50, -70, 100, 14), 7, 7);
    p.drawRoundedRect(QRectF(-14, -84, 28, 16), 6, 6);
    p.restore();
}

void steam(QPainter &p, QPointF base, qreal size, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, size / 10, Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i) {
        QPainterPath curl;
        const qreal x = base.x() + i * size / 3;
        curl.moveTo(x, base.y());
        curl.cubicTo(x - size / 5, base.y() - size / 3, x + size / 5, base.y() - size / 2, x, base.y() - size);
        p.drawPath(curl);
    }
    p.restore();
}

namespace {

void text(QPainter &p, const QRect &rect, const QString &line, int pixelSize, const QColor &color, bool bold = false)
{
    QFont font(kFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, line);
}

double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// colour's hue and saturation, its lightness lowered until it stands ratio
// to one against against.
QColor darkenedAgainst(const QColor &colour, const QColor &against, double ratio)
{
    const QColor hsl = colour.toHsl();
    for (double lightness = hsl.lightnessF(); lightness > 0; lightness -= 0.005) {
        const QColor darker = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
        if (contrast(darker, against) >= ratio)
            return darker;
    }
    return Qt::black;
}

void launchBackground()
{
    QImage image = canvas(640, 1136);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillGradient(p, image.rect(), QColor(236, 252, 255), QColor(180, 238, 246));
    bubbles(p, image.rect(), kBrand, 3);
    kettle(p, QPointF(320, 500), 300, QColor(250, 250, 250), kBrand);
    steam(p, QPointF(300, 300), 90, QColor(255, 255, 255, 200));
    // The texts keep their hues, dark enough to read (4.5:1, with room for
    // the picture's smoothing) on the lightest the background gets.
    const QColor lightest(236, 252, 255);
    text(p, QRect(0, 720, 640, 120), QStringLiteral("Tirro"), 88, darkenedAgainst(kBrandDeep, lightest, 5), true);
    text(p, QRect(0, 840, 640, 60), QStringLiteral("好水 · 好生活"), 34, darkenedAgainst(QColor(60, 120, 140), lightest, 5.5));
    save(image, QStringLiteral("launch_bg.jpg"));
}

void guidePage(int number, const QColor &top, const QColor &bottom, const QColor &kettleColor, const QString &title,
               const QString &subtitle)
{
    QImage image = canvas(640, 1136);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillGradient(p, image.rect(), top, bottom);
    bubbles(p, image.rect(), Qt::white, number * 5);
    // A plate of light behind the kettle.
    QRadialGradient plate(QPointF(320, 470), 230);
    plate.setColorAt(0, QColor(255, 255, 255, 150));
    plate.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(plate);
    p.drawEllipse(QPointF(320, 470), 230, 230);
    kettle(p, QPointF(320, 480), 280, kettleColor, QColor(255, 255, 255));
    if (number == 1)
        steam(p, QPointF(300, 290), 80, QColor(255, 255, 255, 220));
    if (number == 2) {
        // Leaves: the wellness modes.
        p.setBrush(QColor(120, 200, 120));
        for (int i = 0; i < 3; ++i) {
            p.save();
            p.translate(200 + i * 120, 250 + (i % 2) * 30);
            p.rotate(-30 + i * 30);
            p.drawEllipse(QRectF(-18, -40, 36, 80));
            p.restore();
        }
    }
    if (number == 3) {
        // Signal arcs: control from anywhere.
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 3; ++i) {
            p.setPen(QPen(QColor(255, 255, 255, 230), 10, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(QRectF(470 - i * 36, 240 - i * 36, i * 72, i * 72), 30 * 16, 120 * 16);
        }
    }
    // A card of the page's deep colour behind the texts: white reads on it
    // (4.5:1) over every glow and the light plate under it.
    QColor card = darkenedAgainst(bottom, Qt::white, 7);
    card.setAlpha(230);
    p.setPen(Qt::NoPen);
    p.setBrush(card);
    p.drawRoundedRect(QRectF(40, 714, 560, 156), 28, 28);
    text(p, QRect(40, 730, 560, 80), title, 52, Qt::white, true);
    text(p, QRect(60, 810, 520, 120), subtitle, 30, Qt::white);
    save(image, QStringLiteral("%1.jpg").arg(number));
}

void navigationBar()
{
    QImage image = canvas(640, 128);
    QPainter p(&image);
    fillGradient(p, image.rect(), kBrand, kBrandDeep.lighter(110));
    save(image, QStringLiteral("nav_bg.png"));
}

void navigationBack()
{
    QImage image = canvas(44, 44, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(27, 9), QPointF(14, 22), QPointF(27, 35)}));
    save(image, QStringLiteral("nav_back.png"));
}

void transparent()
{
    save(canvas(2, 2, true), QStringLiteral("transparent.png"));
}

void menuBackground()
{
    QImage image = canvas(640, 1136);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillGradient(p, image.rect(), QColor(24, 62, 82), QColor(10, 120, 150));
    bubbles(p, image.rect(), kBrand, 11);
    save(image, QStringLiteral("menu_bg.png"));
}

// The kettle models' backgrounds behind the home screen.
void modelBackground(const QString &name, const QColor &top, const QColor &bottom, int seed)
{
    QImage image = canvas(640, 1136);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    fillGradient(p, image.rect(), top, bottom);
    bubbles(p, image.rect(), Qt::white, seed);
    save(image, name);
}

} // namespace

void figure(QPainter &p, const QRectF &bounds, const QColor &background, const QColor &person, const QRectF &head,
            const QRectF &shoulders)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawEllipse(bounds);
    p.setBrush(person);
    p.drawEllipse(head);
    QPainterPath body;
    body.addEllipse(shoulders);
    QPainterPath circle;
    circle.addEllipse(bounds);
    p.drawPath(body.intersected(circle));
}

namespace {

void defaultFigure()
{
    QImage image = canvas(160, 160, true);
    QPainter p(&image);
    figure(p, image.rect(), QColor(205, 236, 242), QColor(120, 180, 196), QRectF(52, 30, 56, 56),
           QRectF(26, 96, 108, 90));
    save(image, QStringLiteral("default_figure.png"));
}

// White line icons of the side menu, 48 x 48 (the bar's are 44 x 44).
void menuIcon(const QString &name, const std::function<void(QPainter &)> &draw, int size = 48)
{
    QImage image = canvas(size, size, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    save(image, name);
}

// The main shell's bar icons (white lines, 44 x 44), the title's drop-down
// arrow and the marks of the home screen's mode grid.
void mainShellIcons()
{
    menuIcon(QStringLiteral("nav_menu.png"), [](QPainter &p) {
        for (int y : {12, 22, 32})
            p.drawLine(QPointF(9, y), QPointF(35, y));
    }, 44);
    menuIcon(QStringLiteral("nav_tips.png"), [](QPainter &p) {
        p.drawArc(QRectF(11, 6, 22, 22), -30 * 16, 240 * 16);
        p.drawLine(QPointF(17, 27), QPointF(17, 32));
        p.drawLine(QPointF(27, 27), QPointF(27, 32));
        p.drawLine(QPointF(17, 33), QPointF(27, 33));
        p.drawLine(QPointF(19, 38), QPointF(25, 38));
    }, 44);
    {
        QImage image = canvas(24, 24, true);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(4, 8), QPointF(20, 8), QPointF(12, 17)}));
        save(image, QStringLiteral("nav_arrow.png"));
    }
    // Round badges, 36 x 36: a star for the preferred mode, a minus for
    // removing a common mode.
    const auto badge = [](const QString &name, const QColor &colour, const std::function<void(QPainter &)> &draw) {
        QImage image = canvas(36, 36, true);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(1, 1, 34, 34));
        draw(p);
        save(image, name);
    };
    badge(QStringLiteral("mode_preferred.png"), QColor(255, 149, 0), [](QPainter &p) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 ? 6.0 : 13.0;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(18 + radius * std::cos(angle), 19 + radius * std::sin(angle));
        }
        p.setBrush(Qt::white);
        p.drawPolygon(star);
    });
    badge(QStringLiteral("mode_remove.png"), QColor(230, 60, 50), [](QPainter &p) {
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 18), QPointF(26, 18));
    });
}


// The mode screens' icons: line icons on the bar and the
// mark buttons (48 x 48): white outlines unmarked, filled green marked.
const QColor kMarked(185, 247, 37);

QPainterPath starPath()
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? 20 : 8.5;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(24 + radius * std::cos(angle), 25 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

QPainterPath pinPath()
{
    // A bookmark ribbon: what is kept at hand.
    QPainterPath pin;
    pin.moveTo(12, 6);
    pin.lineTo(36, 6);
    pin.lineTo(36, 42);
    pin.lineTo(24, 32);
    pin.lineTo(12, 42);
    pin.closeSubpath();
    return pin;
}

void markIcon(const QString &name, const QPainterPath &shape, bool marked)
{
    QImage image = canvas(48, 48, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(marked ? kMarked : QColor(Qt::white), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(marked ? QBrush(kMarked) : QBrush(Qt::NoBrush));
    p.drawPath(shape);
    save(image, name);
}

void modeIcons()
{
    menuIcon(
        QStringLiteral("search.png"),
        [](QPainter &p) {
            p.drawEllipse(QRectF(9, 9, 19, 19));
            p.drawLine(QPointF(25, 25), QPointF(35, 35));
        },
        44);
    menuIcon(
        QStringLiteral("mode_buy.png"),
        [](QPainter &p) {
            p.drawPolyline(QPolygonF({QPointF(6, 10), QPointF(11, 10), QPointF(15, 28), QPointF(33, 28),
                                      QPointF(37, 15), QPointF(13, 15)}));
            p.drawEllipse(QPointF(17, 34), 2.2, 2.2);
            p.drawEllipse(QPointF(31, 34), 2.2, 2.2);
        },
        44);
    markIcon(QStringLiteral("not_favorite.png"), starPath(), false);
    markIcon(QStringLiteral("favorite.png"), starPath(), true);
    markIcon(QStringLiteral("not_common.png"), pinPath(), false);
    markIcon(QStringLiteral("common.png"), pinPath(), true);
}

// Chat bubbles, 40 x 40 points drawn at twice the size: a rounded body with a
// tail near the top on the side of the speaker (staff left, the user right).
// The screen stretches them around the point at half the width and 70% of
// the height, so the tail stays where it is.
void chatBubble(const QString &name, bool fromStaff, const QColor &fill, const QColor &border)
{
    QImage image = canvas(80, 80, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (!fromStaff) {
        p.translate(80, 0);
        p.scale(-1, 1);
    }
    QPainterPath body;
    body.addRoundedRect(QRectF(12, 2, 66, 76), 14, 14);
    QPainterPath tail;
    tail.moveTo(13, 22);
    tail.lineTo(1, 30);
    tail.lineTo(13, 38);
    tail.closeSubpath();
    p.setPen(QPen(border, 2));
    p.setBrush(fill);
    p.drawPath(body.united(tail));
    save(image, name);
}

// The service staff's avatar: a headset on a teal circle.
void chatFigure()
{
    QImage image = canvas(160, 160, true);
    QPainter p(&image);
    figure(p, image.rect(), QColor(13, 190, 210), Qt::white, QRectF(54, 36, 52, 56), QRectF(28, 100, 104, 90));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 60, 80), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(44, 26, 72, 72), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 80));
    p.drawRoundedRect(QRectF(40, 56, 14, 26), 5, 5);
    p.drawRoundedRect(QRectF(106, 56, 14, 26), 5, 5);
    save(image, QStringLiteral("chat_figure.png"));
}

// The application's icon on the about screen: a kettle on a rounded square,
// 88 x 88 points.
void appIcon()
{
    QImage image = canvas(176, 176, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, 176, 176), 38, 38);
    QLinearGradient fill(0, 0, 0, 176);
    fill.setColorAt(0, QColor(20, 210, 235));
    fill.setColorAt(1, QColor(10, 140, 185));
    p.fillPath(square, fill);
    kettle(p, QPointF(88, 92), 120, QColor(250, 250, 250), QColor(10, 140, 185));
    save(image, QStringLiteral("app_icon.png"));
}

// The sex buttons of the profile screens: a ring, and the ring with a dot
// when selected, 40 x 40.
void sexMark(const QString &name, bool checked)
{
    QImage image = canvas(40, 40, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Ring and dot make out 3:1 on white: the brand's hue and a grey, both
    // darkened to it.
    const QColor mark = checked ? QColor(9, 155, 169) : QColor(138, 138, 138);
    p.setPen(QPen(mark, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5, 5, 30, 30));
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        p.drawEllipse(QRectF(12, 12, 16, 16));
    }
    save(image, name);
}

// --- the status panels and the tab bars ---

// The thermometer left of the dial's number, 14 x 34 points.
void bigTemp()
{
    QImage image = canvas(28, 68, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath tube;
    tube.addRoundedRect(QRectF(9, 3, 10, 44), 5, 5);
    QPainterPath bulb;
    bulb.addEllipse(QRectF(3, 42, 22, 22));
    p.drawPath(tube.united(bulb));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(8, 47, 12, 12));
    p.drawRect(QRectF(12, 22, 4, 28));
    save(image, QStringLiteral("big_temp.png"));
}

// "°C" right of the dial's number, 22 x 28 points.
void bigDegree()
{
    QImage image = canvas(44, 56, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(QRectF(3, 5, 10, 10));
    QFont font(kFont);
    font.setPixelSize(40);
    p.setFont(font);
    p.drawText(QRectF(12, 4, 32, 50), Qt::AlignCenter, QStringLiteral("C"));
    save(image, QStringLiteral("big_degree.png"));
}

// The progress bar's position mark: a drop pointing down, 10 x 13 points.
void timePoint()
{
    QImage image = canvas(20, 26, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath drop;
    drop.moveTo(10, 25);
    drop.cubicTo(QPointF(4, 17), QPointF(1, 13), QPointF(1, 9));
    drop.arcTo(QRectF(1, 0, 18, 18), 180, -180);
    drop.cubicTo(QPointF(19, 13), QPointF(16, 17), QPointF(10, 25));
    p.drawPath(drop);
    p.setBrush(QColor(185, 247, 37));
    p.drawEllipse(QRectF(6, 5, 8, 8));
    save(image, QStringLiteral("time_point.png"));
}

// The scroll tab bar's marker under the chosen tab, 9 x 6 points.
void scrollTabSelect()
{
    QImage image = canvas(18, 12, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(9, 0), QPointF(18, 12), QPointF(0, 12)}));
    save(image, QStringLiteral("scrolltab_select.png"));
}

// The idle panel's buttons: a white line picture in a ring, 44 x 44 points.
void statusButton(const QString &name, const std::function<void(QPainter &)> &draw)
{
    QImage image = canvas(88, 88, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 40));
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.drawEllipse(QRectF(3, 3, 82, 82));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    save(image, name);
}

void statusButtons()
{
    statusButton(QStringLiteral("status_boil.png"), [](QPainter &p) {
        // A flame.
        QPainterPath flame;
        flame.moveTo(44, 66);
        flame.cubicTo(QPointF(30, 66), QPointF(26, 54), QPointF(32, 44));
        flame.cubicTo(QPointF(36, 50), QPointF(40, 50), QPointF(40, 46));
        flame.cubicTo(QPointF(38, 36), QPointF(44, 26), QPointF(50, 22));
        flame.cubicTo(QPointF(48, 34), QPointF(62, 42), QPointF(58, 56));
        flame.cubicTo(QPointF(56, 62), QPointF(50, 66), QPointF(44, 66));
        p.drawPath(flame);
    });
    statusButton(QStringLiteral("status_keepwarm.png"), [](QPainter &p) {
        // A cup with steam.
        p.drawRoundedRect(QRectF(26, 42, 30, 24), 4, 4);
        p.drawArc(QRectF(50, 46, 14, 14), -90 * 16, 180 * 16);
        for (const qreal x : {34.0, 44.0}) {
            QPainterPath steam;
            steam.moveTo(x, 36);
            steam.cubicTo(QPointF(x - 4, 31), QPointF(x + 4, 27), QPointF(x, 22));
            p.drawPath(steam);
        }
    });
    statusButton(QStringLiteral("status_dechl.png"), [](QPainter &p) {
        // A drop with a tick.
        QPainterPath drop;
        drop.moveTo(44, 20);
        drop.cubicTo(QPointF(36, 32), QPointF(28, 42), QPointF(28, 52));
        drop.arcTo(QRectF(28, 36, 32, 32), 180, 180);
        drop.cubicTo(QPointF(60, 42), QPointF(52, 32), QPointF(44, 20));
        p.drawPath(drop);
        p.drawPolyline(QPolygonF({QPointF(37, 52), QPointF(43, 58), QPointF(52, 47)}));
    });
}

// The check mark of the chosen row of a popover list, 13 x 13 points.
void kettleCheck()
{
    QImage image = canvas(26, 26, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(13, 220, 239), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 14), QPointF(10.5, 20), QPointF(22, 6)}));
    save(image, QStringLiteral("kettle_check.png"));
}

// --- Kettle list, sharing, adding and Wi-Fi setup pictures ---

// A picture drawn on a transparent square of side pixels.
void icon(const QString &name, int side, const std::function<void(QPainter &)> &draw)
{
    QImage image = canvas(side, side, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    save(image, name);
}

// A platform's round badge with its initial, for the share rows: drawn at
// the size the rows show it (32 points), so that the letter is not
// shrunk into a blur; in the font's own weight (the font has no bold one,
// and a thickened letter runs its strokes together); on the platform's
// colour made dark enough for the white letter (4.5:1).
void platformBadge(const QString &name, const QColor &color, const QString &mark)
{
    icon(name, 64, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(darkenedAgainst(color, Qt::white, 5));
        p.drawEllipse(QRectF(1, 1, 62, 62));
        QFont font(kFont);
        font.setPixelSize(36);
        font.setHintingPreference(QFont::PreferFullHinting);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 62, 62), Qt::AlignCenter, mark);
    });
}

void kettlePictures()
{
    // The bar's add button: a plus in a ring.
    icon(QStringLiteral("add_kettle.png"), 44, [](QPainter &p) {
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(6, 6, 32, 32));
        p.drawLine(QPointF(22, 14), QPointF(22, 30));
        p.drawLine(QPointF(14, 22), QPointF(30, 22));
    });
    // Connected: a signal in the brand's hue; not connected: grey with a
    // stroke. Both darker than the brand and a light grey, to stand out
    // from the white rows (3:1).
    for (bool connected : {true, false}) {
        icon(connected ? QStringLiteral("connect.png") : QStringLiteral("notconnect.png"), 56, [&](QPainter &p) {
            const QColor color = connected ? QColor(9, 153, 166) : QColor(128, 128, 128);
            p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            for (int ring = 0; ring < 3; ++ring) {
                const qreal r = 10 + ring * 9;
                p.drawArc(QRectF(28 - r, 40 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QPointF(28, 40), 4.5, 4.5);
            if (!connected) {
                p.setPen(QPen(QColor(230, 90, 80), 5, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(10, 8), QPointF(46, 48));
            }
        });
    }
    // The torch off (outline) and on (filled, with rays).
    for (bool on : {false, true}) {
        icon(on ? QStringLiteral("torch_on.png") : QStringLiteral("torch_off.png"), 64, [&](QPainter &p) {
            p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(on ? QBrush(QColor(255, 220, 90)) : QBrush(Qt::NoBrush));
            p.drawPolygon(QPolygonF({QPointF(20, 22), QPointF(44, 22), QPointF(38, 34), QPointF(26, 34)}));
            p.drawRect(QRectF(26, 34, 12, 22));
            if (on) {
                p.drawLine(QPointF(32, 4), QPointF(32, 13));
                p.drawLine(QPointF(14, 9), QPointF(19, 16));
                p.drawLine(QPointF(50, 9), QPointF(45, 16));
            }
        });
    }
    // The scan line: brightest in the middle, fading to both ends.
    {
        QImage image = canvas(440, 12, true);
        QPainter p(&image);
        QLinearGradient line(0, 0, image.width(), 0);
        line.setColorAt(0, QColor(13, 220, 239, 0));
        line.setColorAt(0.5, QColor(13, 220, 239, 255));
        line.setColorAt(1, QColor(13, 220, 239, 0));
        p.fillRect(QRect(0, 4, image.width(), 4), line);
        save(image, QStringLiteral("scan_line.png"));
    }
    // A switch, off and on: a pill with its knob, 51 x 31 points, drawn at
    // the size it is shown (one picture a point, and one of two pixels a
    // point for "@2x"), so that no scaling blurs its edges. The off pill's
    // edge and its knob's edge are dark (3:1 on the white rows and the
    // pill's fill even where a curve spreads a line over two pixels); the on
    // pill is the brand's hue, darker, the white knob 3:1 on it.
    for (bool on : {false, true}) {
        for (int scale : {1, 2}) {
            QImage image = canvas(51 * scale, 31 * scale, true);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            const qreal edge = 1.5;
            const QColor line(90, 90, 90);
            p.setPen(on ? QPen(Qt::NoPen) : QPen(line, edge));
            p.setBrush(on ? QColor(9, 160, 174) : QColor(250, 250, 250));
            const qreal inset = on ? 0 : edge / 2;
            p.drawRoundedRect(QRectF(inset, inset, 51 - 2 * inset, 31 - 2 * inset), 15.5 - inset, 15.5 - inset);
            // The knob: 11.5 points from its centre to its outer edge, two
            // and a half inside the pill's edge.
            p.setPen(on ? QPen(QColor(0, 0, 0, 115), 1) : QPen(line, edge));
            p.setBrush(Qt::white);
            const QPointF centre(on ? 35.5 : 15.5, 15.5);
            const qreal radius = 11.5 - (on ? 0.5 : edge / 2);
            p.drawEllipse(centre, radius, radius);
            const QString name = on ? QStringLiteral("switch_on") : QStringLiteral("switch_off");
            save(image, name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
        }
    }
    platformBadge(QStringLiteral("qq.png"), QColor(30, 150, 230), QStringLiteral("Q"));
    platformBadge(QStringLiteral("weixin_session.png"), QColor(40, 190, 80), QStringLiteral("微"));
    platformBadge(QStringLiteral("weixin_timeline.png"), QColor(90, 170, 60), QStringLiteral("圈"));
    platformBadge(QStringLiteral("sina_weibo.png"), QColor(230, 70, 60), QStringLiteral("博"));
    // The application's icon, shared with a recommendation.
    {
        QImage image = canvas(240, 240);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        fillGradient(p, image.rect(), kBrand, kBrandDeep);
        kettle(p, QPointF(120, 130), 140, QColor(245, 245, 245), kBrand);
        save(image, QStringLiteral("default_icon.png"));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        QTextStream(stderr) << "usage: make-pictures <bundle folder> [<stand-in folder>]" << Qt::endl;
        return 2;
    }
    outputFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputFolder);

    launchBackground();
    guidePage(1, QColor(20, 200, 230), QColor(10, 130, 180), QColor(245, 245, 245), QStringLiteral("一键烧水"),
              QStringLiteral("在手机上轻轻一点，水壶就开始工作"));
    guidePage(2, QColor(110, 200, 150), QColor(40, 140, 120), QColor(250, 244, 230), QStringLiteral("养生模式"),
              QStringLiteral("煮茶、炖汤、温奶，多种模式随心选"));
    guidePage(3, QColor(255, 170, 90), QColor(230, 100, 80), QColor(250, 250, 250), QStringLiteral("随时掌控"),
              QStringLiteral("不在家也能查看水温，预约烧水"));
    navigationBar();
    navigationBack();
    transparent();
    menuBackground();
    modelBackground(QStringLiteral("background_classic.jpg"), QColor(60, 150, 190), QColor(20, 70, 110), 2);
    modelBackground(QStringLiteral("background_coffee.png"), QColor(150, 110, 80), QColor(70, 48, 32), 4);
    modelBackground(QStringLiteral("background_milk.png"), QColor(150, 225, 240), QColor(70, 180, 210), 6);
    defaultFigure();
    menuIcon(QStringLiteral("menu_kettle.png"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(12, 14, 22, 26), 4, 4);
        p.drawArc(QRectF(28, 18, 12, 16), -90 * 16, 180 * 16);
        p.drawLine(QPointF(12, 18), QPointF(6, 12));
    });
    menuIcon(QStringLiteral("menu_mall.png"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(9, 16, 30, 24), 3, 3);
        p.drawArc(QRectF(16, 6, 16, 18), 0, 180 * 16);
    });
    menuIcon(QStringLiteral("menu_feedback.png"), [](QPainter &p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(7, 9, 34, 24), 6, 6);
        p.drawPath(bubble);
        p.drawPolyline(QPolygonF({QPointF(16, 33), QPointF(14, 41), QPointF(24, 33)}));
    });
    menuIcon(QStringLiteral("menu_about.png"), [](QPainter &p) {
        p.drawEllipse(QRectF(8, 8, 32, 32));
        p.drawLine(QPointF(24, 21), QPointF(24, 33));
        p.drawPoint(QPointF(24, 15));
    });
    mainShellIcons();
    modeIcons();
    // The after-sales chat.
    chatBubble(QStringLiteral("chatfrom_bg_normal.png"), true, Qt::white, QColor(205, 205, 205));
    chatBubble(QStringLiteral("chatfrom_bg_focused.png"), true, QColor(222, 222, 222), QColor(185, 185, 185));
    chatBubble(QStringLiteral("chatto_bg_normal.png"), false, QColor(158, 234, 106), QColor(130, 200, 90));
    chatBubble(QStringLiteral("chatto_bg_focused.png"), false, QColor(126, 200, 80), QColor(100, 170, 66));
    chatFigure();
    appIcon();
    sexMark(QStringLiteral("sex_uncheck.png"), false);
    sexMark(QStringLiteral("sex_check.png"), true);
    // The status panels and the tab bars.
    bigTemp();
    bigDegree();
    timePoint();
    scrollTabSelect();
    statusButtons();
    kettleCheck();
    kettlePictures();
    if (argc == 3)
        drawCloudPictures(QString::fromLocal8Bit(argv[2]));
    return 0;
}
