/*
 * Turns mouse input into the swipe of a row. A press and a sideways drag past the platform's drag
 * distance become pan Began and Changed states, a release becomes Ended and Escape becomes
 * Cancelled. panThisCell() runs them through the pure panChanged() and panEndedOpens() and hands
 * the verdicts to the open and close routines. Those set the right and left constants, swing
 * kOvershoot past the resting place and back in two chained animation legs, and record
 * m_startingRight when the second leg ends. m_shown is the offset actually drawn and
 * placeContent() moves the content widget to it. The delegate is reached only through notify().
 */
#include "UI/Kit/SwipeableCell.h"

#include "UI/Kit/FocusRing.h"
#include "UI/Kit/SwipeableCellDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
// Each button's width; resizeEvent puts button1 at the right edge and button2 directly left of it.
constexpr int kButtonWidth = 60;
} // namespace

SwipeableCell::SwipeableCell(QWidget *parent)
    : QWidget(parent), m_content(new QWidget(this)), m_button1(new QPushButton(tr("删除"), this)),
      m_button2(new QPushButton(tr("编辑"), this)), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("swipeableCell"));
    setFocusPolicy(Qt::StrongFocus);
    m_content->setObjectName(QStringLiteral("myContentView"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_button1->setObjectName(QStringLiteral("button1"));
    m_button1->setAccessibleName(tr("删除"));
    m_button2->setObjectName(QStringLiteral("button2"));
    m_button2->setAccessibleName(tr("编辑"));
    // The content is stacked above the buttons so it covers them while closed.
    m_content->raise();
    // Over the content and whatever lies in it.
    new FocusRing(this, m_content);
    // The row starts closed, so the buttons start out ignoring presses and focus.
    setButtonsTakePresses(false);
    connect(m_button1, &QPushButton::clicked, this, [this] { buttonClicked(m_button1); });
    connect(m_button2, &QPushButton::clicked, this, [this] { buttonClicked(m_button2); });

    m_animation->setDuration(kAnimationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    // Every animation frame moves the drawn offset and the content with it.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toReal();
        placeContent();
    });
}

qreal SwipeableCell::buttonTotalWidth() const
{
    // From the leftmost button in use to the right edge. A 320-wide editable row gives 320 - 200 =
    // 120; a delete-only row gives 60.
    return width() - (m_editable ? m_button2 : m_button1)->x();
}

void SwipeableCell::setEditable(bool editable)
{
    m_editable = editable;
    // Only visibility changes; buttonTotalWidth() and panThisCell() read m_editable to leave
    // button2 out.
    m_button2->setVisible(editable);
}

bool SwipeableCell::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void SwipeableCell::finishAnimation()
{
    // Each leg's end starts the next one.
    while (isAnimating())
        m_animation->setCurrentTime(m_animation->duration());
}

void SwipeableCell::prepareForReuse()
{
    // Not animated and without notifying the delegate.
    resetConstraintContstantsToZeroNotifyDelegateDidClose(false, false);
}

void SwipeableCell::openCell()
{
    setConstraintsToShowAllButtonsNotifyDelegateDidOpen(false, true);
}

void SwipeableCell::closeCell()
{
    resetConstraintContstantsToZeroNotifyDelegateDidClose(false, true);
}

void SwipeableCell::buttonClicked(QObject *sender)
{
    // Unknown senders only log a warning and reach no delegate.
    if (sender == m_button1)
        notify([this](SwipeableCellDelegate &delegate) { delegate.buttonDeleteAction(this); });
    else if (sender == m_button2)
        notify([this](SwipeableCellDelegate &delegate) { delegate.buttonEditAction(this); });
    else
        qWarning("Clicked unknown button!");
}

// With totalWidth 120: from closed, dx -50 follows at 50, dx -150 opens and dx +10 closes. From
// open at 120, dx +30 follows at 90, dx +130 reaches -10 and closes, and dx -10 stays open. A dx
// of exactly 0 counts as rightward.
SwipeableCell::PanStep SwipeableCell::panChanged(qreal startRight, qreal dx, qreal totalWidth)
{
    const bool left = dx < 0;
    if (startRight == 0) {
        if (!left)
            return {PanStep::Close, 0};
        const qreal c = std::min(-dx, totalWidth);
        return c == totalWidth ? PanStep{PanStep::Open, totalWidth} : PanStep{PanStep::Follow, c};
    }
    const qreal moved = startRight - dx;
    if (left) {
        const qreal c = std::min(moved, totalWidth);
        return c == totalWidth ? PanStep{PanStep::Open, totalWidth} : PanStep{PanStep::Follow, c};
    }
    const qreal c = std::max<qreal>(moved, 0);
    return c == 0 ? PanStep{PanStep::Close, 0} : PanStep{PanStep::Follow, c};
}

bool SwipeableCell::panEndedOpens(qreal startRight, qreal right, qreal button1Width, qreal button2Width)
{
    // From closed, the row opens once dragged at least half of button1, 30 of 60.
    if (startRight == 0)
        return right >= button1Width / 2;
    // From open, the row must still be out at least button1 plus half of button2: 90 with two
    // 60-wide buttons, and 60 on a delete-only row.
    return right >= button1Width + button2Width / 2;
}

void SwipeableCell::panThisCell(PanState state, const QPointF &translation)
{
    // Rows that do not swipe ignore every pan state.
    if (!m_isSwipe)
        return;
    switch (state) {
    case PanState::Began:
        m_panStartPoint = translation;
        // Both the press translation and the resting constant are kept; Changed measures from them
        // and Cancelled returns to the constant.
        m_startingRight = m_right;
        break;
    case PanState::Changed: {
        const PanStep step = panChanged(m_startingRight, translation.x() - m_panStartPoint.x(), buttonTotalWidth());
        if (step.action == PanStep::Open) {
            setConstraintsToShowAllButtonsNotifyDelegateDidOpen(true, false);
        } else if (step.action == PanStep::Close) {
            resetConstraintContstantsToZeroNotifyDelegateDidClose(true, false);
        } else {
            // Stopping drops the pending leg without running its completion, so m_startingRight
            // keeps the value recorded at Began. The content then jumps under the pointer without
            // animation.
            m_animation->stop();
            m_animatingTo = Resting::None;
            setRightConstant(step.constant);
            m_shown = m_left;
            placeContent();
        }
        break;
    }
    case PanState::Ended:
        // A delete-only row counts button2 as zero wide.
        if (panEndedOpens(m_startingRight, m_right, m_button1->width(), m_editable ? m_button2->width() : 0))
            setConstraintsToShowAllButtonsNotifyDelegateDidOpen(true, true);
        else
            resetConstraintContstantsToZeroNotifyDelegateDidClose(true, true);
        break;
    case PanState::Cancelled:
        // Cancelling returns the row to where it rested when the pan began.
        if (m_startingRight == 0)
            resetConstraintContstantsToZeroNotifyDelegateDidClose(true, true);
        else
            setConstraintsToShowAllButtonsNotifyDelegateDidOpen(true, true);
        break;
    }
}

void SwipeableCell::resetConstraintContstantsToZeroNotifyDelegateDidClose(bool animated, bool notifyDelegate)
{
    // The delegate is told before the early returns, so it hears of a close even when the row is
    // already shut.
    if (notifyDelegate)
        notify([this](SwipeableCellDelegate &delegate) { delegate.cellDidClose(this); });
    // Presses stop reaching the buttons at once, while they still show during the swing.
    setButtonsTakePresses(false);
    // Already resting closed: nothing to move.
    if (m_startingRight == 0 && m_right == 0)
        return;
    // Already swinging shut (the mouse moves on while it does).
    if (animated && isAnimating() && m_animatingTo == Resting::Closed)
        return;
    // First leg: a right constant of -20 puts the content 20 points right of closed. The second
    // leg settles at 0, and only then does m_startingRight record 0.
    m_animatingTo = Resting::Closed;
    setRightConstant(-kOvershoot);
    updateConstraintsIfNeededCompletion(animated, [this, animated] {
        setRightConstant(0);
        updateConstraintsIfNeededCompletion(animated, [this] {
            m_startingRight = m_right;
            m_animatingTo = Resting::None;
        });
    });
}

void SwipeableCell::setConstraintsToShowAllButtonsNotifyDelegateDidOpen(bool animated, bool notifyDelegate)
{
    // As with closing, the delegate hears of it before any early return.
    if (notifyDelegate)
        notify([this](SwipeableCellDelegate &delegate) { delegate.cellDidOpen(this); });
    setButtonsTakePresses(true);
    const qreal total = buttonTotalWidth();
    // Already resting open: nothing to move.
    if (m_startingRight == total && m_right == total)
        return;
    if (animated && isAnimating() && m_animatingTo == Resting::Open)
        return;
    m_animatingTo = Resting::Open;
    // The first leg overshoots 20 points further left than open. The total measured here is
    // captured, so both legs use the same width.
    setRightConstant(total + kOvershoot);
    updateConstraintsIfNeededCompletion(animated, [this, animated, total] {
        setRightConstant(total);
        updateConstraintsIfNeededCompletion(animated, [this] {
            m_startingRight = m_right;
            m_animatingTo = Resting::None;
        });
    });
}

void SwipeableCell::setRightConstant(qreal right)
{
    // The left constant is always the negation of the right one, and it is the x the content is
    // drawn at.
    m_right = right;
    m_left = -right;
}

void SwipeableCell::updateConstraintsIfNeededCompletion(bool animated, std::function<void()> completion)
{
    // Stopping and dropping earlier finished handlers means an interrupted leg's completion never
    // runs; only this completion can follow.
    m_animation->stop();
    disconnect(m_animation, &QVariantAnimation::finished, this, nullptr);
    if (!animated) {
        m_shown = m_left;
        placeContent();
        completion();
        return;
    }
    // Starting from the drawn offset lets an interrupted swing carry on from where the content is.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(m_left);
    // Single-shot, so the completion runs once, when this leg reaches its end.
    connect(m_animation, &QVariantAnimation::finished, this, std::move(completion), Qt::SingleShotConnection);
    m_animation->start();
}

void SwipeableCell::setButtonsTakePresses(bool take)
{
    for (QPushButton *button : {m_button1, m_button2}) {
        // While not taking presses, mouse events pass through the buttons to the cell.
        button->setAttribute(Qt::WA_TransparentForMouseEvents, !take);
        const bool hadFocus = button->hasFocus();
        button->setFocusPolicy(take ? Qt::StrongFocus : Qt::NoFocus);
        // A button losing focus while it stops taking it hands focus back to the cell rather than
        // leaving it on a covered button.
        if (hadFocus && !take)
            setFocus(Qt::OtherFocusReason);
    }
}

void SwipeableCell::placeContent()
{
    // The content keeps the cell's full size; only its x changes, negative to the left.
    m_content->setGeometry(qRound(m_shown), 0, width(), height());
}

void SwipeableCell::notify(const std::function<void(SwipeableCellDelegate &)> &call)
{
    // With no delegate set, or one already gone, nothing is called.
    if (SwipeableCellDelegate *delegate = m_delegate.get())
        call(*delegate);
}

void SwipeableCell::resizeEvent(QResizeEvent *)
{
    // Buttons are laid out on every resize, and the content is placed again so it still covers the
    // width.
    m_button1->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height());
    m_button2->setGeometry(width() - 2 * kButtonWidth, 0, kButtonWidth, height());
    placeContent();
}

void SwipeableCell::mousePressEvent(QMouseEvent *event)
{
    // A press catches a swinging row in its resting place: a pan then
    // starts from there, not from where the swing was heading (past it).
    finishAnimation();
    // Other buttons, and presses where the content has slid away, go to the base class and start
    // no tap or pan.
    if (event->button() != Qt::LeftButton || !m_content->geometry().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_panning = false;
    m_pressPoint = event->position();
    event->accept();
}

void SwipeableCell::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF translation = event->position() - m_pressPoint;
    if (m_panning) {
        panThisCell(PanState::Changed, translation);
        return;
    }
    // Within the drag distance on both axes it is still neither a tap nor a pan.
    const int distance = QApplication::startDragDistance();
    if (std::abs(translation.x()) < distance && std::abs(translation.y()) < distance)
        return;
    // A sideways drag on a row that swipes is a pan; any other drag (the
    // list scrolling) is neither a pan nor a tap.
    if (m_isSwipe && std::abs(translation.x()) > std::abs(translation.y())) {
        m_panning = true;
        panThisCell(PanState::Began, translation);
    } else {
        // Clearing m_pressed sends the rest of the drag and the release to the base class, so no
        // tap is emitted.
        m_pressed = false;
    }
}

void SwipeableCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_panning) {
        m_panning = false;
        // The release's translation is passed, though Ended decides from the right constant the
        // Changed steps left.
        panThisCell(PanState::Ended, event->position() - m_pressPoint);
    } else {
        // A press released without leaving the drag distance.
        emit tapped();
    }
}

void SwipeableCell::keyPressEvent(QKeyEvent *event)
{
    // Escape only acts during a pan.
    if (event->key() == Qt::Key_Escape && m_panning) {
        m_pressed = m_panning = false;
        panThisCell(PanState::Cancelled, {});
    } else if (event->key() == Qt::Key_Delete && m_isSwipe) {
        // On a swipe row Delete does what the delete button does, open or not.
        buttonClicked(m_button1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SwipeableCell::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_isSwipe) {
        // Ignored so a parent widget can offer its own menu.
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("swipeableCellMenu"));
    // The menu frees itself when closed, and popup() does not block.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_editable)
        menu->addAction(tr("编辑"), this, [this] { buttonClicked(m_button2); });
    menu->addAction(tr("删除"), this, [this] { buttonClicked(m_button1); });
    menu->popup(event->globalPos());
}
