#include "UI/Kit/TableViewCell.h"

#include "Service/ImageManager.h"
#include "UI/Foundation/ImageView.h"

#include <QMouseEvent>
#include <QPointer>

TableViewCell::TableViewCell(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TableViewCell::loadImage(ImageView *view, const QString &url)
{
    view->setImage(QImage());
    QPointer<ImageView> target(view);
    m_picture = ImageManager::rac_imageForUrl(url).subscribe(
        [target](const QImage &image) {
            if (target)
                target->setImage(image);
        },
        [](const Error &) {});
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}
