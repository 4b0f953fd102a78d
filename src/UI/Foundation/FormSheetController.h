#pragma once

#include "UI/Foundation/OverlayView.h"

#include <QPointer>

#include <functional>

class ViewController;

// The bottom sheet: a screen of a given size that slides up from the bottom
// over a dimmed window (250 ms); a tap on the dimmed part closes it. Square
// corners, no blur. Its lower edge lies on the lower edge of the target view:
// the top inset is the target's height less the sheet's. A centred sheet
// (setCentered before presenting) lies in the middle of the window instead
// and fades in and out. Escape closes it as the tap on the dimmed part does.
// Once in place it gives the keyboard focus to its first action (the first
// control of its screen that Tab reaches), unless its screen chose another.
class FormSheetController : public OverlayView
{
    Q_OBJECT
public:
    // Made unshown; owns screen. Covers the target's window (or the target
    // when it is in none).
    FormSheetController(const QSize &size, ViewController *screen, QWidget *target);

    ViewController *viewController() const { return m_screen; }
    int portraitTopInset() const { return m_topInset; }
    void setCentered(bool centered) { m_centered = centered; }
    bool isCentered() const { return m_centered; }

    void presentAnimated(bool animated);
    // Slides down, then the sheet and its screen are destroyed.
    void dismissAnimated(bool animated);

signals:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect sheetGeometry() const;
    // The sheet is in place: its screen has appeared, and the keys go to
    // its first action.
    void arrived();
    // Fades the screen from start to end opacity, then runs done.
    void fade(qreal start, qreal end, std::function<void()> done);

    QPointer<QWidget> m_target;
    ViewController *m_screen;
    QSize m_size;
    int m_topInset;
    bool m_dismissing = false;
    bool m_centered = false;
};
