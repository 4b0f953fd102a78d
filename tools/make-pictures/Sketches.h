#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <QImage>

class QPainter;

// Drawings shared by the bundle's pictures and the stand-in's.

// A white picture, or a transparent one.
QImage canvas(int width, int height, bool transparent = false);
// A soft round light: color at alpha in the middle, fading out.
void glow(QPainter &p, QPointF centre, qreal radius, const QColor &color, int alpha);

// A kettle seen from the side: body, lid, handle and spout; centre and
// height in pixels.
void kettle(QPainter &p, QPointF centre, qreal height, const QColor &body, const QColor &accent);
// Steam curls above a point.
void steam(QPainter &p, QPointF base, qreal size, const QColor &color);
// A person's head and shoulders on a round background, as avatars show.
void figure(QPainter &p, const QRectF &bounds, const QColor &background, const QColor &person, const QRectF &head,
            const QRectF &shoulders);

// The stand-in's pictures (tools/devcloud/pictures): kettles, drinks and
// dishes of the work modes, goods, banners, the start picture.
void drawCloudPictures(const QString &folder);
