/*
 * Holds a content screen and a left menu screen over a background image. While the menu is open, a
 * ContentPicture snapshot stands in for the live content. m_menuVisible changes as soon as a move
 * is asked for, while m_progress (0 closed, 1 open) follows the running animation, and
 * setProgress() turns it into the picture's frame by interpolating between the full rect and
 * contentFrameWhenOpen(). Only one animation runs at a time: a new move stops the old one and
 * starts from the current progress. The live content comes back only when a close animation
 * finishes, and the menu's appearance callbacks wrap its showing and hiding when the container is
 * on screen.
 */
#include "UI/Foundation/SideMenuViewController.h"

#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/ImageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <utility>

// The content's picture while the menu is open; a click on it closes the menu.
// The widget covers only the part of the container where the picture is
// drawn, so that the menu beside it takes its own clicks.
class SideMenuViewController::ContentPicture : public QWidget
{
public:
    explicit ContentPicture(SideMenuViewController *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("sideMenuContentPicture"));
        setAccessibleName(tr("关闭菜单"));
        setCursor(Qt::PointingHandCursor);
        hide();
    }

    // Only stores the pixmap; the setFrame() call that follows schedules the repaint.
    void setPicture(const QPixmap &picture) { m_picture = picture; }
    // Where the picture is drawn, in the container's coordinates; the part
    // outside the container is not in view.
    void setFrame(const QRectF &frame)
    {
        m_frame = frame;
        // Clipping to the container keeps the widget, and so its clicks, inside the container
        // while the picture slides partly out of view.
        setGeometry(frame.toAlignedRect() & m_owner->rect());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // m_frame is in the container's coordinates and the widget sits at the clipped frame's
        // corner, so translating by -pos() aligns them. The pixmap is scaled to the frame's size.
        painter.drawPixmap(m_frame.translated(-pos()), m_picture, QRectF(m_picture.rect()));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Any press on the strip closes the menu; the picture itself takes no input.
        m_owner->hideMenuViewController();
        event->accept();
    }

private:
    SideMenuViewController *m_owner;
    QPixmap m_picture;
    QRectF m_frame;
};

SideMenuViewController::SideMenuViewController(ViewController *contentViewController,
                                               ViewController *leftMenuViewController, QWidget *parent)
    : ViewController(parent)
    , m_background(new ImageView(this))
    , m_menu(leftMenuViewController)
    , m_content(contentViewController)
    , m_picture(new ContentPicture(this))
{
    setObjectName(QStringLiteral("SideMenuViewController"));
    // Strong focus lets the container take key presses, Esc among them.
    setFocusPolicy(Qt::StrongFocus);
    m_background->setObjectName(QStringLiteral("sideMenuBackground"));
    m_menu->setParent(this);
    // The menu stays hidden until it is first opened.
    m_menu->hide();
    m_content->setParent(this);
    m_content->loadViewIfNeeded();
    m_menu->loadViewIfNeeded();
    // The picture was created before the two screens were reparented here, so they would stack
    // above it; raising puts it back on top.
    m_picture->raise();
    layoutViews();
}

SideMenuViewController::~SideMenuViewController()
{
    // m_animation is a QPointer, so it is null once the animation has deleted itself.
    if (m_animation)
        m_animation->stop();
}

void SideMenuViewController::setBackgroundImage(std::function<QImage()> picture)
{
    m_backgroundPicture = std::move(picture);
    // Drops any picture already made; the next opening builds one from the new function.
    m_background->setImage(QImage());
}

QRect SideMenuViewController::contentFrameWhenOpen() const
{
    // With a 400 by 600 container, scale 0.7 and offset 30, the frame is 280 by 420 with its
    // centre at x = 430: QRect(290, 90, 280, 420), which leaves a 110-pixel strip in view.
    const qreal width = this->width() * m_scale;
    const qreal height = this->height() * m_scale;
    const qreal centreX = this->width() + m_offsetCenterX;
    return QRectF(centreX - width / 2, (this->height() - height) / 2, width, height).toRect();
}

QList<ViewController *> SideMenuViewController::childViewControllersForAppearance() const
{
    QList<ViewController *> children = ViewController::childViewControllersForAppearance();
    // Prepending puts the menu, while it is open, ahead of the content, and both ahead of the base
    // class's children.
    if (m_content)
        children.prepend(m_content.data());
    if (m_menu && m_menuVisible)
        children.prepend(m_menu.data());
    return children;
}

void SideMenuViewController::presentLeftMenuViewController()
{
    // Does nothing while the menu is open or opening, or when either screen has been destroyed.
    if (m_menuVisible || !m_content || !m_menu)
        return;
    m_menuVisible = true;
    if (m_backgroundPicture)
        m_background->setImage(std::exchange(m_backgroundPicture, nullptr)());
    // The snapshot is taken before the content is hidden, while it can still be grabbed as it
    // looks.
    m_picture->setPicture(m_content->grab());
    m_picture->setFrame(QRectF(rect()));
    m_picture->show();
    m_picture->raise();
    m_content->hide();
    const bool onScreen = isOnScreen();
    // The appearance callbacks are called only when the container is itself on screen.
    if (onScreen)
        m_menu->beginAppearanceTransition(true, true);
    m_menu->show();
    m_menu->setFocus();
    if (onScreen)
        m_menu->endAppearanceTransition();
    emit menuVisibilityChanged(true);
    animateTo(1);
}

void SideMenuViewController::hideMenuViewController()
{
    // Also returns while the menu is already closing, because the flag drops when the close
    // starts.
    if (!m_menuVisible)
        return;
    m_menuVisible = false;
    // The signal goes out at once; the menu itself stays shown until the close animation ends.
    emit menuVisibilityChanged(false);
    animateTo(0);
}

void SideMenuViewController::animateTo(qreal target)
{
    // The animation deletes itself when stopped, and a stopped animation does not emit finished,
    // so an interrupted close never runs its clean-up.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(kAnimationMs);
    // Starting from the current progress makes a move reversed halfway continue smoothly from
    // where the picture is.
    animation->setStartValue(m_progress);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(animation, &QVariantAnimation::finished, this, [this, target] {
        // Setting the exact target removes any rounding left by the last animated step.
        setProgress(target);
        // Only a finished close, with the menu still marked closed and both screens alive, brings
        // the live content back.
        if (target > 0 || m_menuVisible || !m_menu || !m_content)
            return;
        // Closed: the live content again.
        const bool onScreen = isOnScreen();
        if (onScreen)
            m_menu->beginAppearanceTransition(false, true);
        m_menu->hide();
        if (onScreen)
            m_menu->endAppearanceTransition();
        m_picture->hide();
        // The next opening takes a new one.
        m_picture->setPicture(QPixmap());
        m_content->show();
        // Focus goes back to the content, because the menu that held it is now hidden.
        m_content->setFocus();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SideMenuViewController::finishTransition()
{
    if (m_animation)
        m_animation->setCurrentTime(m_animation->duration());
}

void SideMenuViewController::setProgress(qreal progress)
{
    m_progress = progress;
    const QRectF closed(rect());
    const QRectF open(contentFrameWhenOpen());
    // The easing is already in progress, so a straight mix is enough. At 0.5, with the example
    // above, the frame is (145, 45, 340, 510).
    const auto mix = [progress](qreal from, qreal to) { return from + (to - from) * progress; };
    m_picture->setFrame(QRectF(mix(closed.x(), open.x()), mix(closed.y(), open.y()),
                               mix(closed.width(), open.width()), mix(closed.height(), open.height())));
}

void SideMenuViewController::layoutViews()
{
    m_background->setGeometry(rect());
    if (m_menu)
        m_menu->setGeometry(rect());
    if (m_content)
        m_content->setGeometry(rect());
    // The open frame depends on the container's size, so the picture's frame is worked out again
    // for the new size.
    setProgress(m_progress);
}

void SideMenuViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutViews();
}

void SideMenuViewController::keyPressEvent(QKeyEvent *event)
{
    // Esc reaches the container from wherever the focus is inside it.
    if (event->key() != Qt::Key_Escape) {
        ViewController::keyPressEvent(event);
        return;
    }
    // With the menu open, Esc closes it; otherwise it goes back one screen when the content is a
    // navigation stack, and does nothing else.
    if (m_menuVisible) {
        hideMenuViewController();
    } else if (auto *navigation = qobject_cast<NavigationController *>(m_content.data())) {
        navigation->popViewControllerAnimated(true);
    }
    // Accepted in every Esc case, so the key goes no further up the parents.
    event->accept();
}
