/*
 * Presents a screen as a sheet on an overlay over the target's window: placed by sheetGeometry,
 * brought in by a slide from below or, when centred, a fade, and taken away the same way before
 * the overlay deletes itself. A second dismissal is ignored through m_dismissing. Appearance
 * callbacks wrap each move and end in arrived or in the dismissal's finish step.
 */
#include "UI/Foundation/FormSheetController.h"

#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/ViewController.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>

namespace {
constexpr int kSheetSlideMs = 250;

// Covers the whole window when there is one, so the dimming spans all of it, not just the target.
QWidget *hostOf(QWidget *target)
{
    if (AppWindow *window = AppWindow::of(target))
        return window;
    return target;
}
} // namespace

// The top inset is fixed here: a 568-high target and a 300-high sheet give 268, kept even if the
// target later changes height.
FormSheetController::FormSheetController(const QSize &size, ViewController *screen, QWidget *target)
    : OverlayView(hostOf(target), true)
    , m_target(target)
    , m_screen(screen)
    , m_size(size)
    , m_topInset(target->height() - size.height())
{
    setObjectName(QStringLiteral("formSheet"));
    hide();
    // Parented to the overlay, so it is destroyed with it.
    screen->setParent(this);
    // A screen that already has an object name keeps it; only an unnamed one gets the default.
    screen->setObjectName(screen->objectName().isEmpty() ? QStringLiteral("formSheetScreen") : screen->objectName());
    screen->resize(size);
    screen->loadViewIfNeeded();
    connect(this, &OverlayView::backgroundTapped, this, [this] { dismissAnimated(true); });
}

QRect FormSheetController::sheetGeometry() const
{
    if (m_centered)
        return {(width() - m_size.width()) / 2, (height() - m_size.height()) / 2, m_size.width(), m_size.height()};
    // The target's origin in the overlay's parent: a target at (0, 100) in the window with inset
    // 268 puts the sheet's top at y 368; with the target itself as host, it starts at 0,0.
    const QPoint origin = m_target && m_target != parentWidget()
                              ? m_target->mapTo(parentWidget(), QPoint(0, 0))
                              : QPoint(0, 0);
    return {origin.x(), origin.y() + m_topInset, m_size.width(), m_size.height()};
}

void FormSheetController::presentAnimated(bool animated)
{
    // Raised above its siblings in the host, so a later sheet covers an earlier one.
    show();
    raise();
    m_screen->beginAppearanceTransition(true, animated);
    const QRect end = sheetGeometry();
    if (!animated) {
        m_screen->setGeometry(end);
        arrived();
        return;
    }
    if (m_centered) {
        m_screen->setGeometry(end);
        fade(0, 1, [this] { arrived(); });
        return;
    }
    auto *slide = new QPropertyAnimation(m_screen, "pos", this);
    slide->setDuration(kSheetSlideMs);
    // Starts just below the overlay's bottom edge, at the end x.
    slide->setStartValue(QPoint(end.x(), height()));
    slide->setEndValue(end.topLeft());
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // The screen is the context, so the step is dropped if the screen is gone.
    connect(slide, &QPropertyAnimation::finished, m_screen, [this] { arrived(); });
    // Moved to the start point before the slide starts, so no frame shows it already in place.
    m_screen->setGeometry(QRect(QPoint(end.x(), height()), end.size()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void FormSheetController::arrived()
{
    m_screen->endAppearanceTransition();
    // The keys go on from the sheet itself, which held them while it came,
    // to its first action, where they show; unless its screen has put them
    // somewhere of its own (a picker on its wheel) or something shown over
    // the sheet has them.
    if (!m_dismissing && window()->focusWidget() == this)
        focusNextPrevChild(true);
}

void FormSheetController::dismissAnimated(bool animated)
{
    // Escape or a second tap during the slide is ignored.
    if (m_dismissing)
        return;
    m_dismissing = true;
    m_screen->beginAppearanceTransition(false, animated);
    const auto finish = [this] {
        m_screen->endAppearanceTransition();
        hide();
        emit dismissed();
        deleteLater();
    };
    // A sheet not visible is finished at once, since nothing would be seen moving.
    if (!animated || !isVisible()) {
        finish();
        return;
    }
    if (m_centered) {
        fade(1, 0, finish);
        return;
    }
    auto *slide = new QPropertyAnimation(m_screen, "pos", this);
    slide->setDuration(kSheetSlideMs);
    // Only the end is given: the slide starts from wherever the screen is, even mid-arrival.
    slide->setEndValue(QPoint(m_screen->x(), height()));
    slide->setEasingCurve(QEasingCurve::InCubic);
    connect(slide, &QPropertyAnimation::finished, this, finish);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void FormSheetController::fade(qreal start, qreal end, std::function<void()> done)
{
    auto *effect = new QGraphicsOpacityEffect(m_screen);
    effect->setOpacity(start);
    m_screen->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(kSheetSlideMs);
    animation->setStartValue(start);
    animation->setEndValue(end);
    connect(animation, &QPropertyAnimation::finished, this, [this, done = std::move(done)] {
        m_screen->setGraphicsEffect(nullptr);
        done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FormSheetController::keyPressEvent(QKeyEvent *event)
{
    // Escape closes, and the key still goes on to the base handler.
    if (event->key() == Qt::Key_Escape)
        dismissAnimated(true);
    OverlayView::keyPressEvent(event);
}

void FormSheetController::resizeEvent(QResizeEvent *event)
{
    OverlayView::resizeEvent(event);
    // Skipped while leaving, so a resize does not snap the sliding screen back into place.
    if (!m_dismissing)
        m_screen->setGeometry(sheetGeometry());
}
