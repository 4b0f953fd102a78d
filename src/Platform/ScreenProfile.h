#pragma once

#include <QSizeF>

// The main screen as the layouts see it: its size in points and how many
// pixels make one point.
struct ScreenProfile
{
    QSizeF size{320, 568};
    qreal scale = 1;
};
