#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// Reads how well a text can be read from a rendered picture, as WCAG 2
// measures it: the relative luminance of the text's colour against the
// colour behind it.

// What a text needs against what is behind it (WCAG AA).
inline constexpr double kReadable = 4.5;
// What a mark needs that is not a text (an icon, a control's edge, a
// progress track, a selection bar, a focus ring; WCAG 1.4.11).
inline constexpr double kDiscernible = 3.0;

// The contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// What a region of a picture holding one line of text (or one mark) shows:
// the colour most of its pixels have (what is behind the text) and, of the
// others, the one that differs most from it in luminance (the text's own
// colour, where a stroke is drawn without smoothing).
struct TextColours
{
    QColor text;
    QColor background;
    double contrast() const { return contrastRatio(text, background); }
};
TextColours textColoursIn(const QImage &picture, const QRect &region);

// A 320-point-wide window of one colour (what a screen shows behind the
// widget measured), height points high, with a vertical layout to put the
// widget in.
std::unique_ptr<QWidget> groundWindow(int height, const QColor &ground);

// Where a label's letters lie in window (the region to read them in).
QRect labelTextIn(const QWidget *window, const QLabel *label);
// Where a button's title lies in window (centred, as the style sheets set it).
QRect buttonTextIn(const QWidget *window, const QAbstractButton *button);
// Where an empty field's placeholder lies in window.
QRect placeholderTextIn(const QWidget *window, const QLineEdit *field);

// What window draws in area (its own coordinates), at scale pixels per point.
QImage drawnIn(QWidget *window, const QRect &area, qreal scale);

// How something drawn (a text, an icon, a track) reads against what lies
// behind it, from two pictures of the same place: shown with it, and behind
// without it. Its colour is that of the changed pixel that differs most
// from what was there (a stroke's inside, where it covers a pixel whole;
// a thin dash may cover none whole); what is behind is every pixel of the
// box that the changed pixels span, in the rows and columns where it shows
// (what lies over part of it, a bar or a toast, is not behind it), and the
// one that differs least from it counts (the worst part, not the most
// common one). No pixel changed: invalid colours.
TextColours worstAgainstBehind(const QImage &shown, const QImage &behind);

// How an off switch's edges stand out, as drawn in picture (scale pixels a
// point) with its indicator at indicator (points): a pill as high as the box
// with round ends, its knob a circle at the left end. Each edge's darkest
// pixel, all round, against what lies either side of it (the row outside,
// the pill's fill inside; the pill's fill outside the knob, the knob
// inside); the worst place of each.
struct SwitchEdges
{
    double pill = 0;
    double knob = 0;
};
SwitchEdges offSwitchEdges(const QImage &picture, const QRect &indicator, qreal scale);
