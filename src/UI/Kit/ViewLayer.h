#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>

class QWidget;

// Hairlines along chosen sides of a view, kept in the view's customInfo
// attachment ("CKBorderLineInsets", "CKBorderLineColor", "CKBorderLine_%d")
// and laid out again whenever the view changes size. Sides: 2 left, 4 right,
// 8 top, 16 bottom; a mask is their sum.
class ViewLayer
{
public:
    enum Direction { Left = 2, Right = 4, Top = 8, Bottom = 16 };

    // Adds a line for each side in mask that has none; removes the lines of
    // the sides not in it.
    static void showBorderLineWithDirectionMask(QWidget *view, int mask);
    static void setBorderLineInsets(QWidget *view, const QMargins &insets);
    // Sides in mask are drawn in color, the others light grey.
    static void setBorderLineColorForDirectionMask(QWidget *view, const QColor &color, int mask);
    static QColor borderLineColorForDirection(QWidget *view, int direction);
    // Places each line: one point wide along its side, inside the insets.
    static void layoutBorderLineIfNeeded(QWidget *view);

    // Rounds the view's corners by radius, cutting off what it and its
    // children draw outside them, at every size the view takes; 0 or less
    // gives square corners again.
    static void makeCornerRadius(QWidget *view, qreal radius);
    // What the view shows now inside its bounds less the insets, at the
    // screen's scale; a null picture when the insets leave nothing.
    static QImage screenshotWithEdgeInsets(QWidget *view, const QMargins &insets);
};
