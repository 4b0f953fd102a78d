/*
 * Lays out one mode row and fills it from a mode. The constructor builds a grid with the icon
 * spanning both rows beside the name and the comment. setMode replaces all three and starts an
 * icon load through the given loader, which the next setMode cancels. The icon arrives as an image
 * and is redrawn into a rounded pixmap at the widget's pixel density.
 */
#include "UI/Mode/ModeCellView.h"

#include "UI/Foundation/Lifetime.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kModeIconSize = 44;
constexpr qreal kIconRadius = 4;

// The picture at the icon's size, clipped to rounded corners.
QPixmap roundedIcon(const QImage &image, qreal devicePixelRatio)
{
    // Drawn in device pixels and then tagged with the ratio: at a ratio of 2 the pixmap is 88 by
    // 88 pixels and shows as 44 logical ones, with the corner radius doubled to match.
    const int side = qRound(kModeIconSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), kIconRadius * devicePixelRatio, kIconRadius * devicePixelRatio);
    painter.setClipPath(clip);
    painter.drawImage(QRect(0, 0, side, side),
                      image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
} // namespace

ModeCellView::ModeCellView(ImageLoader images, QWidget *parent)
    : QWidget(parent), m_images(std::move(images)), m_icon(new QLabel(this)), m_name(new QLabel(this)), m_comments(new QLabel(this))
{
    setObjectName(QStringLiteral("myContentView"));
    setFixedHeight(kRowHeight);
    m_icon->setObjectName(QStringLiteral("modeIcon"));
    m_icon->setProperty("tag", 10);
    m_icon->setFixedSize(kModeIconSize, kModeIconSize);
    m_icon->setAccessibleName(tr("模式图标"));
    m_name->setObjectName(QStringLiteral("modeName"));
    m_name->setProperty("tag", 20);
    m_comments->setObjectName(QStringLiteral("modeComments"));
    m_comments->setProperty("tag", 30);
    for (QLabel *label : {m_name, m_comments})
        label->setTextFormat(Qt::PlainText);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_icon, 0, 0, 2, 1);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(m_comments, 1, 1);
    layout->setColumnStretch(1, 1);
}

void ModeCellView::setMode(const WorkModePtr &mode)
{
    m_mode = mode;
    // The previous load is dropped before the icon is cleared, so a picture for the earlier mode
    // cannot land in this row afterwards.
    m_iconLoad.dispose();
    m_icon->clear();
    m_name->setText(mode ? mode->name().value_or(QString()) : QString());
    m_comments->setText(mode ? mode->comments().value_or(QString()) : QString());
    // The row is announced by the mode's name, which is empty without a mode.
    setAccessibleName(m_name->text());
    const QString url = mode ? mode->smallIconUrl().value_or(QString()) : QString();
    // Without a small icon URL the row keeps a blank icon and no request is made.
    if (url.isEmpty())
        return;
    // The subscription lives only while this widget does; a null image leaves the icon blank.
    m_iconLoad = subscribeWhileAlive(this, m_images(url), [this](const QImage &image) {
        if (!image.isNull())
            m_icon->setPixmap(roundedIcon(image, devicePixelRatioF()));
    });
}
