/*
 * Shows a spinner overlay, with an optional status line, over a screen, and keeps at most one
 * visible overlay per screen by looking it up through of() before making a new one. hold() counts
 * claims with dynamic properties on the screen and on the submit button, so overlapping requests
 * share one overlay and the button's enabled state is put back only once. The Disposable it
 * returns releases the submit first, then the screen. A looping animation repaints the overlay on
 * each step, and paintEvent draws the arc at the animation's current angle.
 */
#include "UI/Foundation/ProgressHUD.h"

#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// Side of the dark box, in pixels, when there is no status text.
constexpr int kBox = 96;
// On a screen: how many claims hold its overlay; on a submit: how many hold
// it disabled, and whether it was enabled before the first.
constexpr char kHolds[] = "progressHolds";
constexpr char kEnabledBefore[] = "progressEnabledBefore";

// Adds change to widget's count of claims; answers the new count.
int countHolds(QWidget *widget, int change)
{
    // A property that was never set reads as 0, so the first claim makes the count 1.
    const int holds = widget->property(kHolds).toInt() + change;
    widget->setProperty(kHolds, holds);
    return holds;
}

} // namespace

ProgressHUD::ProgressHUD(QWidget *screen)
    : OverlayView(screen, false), m_status(new QLabel(this)), m_spin(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("progressHUD"));
    setAccessibleName(tr("正在加载"));
    m_status->setObjectName(QStringLiteral("progressStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    // The spinner turns 0 to 360 degrees every 900 ms, and a loop count of -1 keeps it turning
    // until it is stopped.
    m_spin->setStartValue(0);
    m_spin->setEndValue(360);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    // qOverload picks the no-argument update(), so each new angle schedules a repaint.
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressHUD::show(QWidget *screen)
{
    showWithStatus(screen, QString());
}

void ProgressHUD::showWithStatus(QWidget *screen, const QString &status)
{
    // Reusing the overlay already up means a second call changes its text instead of stacking a
    // second overlay.
    ProgressHUD *hud = of(screen);
    if (!hud)
        hud = new ProgressHUD(screen);
    hud->m_status->setText(status);
    // An empty status hides the label, which also makes paintEvent draw the smaller, square box.
    hud->m_status->setVisible(!status.isEmpty());
    // A 140 by 40 label, centred across and starting 14 pixels below the middle. On a 400 by 600
    // overlay it lands at (130, 314).
    hud->m_status->setGeometry((hud->width() - 140) / 2, hud->height() / 2 + 14, 140, 40);
    // Qualified because the static show(QWidget *) hides QWidget's own show().
    hud->QWidget::show();
    hud->raise();
    hud->m_spin->start();
}

void ProgressHUD::dismiss(QWidget *screen)
{
    if (ProgressHUD *hud = of(screen)) {
        hud->m_spin->stop();
        hud->hide();
        // Hiding first matters: of() skips hidden overlays, so a show() that comes before the
        // deferred delete makes a fresh overlay instead of reviving this one.
        hud->deleteLater();
    }
}

ProgressHUD *ProgressHUD::of(const QWidget *screen)
{
    for (ProgressHUD *hud : screen->findChildren<ProgressHUD *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Visibility is judged relative to screen, so an overlay that is being dismissed is
        // skipped, and one on a hidden screen still counts.
        if (hud->isVisibleTo(const_cast<QWidget *>(screen)))
            return hud;
    }
    return nullptr;
}

Disposable ProgressHUD::hold(QWidget *screen, QWidget *submit)
{
    // Only the first claim shows the overlay, and not when one is already up, for example from
    // show().
    if (screen && countHolds(screen, 1) == 1 && !of(screen))
        show(screen);
    // Only the first claim records whether submit was enabled, so later claims cannot record the
    // disabled state as the one to restore.
    if (submit && countHolds(submit, 1) == 1) {
        submit->setProperty(kEnabledBefore, submit->isEnabled());
        submit->setEnabled(false);
    }
    // QPointer makes the release skip a widget that has been destroyed in the meantime.
    const QPointer<QWidget> screenRef(screen);
    const QPointer<QWidget> submitRef(submit);
    return Disposable([screenRef, submitRef] {
        // The submit first, so that the focus can go back to it.
        if (submitRef && countHolds(submitRef, -1) == 0)
            submitRef->setEnabled(submitRef->property(kEnabledBefore).toBool());
        // With two claims the counts go 1, 2 and back down to 1, 0: only the release that reaches
        // 0 dismisses.
        if (screenRef && countHolds(screenRef, -1) == 0)
            dismiss(screenRef);
    });
}

QString ProgressHUD::status() const
{
    return m_status->text();
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With a status the box is 150 by 120; without one it is 96 by 96, centred in the overlay.
    const int boxHeight = m_status->isVisible() ? kBox + 24 : kBox;
    const QRect box((width() - std::max(kBox, 150 * m_status->isVisible())) / 2, (height() - boxHeight) / 2,
                    std::max(kBox, 150 * m_status->isVisible()), boxHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 230));
    painter.drawRoundedRect(box, 10, 10);
    // A 32-pixel ring, centred across and 24 pixels below the box's top.
    const QRect ring(width() / 2 - 16, box.top() + 24, 32, 32);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 4));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt measures angles in sixteenths of a degree. Negating the start makes the 100-degree arc
    // turn clockwise as the animation value grows.
    painter.drawArc(ring, -m_spin->currentValue().toInt() * 16, 100 * 16);
}
