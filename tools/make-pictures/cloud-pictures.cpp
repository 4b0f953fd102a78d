// The local cloud stand-in's pictures: what its kettles, work modes, goods,
// tips and banners show. Each drink or dish is drawn once on a 100 x 100
// board and rendered at the sizes the service hands out: a small and a
// medium square icon and a large 16:9 picture.
#include "Sketches.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// The font of every caption; Qt substitutes another family when this one is not installed.
const QString kFont = QStringLiteral("WenQuanYi Micro Hei");
const QColor kPorcelain(250, 250, 248);
const QColor kRim(214, 220, 224);
const QColor kTea(196, 140, 60);
const QColor kKettle(245, 245, 245);
const QColor kKettleTrim(13, 200, 225);

// Output folder read by write(); drawCloudPictures sets it before anything is drawn.
QString folder;

void write(const QImage &image, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    // QImage::save picks the format from the name's suffix, so each name here ends in .png. A
    // failed write ends the whole program with status 1, leaving the pictures already written in
    // place.
    if (!image.save(path)) {
        QTextStream(stderr) << "cannot write " << path << Qt::endl;
        std::exit(1);
    }
}

// A picture's background: a gradient from the top left corner to end, and a
// soft light behind the subject.
void backdrop(QPainter &p, const QRect &rect, QPointF end, const QColor &from, const QColor &to, QPointF light,
              qreal radius, const QColor &lightColor)
{
    // Antialiasing stays on for everything the caller draws on p afterwards.
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from (0, 0) to end; points beyond end keep the "to" colour under Qt's
    // default pad spread.
    QLinearGradient gradient(QPointF(0, 0), end);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.fillRect(rect, gradient);
    glow(p, light, radius, lightColor, 160);
}

void caption(QPainter &p, const QRectF &rect, const QString &line, int pixelSize, const QColor &color, bool bold)
{
    QFont font(kFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(color);
    // One line, left-aligned and centred vertically in rect; p keeps this font and pen afterwards.
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, line);
}

// A tea leaf with its middle vein, pointing up and to the right.
void leaf(QPainter &p, QPointF base, qreal length, const QColor &color)
{
    p.save();
    p.translate(base);
    // A negative angle turns counter-clockwise because Qt's y axis points down. save and restore
    // keep the turn and the move from reaching the caller.
    p.rotate(-40);
    QPainterPath shape;
    shape.moveTo(0, 0);
    // Two mirrored curves from base to the tip at (length, 0), each bulging about a quarter of the
    // length to its side.
    shape.cubicTo(length * 0.35, -length * 0.35, length * 0.8, -length * 0.25, length, 0);
    shape.cubicTo(length * 0.8, length * 0.25, length * 0.35, length * 0.35, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(shape);
    // The vein's width scales with the leaf: length 18 gives a 1-pixel line, length 44 about 2.4.
    p.setPen(QPen(color.lighter(140), length / 18, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(length * 0.08, 0), QPointF(length * 0.85, 0));
    p.restore();
}

// The rounded body of a cup or a bowl below its rim (rect), lit from the left.
void basin(QPainter &p, const QRectF &rect, const QColor &light, const QColor &dark)
{
    const qreal w = rect.width();
    const qreal middle = rect.center().x();
    QPainterPath body;
    body.moveTo(rect.topLeft());
    body.lineTo(rect.topRight());
    // The sides fall almost straight down to about 62% of the height, then curve in to the bottom
    // middle, with control points 26% of the width either side of it.
    body.cubicTo(rect.right() - w * 0.03, rect.top() + rect.height() * 0.62, middle + w * 0.26, rect.bottom(), middle,
                 rect.bottom());
    body.cubicTo(middle - w * 0.26, rect.bottom(), rect.left() + w * 0.03, rect.top() + rect.height() * 0.62,
                 rect.left(), rect.top());
    QLinearGradient shade(rect.left(), 0, rect.right(), 0);
    shade.setColorAt(0, light);
    shade.setColorAt(1, dark);
    // The pen is left off and the brush set to the shade when basin returns.
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(body);
}

// A cup on its saucer with a drink inside, seen a little from above.
void cup(QPainter &p, const QColor &drink, bool withSteam = true)
{
    // Drawn on the 100 × 100 board in back-to-front order: saucer, handle, body, rim, drink,
    // steam.
    p.setPen(Qt::NoPen);
    // Saucer.
    p.setBrush(kRim);
    p.drawEllipse(QRectF(14, 74, 72, 16));
    p.setBrush(kPorcelain);
    p.drawEllipse(QRectF(16, 73, 68, 13));
    // Handle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPorcelain.darker(108), 6, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the arc starts at -100° and sweeps 200°
    // counter-clockwise, the right half of the circle. Its inner end is hidden by the body drawn
    // next.
    p.drawArc(QRectF(64, 44, 20, 20), -100 * 16, 200 * 16);
    basin(p, QRectF(22, 42, 56, 38), kPorcelain, kPorcelain.darker(112));
    // Rim and the drink's surface.
    p.setBrush(kRim);
    // No pen is set here: basin has already turned it off, so the rim and drink have no outline.
    p.drawEllipse(QRectF(22, 37, 56, 12));
    p.setBrush(drink);
    p.drawEllipse(QRectF(25, 39, 50, 9));
    // honey turns steam off to draw its dipper in the same place.
    if (withSteam)
        steam(p, QPointF(50, 32), 22, QColor(160, 170, 180, 170));
}

// The white kettle with a cup of tea beside it (at cupAt, scaled).
void teaTime(QPainter &p, QPointF kettleCentre, qreal kettleHeight, QPointF cupAt, qreal cupScale)
{
    kettle(p, kettleCentre, kettleHeight, kKettle, kKettleTrim);
    p.save();
    // cupAt is where the cup's board corner lands, and the board then spans 100 × cupScale. For
    // example, cupAt (52, 40) at 0.5 puts the saucer between x 59 and 95.
    p.translate(cupAt);
    p.scale(cupScale, cupScale);
    cup(p, kTea);
    p.restore();
}

// A bowl with a dish in it and a spoon.
void bowl(QPainter &p, const QColor &dish, const std::function<void(QPainter &)> &topping)
{
    // Same board as cup: shadow, body, blue band, rim, dish, topping, then spoon and steam over
    // the topping.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(24, 80, 52, 8));
    basin(p, QRectF(12, 48, 76, 36), QColor(236, 244, 250), QColor(180, 196, 210));
    // A blue band under the rim.
    p.setPen(QPen(QColor(70, 120, 180), 2.5));
    // The arc starts at 200° and sweeps 140°, the lower front of the rim ellipse.
    p.drawArc(QRectF(16, 42, 68, 26), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 234, 240));
    p.drawEllipse(QRectF(12, 40, 76, 16));
    p.setBrush(dish);
    p.drawEllipse(QRectF(16, 42, 68, 12));
    // topping draws on the same painter and board, with the pen off and the brush still set to the
    // dish colour.
    topping(p);
    // The spoon leans on the rim.
    p.setPen(QPen(kPorcelain.darker(105), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 46), QPointF(82, 22));
    steam(p, QPointF(42, 34), 20, QColor(160, 170, 180, 170));
}

void dots(QPainter &p, const QList<QPointF> &where, qreal radius, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QPointF &point : where)
        p.drawEllipse(point, radius, radius * 0.7);
}

// A baby's bottle with milk, standing.
void bottle(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // Teat and collar.
    p.setBrush(QColor(240, 200, 120));
    p.drawEllipse(QRectF(42, 8, 16, 18));
    p.drawRect(QRectF(40, 18, 20, 8));
    p.setBrush(QColor(120, 190, 230));
    p.drawRoundedRect(QRectF(33, 24, 34, 12), 4, 4);
    // Glass and milk.
    QRectF glass(35, 36, 30, 54);
    p.setBrush(QColor(230, 242, 250));
    p.drawRoundedRect(glass, 8, 8);
    p.setBrush(QColor(255, 252, 240));
    p.drawRoundedRect(QRectF(37, 50, 26, 38), 6, 6);
    // Measure marks.
    p.setPen(QPen(QColor(120, 150, 170), 1.5));
    // Four marks 10 units apart, at y 46, 56, 66 and 76.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(37, 46 + i * 10), QPointF(44, 46 + i * 10));
}

// A drop of clear water over a glass.
void water(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 236, 248));
    p.drawPolygon(QPolygonF({QPointF(28, 40), QPointF(72, 40), QPointF(66, 90), QPointF(34, 90)}));
    p.setBrush(QColor(120, 196, 236));
    p.drawPolygon(QPolygonF({QPointF(31, 58), QPointF(69, 58), QPointF(65, 87), QPointF(35, 87)}));
    QPainterPath drop;
    // Four curves through the drop's top point (50, 6), its sides at x 36 and 64 and its bottom at
    // y 48.
    drop.moveTo(50, 6);
    drop.cubicTo(58, 20, 64, 26, 64, 34);
    drop.cubicTo(64, 42, 57, 48, 50, 48);
    drop.cubicTo(43, 48, 36, 42, 36, 34);
    drop.cubicTo(36, 26, 42, 20, 50, 6);
    p.setBrush(QColor(60, 160, 220));
    p.drawPath(drop);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(42, 28, 6, 10));
}

// A thermometer beside a kettle: keeping the water warm.
void warmKettle(QPainter &p)
{
    // The kettle stands left of centre to leave room for the thermometer at x 74 to 90.
    kettle(p, QPointF(42, 54), 70, kKettle, kKettleTrim);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(76, 20, 12, 56), 6, 6);
    p.setBrush(QColor(235, 90, 70));
    p.drawEllipse(QRectF(74, 70, 16, 16));
    p.drawRoundedRect(QRectF(79, 40, 6, 36), 3, 3);
}

// name prefixes each file written for the subject, background fills its tiles and tints its large
// picture, and draw paints on the 100 × 100 board.
struct Subject
{
    QString name;
    QColor background;
    Drawing draw;
};

QList<Subject> subjects()
{
    // Each entry becomes three files: "boil", for example, gives boil-small.png, boil-medium.png
    // and boil-large.png.
    return {
        {QStringLiteral("boil"), QColor(204, 238, 246),
         [](QPainter &p) {
             kettle(p, QPointF(50, 58), 72, kKettle, kKettleTrim);
             steam(p, QPointF(28, 22), 18, QColor(150, 170, 180, 200));
         }},
        {QStringLiteral("keep-warm"), QColor(255, 228, 206), warmKettle},
        {QStringLiteral("dechlorinate"), QColor(214, 238, 252), water},
        {QStringLiteral("milk"), QColor(255, 238, 214), bottle},
        {QStringLiteral("tea"), QColor(222, 240, 210),
         [](QPainter &p) {
             cup(p, kTea);
             leaf(p, QPointF(36, 44), 18, QColor(90, 160, 70));
         }},
        {QStringLiteral("flower-tea"), QColor(250, 230, 238),
         [](QPainter &p) {
             cup(p, QColor(226, 180, 90));
             // A small chrysanthemum floating on the tea.
             p.setBrush(QColor(255, 214, 60));
             // Eight petals 45° apart around (50, 43), each squashed to 45% of its height so the
             // flower lies flat on the tea.
             for (int i = 0; i < 8; ++i) {
                 p.save();
                 p.translate(50, 43);
                 p.rotate(i * 45);
                 p.scale(1, 0.45);
                 p.drawEllipse(QRectF(-2, -9, 4, 9));
                 p.restore();
             }
             p.setBrush(QColor(230, 150, 30));
             p.drawEllipse(QPointF(50, 43), 2.5, 1.5);
         }},
        {QStringLiteral("date-tea"), QColor(252, 226, 220),
         [](QPainter &p) {
             cup(p, QColor(190, 90, 60));
             dots(p, {QPointF(40, 43), QPointF(56, 42), QPointF(48, 45)}, 4, QColor(170, 30, 40));
             // The three small dots float on the drink; these two larger ones at y 80 lie on the
             // saucer either side of the cup.
             dots(p, {QPointF(20, 80), QPointF(80, 80)}, 5, QColor(160, 25, 35));
         }},
        {QStringLiteral("lemon-tea"), QColor(252, 246, 200),
         [](QPainter &p) {
             cup(p, QColor(230, 170, 60));
             p.setPen(QPen(QColor(250, 220, 60), 2));
             p.setBrush(QColor(255, 246, 170));
             p.drawEllipse(QPointF(58, 43), 7, 4);
             p.setPen(QPen(QColor(240, 200, 40), 1));
             p.drawLine(QPointF(52, 43), QPointF(64, 43));
             p.drawLine(QPointF(58, 40), QPointF(58, 46));
         }},
        {QStringLiteral("honey"), QColor(255, 240, 200),
         [](QPainter &p) {
             cup(p, QColor(245, 190, 70), false);
             // A honey dipper over the cup, a drop falling.
             p.setPen(QPen(QColor(160, 110, 60), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(64, 8), QPointF(46, 26));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(200, 140, 50));
             p.drawEllipse(QRectF(38, 22, 14, 10));
             p.setBrush(QColor(245, 180, 40));
             p.drawEllipse(QRectF(43, 34, 4, 5));
         }},
        {QStringLiteral("coffee"), QColor(236, 222, 206),
         [](QPainter &p) {
             cup(p, QColor(110, 66, 36));
             // The crema's heart.
             p.setBrush(QColor(214, 170, 120));
             QPainterPath heart;
             heart.moveTo(50, 47);
             heart.cubicTo(40, 42, 44, 38, 50, 41);
             heart.cubicTo(56, 38, 60, 42, 50, 47);
             p.drawPath(heart);
         }},
        {QStringLiteral("soup"), QColor(255, 232, 214),
         [](QPainter &p) {
             bowl(p, QColor(236, 160, 80), [](QPainter &q) {
                 dots(q, {QPointF(32, 47), QPointF(50, 45), QPointF(64, 49)}, 4, QColor(250, 235, 200));
                 dots(q, {QPointF(40, 49), QPointF(58, 46)}, 2.5, QColor(90, 170, 60));
             });
         }},
        {QStringLiteral("porridge"), QColor(246, 240, 226),
         [](QPainter &p) {
             bowl(p, QColor(250, 244, 226), [](QPainter &q) {
                 dots(q, {QPointF(34, 47), QPointF(52, 45), QPointF(62, 49), QPointF(44, 50)}, 3, QColor(190, 40, 40));
             });
         }},
        {QStringLiteral("sweet-soup"), QColor(236, 246, 230),
         [](QPainter &p) {
             bowl(p, QColor(245, 238, 210), [](QPainter &q) {
                 // White fungus and lotus seeds.
                 dots(q, {QPointF(38, 47), QPointF(58, 47)}, 6, QColor(255, 250, 235));
                 dots(q, {QPointF(48, 45), QPointF(66, 49), QPointF(30, 49)}, 2.5, QColor(235, 220, 170));
             });
         }},
        {QStringLiteral("mode"), QColor(212, 240, 246),
         [](QPainter &p) {
             // One's own mode: a kettle and a cup side by side.
             teaTime(p, QPointF(38, 56), 58, QPointF(52, 40), 0.5);
         }},
    };
}

// A subject on its background at the three sizes modes hand out.
void modePictures(const Subject &subject)
{
    for (const int side : {64, 128}) {
        QImage image = canvas(side, side, true);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // side / 100 maps the board onto the picture: 0.64 for small, 1.28 for medium.
        p.scale(side / 100.0, side / 100.0);
        p.setPen(Qt::NoPen);
        p.setBrush(subject.background);
        // The canvas is transparent, so only this rounded tile, with corner radius 22 on the
        // board, is opaque.
        p.drawRoundedRect(QRectF(0, 0, 100, 100), 22, 22);
        subject.draw(p);
        p.end();
        write(image, QStringLiteral("%1-%2.png").arg(subject.name, side == 64 ? "small" : "medium"));
    }
    QImage image = canvas(320, 180);
    QPainter p(&image);
    // Antialiasing comes from backdrop here instead of being set directly, as it is for the tiles.
    backdrop(p, image.rect(), QPointF(0, 180), subject.background.lighter(108), subject.background.darker(108),
             QPointF(160, 90), 110, Qt::white);
    // A table edge under the subject.
    p.fillRect(QRectF(0, 150, 320, 30), subject.background.darker(125));
    // Scale 1.5 makes the board 150 units wide, so the move puts it at x 85 to 235 and y 10 to
    // 160. That centres it across the width (85 + 75 = 160) and lets it overlap the table edge
    // from y 150.
    p.translate(85, 10);
    p.scale(1.5, 1.5);
    subject.draw(p);
    p.end();
    write(image, subject.name + QStringLiteral("-large.png"));
}

// A product shot, 240 x 240: a wall, a light behind the product, the product.
void product(const QString &name, const QColor &wallTop, const QColor &wallBottom, const QColor &light,
             const Drawing &draw)
{
    QImage image = canvas(240, 240);
    QPainter p(&image);
    // The light sits at (120, 110), just above the middle of the 240 × 240 picture.
    backdrop(p, image.rect(), QPointF(0, 240), wallTop, wallBottom, QPointF(120, 110), 110, light);
    draw(p);
    p.end();
    write(image, name);
}

// The five kettle models, each in its colour.
void kettles()
{
    // Pairs of body and accent colour; the file number is the index plus 1. The first pair becomes
    // kettle-D1.png, which the store's goods 3002 shows, and the fourth becomes kettle-D4.png,
    // shown by goods 3003.
    const QList<std::pair<QColor, QColor>> colours{
        {QColor(236, 236, 236), QColor(13, 200, 225)}, {QColor(90, 160, 220), QColor(240, 240, 240)},
        {QColor(205, 232, 214), QColor(70, 160, 110)}, {QColor(255, 204, 150), QColor(230, 120, 60)},
        {QColor(200, 170, 226), QColor(120, 80, 170)},
    };
    for (int i = 0; i < colours.size(); ++i) {
        const auto [body, accent] = colours.at(i);
        // lighter(150) brightens the accent by half to tint the light behind the kettle.
        product(QStringLiteral("kettle-D%1.png").arg(i + 1), QColor(250, 250, 250), QColor(226, 232, 236),
                accent.lighter(150), [body, accent](QPainter &p) { kettle(p, QPointF(124, 130), 160, body, accent); });
    }
}

// The health kettle of the store: a glass pot with tea inside.
void glassKettle(QPainter &p, QPointF centre, qreal height)
{
    p.save();
    p.translate(centre);
    // The pot is drawn in a frame 200 units tall centred on centre and scaled to height (170 gives
    // 0.85). It reaches from the lid's top at -78 to the shadow's bottom at 106, and out to about
    // 100 on the right with the handle.
    p.scale(height / 200.0, height / 200.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QPointF(0, 98), 74, 8);
    // Handle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 60, 60), 12, Qt::SolidLine, Qt::RoundCap));
    // Drawn before the half-transparent glass, which covers the handle's left end.
    p.drawArc(QRectF(36, -50, 60, 110), -80 * 16, 160 * 16);
    // Glass with tea, then the shine.
    p.setPen(QPen(QColor(190, 210, 220), 3));
    p.setBrush(QColor(235, 246, 250, 200));
    p.drawRoundedRect(QRectF(-60, -66, 120, 150), 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 120, 50, 220));
    p.drawRoundedRect(QRectF(-56, -10, 112, 90), 26, 26);
    dots(p, {QPointF(-20, 40), QPointF(10, 55), QPointF(30, 30)}, 7, QColor(170, 30, 40));
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawRoundedRect(QRectF(-46, -52, 10, 110), 5, 5);
    // Base and lid.
    p.setBrush(QColor(50, 50, 50));
    // Base and lid go last so they overlap the glass's bottom and top edges.
    p.drawRoundedRect(QRectF(-66, 80, 132, 18), 6, 6);
    p.drawRoundedRect(QRectF(-44, -78, 88, 14), 7, 7);
    p.restore();
}

void goods()
{
    // Only goods-1.png is drawn here; the store's other goods show kettle-D1.png and kettle-D4.png
    // from kettles().
    product(QStringLiteral("goods-1.png"), QColor(255, 246, 236), QColor(240, 222, 204), QColor(255, 220, 180),
            [](QPainter &p) {
                glassKettle(p, QPointF(120, 124), 170);
                steam(p, QPointF(110, 36), 26, QColor(150, 150, 150, 170));
            });
}

// A banner: a scene on the left, a headline and a line on the right, in
// white: the background's colours are dark enough for it (4.5:1) where the
// words lie.
void banner(const QString &name, const QColor &top, const QColor &bottom, const QString &headline,
            const QString &line, const Drawing &scene)
{
    QImage image = canvas(640, 240);
    QPainter p(&image);
    // The gradient runs diagonally to the bottom right corner. The scene keeps to the left half
    // and the words to x 320 to 620.
    backdrop(p, image.rect(), QPointF(640, 240), top, bottom, QPointF(150, 120), 140, Qt::white);
    scene(p);
    // Headline in 44 px bold within y 60 to 120, the line below in 24 px within y 124 to 164.
    caption(p, QRectF(320, 60, 300, 60), headline, 44, Qt::white, true);
    caption(p, QRectF(320, 124, 300, 40), line, 24, Qt::white, false);
    p.end();
    write(image, name);
}

void banners()
{
    banner(QStringLiteral("banner-1.png"), QColor(65, 151, 134), QColor(25, 100, 91), QStringLiteral("春季新品"),
           QStringLiteral("一壶好茶，迎接春天"), [](QPainter &p) {
               // The cup's board at (170, 110) scaled 1.1 spans x 170 to 280, left of the words at
               // 320.
               teaTime(p, QPointF(110, 130), 150, QPointF(170, 110), 1.1);
           });
    banner(QStringLiteral("banner-2.png"), QColor(236, 82, 69), QColor(165, 52, 78), QStringLiteral("养生壶特惠"),
           QStringLiteral("炖汤煮粥，一键完成"), [](QPainter &p) {
               // The glass pot is drawn at scale 0.75 (150 / 200).
               glassKettle(p, QPointF(100, 134), 150);
               p.save();
               p.translate(160, 100);
               p.scale(1.2, 1.2);
               // The bowl's board, moved to (160, 100) and scaled 1.2, spans x 160 to 280. restore
               // undoes the move before the captions are drawn.
               bowl(p, QColor(236, 160, 80), [](QPainter &q) {
                   dots(q, {QPointF(32, 47), QPointF(50, 45), QPointF(64, 49)}, 4, QColor(250, 235, 200));
               });
               p.restore();
           });
}

void startPicture()
{
    QImage image = canvas(640, 1136);
    QPainter p(&image);
    // Portrait 640 × 1136; the gradient runs top to bottom and the glow sits a little above the
    // middle at y 520.
    backdrop(p, image.rect(), QPointF(0, 1136), QColor(121, 134, 203), QColor(44, 62, 140), QPointF(320, 520), 300,
             QColor(200, 210, 255));
    // The cup's board at (380, 560) scaled 2.2 spans x 380 to 600 and y 560 to 780, above the
    // caption band at y 860 to 920.
    teaTime(p, QPointF(280, 560), 320, QPointF(380, 560), 2.2);
    steam(p, QPointF(150, 330), 90, QColor(255, 255, 255, 200));
    QFont font(kFont);
    font.setPixelSize(40);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 860, 640, 60), Qt::AlignCenter, QStringLiteral("冬日暖饮 · 一壶就好"));
    p.end();
    write(image, QStringLiteral("start.png"));
}

void avatar()
{
    QImage image = canvas(160, 160, true);
    QPainter p(&image);
    // The head and shoulder rectangles are in pixels of the 160 × 160 transparent canvas.
    figure(p, image.rect(), QColor(255, 226, 196), QColor(226, 140, 90), QRectF(52, 30, 56, 56),
           QRectF(26, 96, 108, 90));
    p.end();
    write(image, QStringLiteral("avatar.png"));
}

void tagLeaf()
{
    QImage image = canvas(48, 48, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The leaf starts at (8, 40), is 44 long and is turned 40°, so its tip lands near (8 + 44·cos
    // 40°, 40 − 44·sin 40°) ≈ (41.7, 11.7), inside the 48 × 48 canvas.
    leaf(p, QPointF(8, 40), 44, QColor(80, 160, 70));
    p.end();
    write(image, QStringLiteral("mode-tag.png"));
}

} // namespace

void drawCloudPictures(const QString &outputFolder)
{
    // Must come before the first write, which reads folder.
    folder = outputFolder;
    // mkpath also creates missing parent folders. Its result is not checked, so a folder that
    // cannot be made shows up as the first write failing and ending the program.
    QDir().mkpath(folder);
    for (const Subject &subject : subjects())
        modePictures(subject);
    kettles();
    goods();
    banners();
    startPicture();
    avatar();
    tagLeaf();
}
