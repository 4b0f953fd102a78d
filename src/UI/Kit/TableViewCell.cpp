/*
 * A row widget that turns a left click released inside it, or Return, Enter or Space, into the
 * tapped signal, and loads a picture into an image view through the loader it was given. Each load
 * replaces the subscription kept in m_picture.
 */
#include "UI/Kit/TableViewCell.h"

#include "UI/Foundation/ImageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

TableViewCell::TableViewCell(ImageLoader loadImage, QWidget *parent)
    : QWidget(parent), m_loadImage(std::move(loadImage))
{
    setCursor(Qt::PointingHandCursor);
}

void TableViewCell::loadImage(ImageView *view, const QString &url)
{
    // Clearing first keeps a reused row from showing its old picture while the new one loads.
    view->setImage(QImage());
    // The guard becomes null if the view is destroyed, so a late result is dropped.
    QPointer<ImageView> target(view);
    m_picture = m_loadImage(url).subscribe(
        [target](const QImage &image) {
            if (target)
                target->setImage(image);
        },
        [](const Error &) {});
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the row counts, so dragging off the row before letting go sends no
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void TableViewCell::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit tapped();
        break;
    default:
        // Other keys go to the base class.
        QWidget::keyPressEvent(event);
    }
}
