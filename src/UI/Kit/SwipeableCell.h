#pragma once

#include "UI/Foundation/WeakDelegate.h"

#include <QPointF>
#include <QWidget>

#include <functional>

class QPushButton;
class QVariantAnimation;
class SwipeableCellDelegate;

// A list row whose content slides left under the finger or the mouse to
// uncover two buttons on its right, delete (button1, rightmost) and edit
// (button2); it springs open or shut with a short overshoot. Where swiping
// is allowed, a right click offers both as a menu and the Delete key deletes.
// The delegate (a QObject implementing SwipeableCellDelegate) hears the
// buttons and each opening and closing. Main thread only.
//
// The content's place is kept as two constants, as a layout would: a right
// constant of x and a left constant of -x move it x points to the left; 0
// and 0 is closed, buttonTotalWidth() and its negative open.
class SwipeableCell : public QWidget
{
    Q_OBJECT
public:
    enum class PanState { Began, Changed, Ended, Cancelled };
    // What a movement of the finger does to the content.
    struct PanStep
    {
        enum Action { Follow, Open, Close };
        Action action = Follow;
        // The right constant, for Follow.
        qreal constant = 0;
        bool operator==(const PanStep &) const = default;
    };

    // How far an opening or closing swings past its resting place.
    static constexpr qreal kOvershoot = 20;
    // Each of the two legs of an opening or closing.
    static constexpr int kAnimationMilliseconds = 100;

    explicit SwipeableCell(QWidget *parent = nullptr);

    // What the row shows; it slides. Put the row's own widgets in it.
    QWidget *myContentView() const { return m_content; }
    QPushButton *button1() const { return m_button1; }
    QPushButton *button2() const { return m_button2; }

    // A row that only deletes: no edit button, no "编辑" in the menu.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    bool isSwipe() const { return m_isSwipe; }
    void setIsSwipe(bool isSwipe) { m_isSwipe = isSwipe; }
    template<DelegateFor<SwipeableCellDelegate> T>
    void setDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }
    void setDelegate(std::nullptr_t) { m_delegate.clear(); }
    SwipeableCellDelegate *delegate() const { return m_delegate.get(); }

    qreal rightConstant() const { return m_right; }
    qreal leftConstant() const { return m_left; }
    // The right constant when the pan began, and after each finished
    // opening or closing: 0 resting closed, buttonTotalWidth() resting open.
    qreal startingRightLayoutConstraintConstant() const { return m_startingRight; }
    // How far the content moves to uncover both buttons.
    qreal buttonTotalWidth() const;
    // Where the content is drawn now, animations included.
    qreal contentOffset() const { return m_shown; }
    bool isAnimating() const;
    // Ends a running opening or closing at once, in its resting place.
    void finishAnimation();

    // A reused row: closed at once, nobody told.
    void prepareForReuse();
    // Open or closed at once; the delegate is told.
    void openCell();
    void closeCell();
    // button1 deletes, button2 edits; anything else is logged.
    void buttonClicked(QObject *sender);

    // A pan of the content with its translation since the press.
    void panThisCell(PanState state, const QPointF &translation);
    void resetConstraintContstantsToZeroNotifyDelegateDidClose(bool animated, bool notify);
    void setConstraintsToShowAllButtonsNotifyDelegateDidOpen(bool animated, bool notify);

    // A movement dx (negative: to the left) since the pan began, on a row
    // whose right constant was startRight then, with both buttons totalWidth wide.
    static PanStep panChanged(qreal startRight, qreal dx, qreal totalWidth);
    // Whether a pan released with the right constant at right leaves the row open.
    static bool panEndedOpens(qreal startRight, qreal right, qreal button1Width, qreal button2Width);

signals:
    // A press and release on the content without a swipe.
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    enum class Resting { None, Open, Closed };

    void setRightConstant(qreal right);
    // The buttons take presses and the keyboard only while the row opens
    // or rests open: swinging shut (a question asked over it, say), a press
    // where they still show is a press on the row, and Tab never reaches
    // them under the content.
    void setButtonsTakePresses(bool take);
    // Moves the content to the constants, over kAnimationMilliseconds when
    // animated, then runs completion.
    void updateConstraintsIfNeededCompletion(bool animated, std::function<void()> completion);
    void placeContent();
    void notify(const std::function<void(SwipeableCellDelegate &)> &call);

    QWidget *m_content;
    QPushButton *m_button1;
    QPushButton *m_button2;
    QVariantAnimation *m_animation;
    WeakDelegate<SwipeableCellDelegate> m_delegate;
    bool m_isSwipe = false;
    bool m_editable = true;
    qreal m_right = 0;
    qreal m_left = 0;
    qreal m_startingRight = 0;
    qreal m_shown = 0;
    // Where the running opening or closing ends.
    Resting m_animatingTo = Resting::None;

    // The mouse: pressed on the content, and whether the press became a pan.
    bool m_pressed = false;
    bool m_panning = false;
    QPointF m_pressPoint;
    QPointF m_panStartPoint;
};
