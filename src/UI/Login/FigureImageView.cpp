/*
 * Draws the avatar and runs its two image flows. showFigureOfUser puts up the bundled default
 * picture and swaps it for the loader's image when a non-null one arrives. uploadFigure shows the
 * picked image only after the service answers true. Both return the Disposable from
 * subscribeWhileAlive on this widget, for the screen to keep. Painting clips the image to a circle
 * inset by half the border, then strokes the border over it. A left click released inside the
 * widget emits tapped, and so does Space, Return or Enter while the widget has focus.
 */
#include "UI/Login/FigureImageView.h"

#include "Service/User.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/Lifetime.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Login/SignInFlow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kBorder = 3;
const QColor kBorderColor(105, 105, 105);
// The border with the keyboard's focus: white on the screens' dark wash,
// 5:1 against the resting grey.
const QColor kFocusBorderColor(Qt::white);
} // namespace

FigureImageView::FigureImageView(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click never takes the focus; keyboard users reach the avatar with
    // Tab and trigger it through keyPressEvent.
    setFocusPolicy(Qt::TabFocus);
}

void FigureImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

Disposable FigureImageView::showFigureOfUser(const std::shared_ptr<User> &user)
{
    setImage(BundleImage::imageNamed(QStringLiteral("default_figure")).toImage());
    // A null user, or a user without figureUrl, keeps the default picture and gets an empty
    // Disposable back.
    const QString url = user ? user->figureUrl().value_or(QString()) : QString();
    if (url.isEmpty())
        return Disposable();
    return subscribeWhileAlive(this, m_images(url), [this](const QImage &image) {
        // A failed load gives a null image, which keeps the default instead of blanking the
        // circle.
        if (!image.isNull())
            setImage(image);
    });
}

Disposable FigureImageView::uploadFigure(QWidget *screen, const std::shared_ptr<User> &user, const QImage &image)
{
    if (!user || image.isNull())
        return Disposable();
    return subscribeWhileAlive(
        this, ProgressHUD::showWhileRunning(screen, user->rac_updateFigure(image)),
        [this, image](bool uploaded) {
            if (!uploaded) {
                UIAlertViewEx::show(tr("上传头像失败"));
                return;
            }
            setImage(image);
        },
        SignInFlow::showError);
}

void FigureImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The inset of half the border keeps the pen, centred on the ellipse, inside the square. For a
    // 100x80 widget, side is 80 and the circle's rect is (11.5, 1.5, 77, 77).
    const qreal side = std::min(width(), height());
    const QRectF circle((width() - side) / 2 + kBorder / 2, (height() - side) / 2 + kBorder / 2, side - kBorder,
                        side - kBorder);
    if (!m_image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        // The image fills the circle and overflows the long side. A 200x100 image becomes 154x77,
        // centred, so 38.5 on each side falls outside the clip.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(circle.center().x() - scaled.width() / 2, circle.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, m_image);
        // Clipping is turned off so the border stroke is not cut by the circle.
        painter.setClipping(false);
    }
    painter.setPen(QPen(hasFocus() ? kFocusBorderColor : kBorderColor, kBorder));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

void FigureImageView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press is accepted, which makes this widget receive the matching release; other
    // buttons pass to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void FigureImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the widget cancels the tap, as a button does.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void FigureImageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit tapped();
        return;
    }
    // Other keys keep the base handling, such as focus moves.
    QWidget::keyPressEvent(event);
}
