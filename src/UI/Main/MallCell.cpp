/*
 * Lays out one goods row: a styled frame with a picture spanning three grid rows, the title and a
 * wrapped description beside it, and a right-aligned button row. setGoods replaces the shown
 * goods, clears the picture and starts loading the new one. The loaded picture is applied only
 * while the cell still shows goods with that picture address. The buttons emit the goods stored at
 * the time of the tap, and resizeEvent sets the picture's width to the height left inside both
 * margins.
 */
#include "UI/Main/MallCell.h"

#include "Service/ImageManager.h"
#include "UI/Common/UIDefaultStyle.h"
#include "UI/Kit/ImageView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

MallCell::MallCell(QWidget *parent)
    : QWidget(parent)
    , m_frame(new QWidget(this))
    , m_picture(new ImageView(m_frame))
    , m_title(new QLabel(m_frame))
    , m_desc(new QLabel(m_frame))
    , m_detail(new QPushButton(tr("查看详情"), m_frame))
    , m_coupon(new QPushButton(tr("领优惠券"), m_frame))
{
    setObjectName(QStringLiteral("MallCell"));
    m_frame->setObjectName(QStringLiteral("mallCellFrame"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->setProperty("tag", 50);
    m_picture->setProperty("tag", 10);
    m_picture->setObjectName(QStringLiteral("mallCellPicture"));
    m_title->setProperty("tag", 20);
    m_title->setObjectName(QStringLiteral("mallCellTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_desc->setProperty("tag", 30);
    m_desc->setObjectName(QStringLiteral("mallCellDesc"));
    m_desc->setTextFormat(Qt::PlainText);
    m_desc->setWordWrap(true);
    m_desc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail->setProperty("tag", 40);
    m_detail->setObjectName(QStringLiteral("btnDetail"));
    m_coupon->setProperty("tag", 60);
    m_coupon->setObjectName(QStringLiteral("btnCoupon"));
    UIDefaultStyle::setButtonWithCornerRadius(m_detail, 3);
    UIDefaultStyle::setButtonWithCornerRadius(m_coupon, 3);
    // Hidden until setGoods shows goods that have a coupon.
    m_coupon->hide();

    auto *frameLayout = new QGridLayout(m_frame);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    frameLayout->setHorizontalSpacing(8);
    frameLayout->setVerticalSpacing(4);
    // The picture spans all three rows, and title, description and buttons each span columns 1 and
    // 2. Column 1 and the description row take any extra room.
    frameLayout->addWidget(m_picture, 0, 0, 3, 1);
    frameLayout->addWidget(m_title, 0, 1, 1, 2);
    frameLayout->addWidget(m_desc, 1, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(m_coupon);
    buttons->addWidget(m_detail);
    frameLayout->addLayout(buttons, 2, 1, 1, 2);
    frameLayout->setColumnStretch(1, 1);
    frameLayout->setRowStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->addWidget(m_frame);

    // m_goods is read when the button is tapped, so a reused cell reports the goods it shows now.
    connect(m_detail, &QPushButton::clicked, this, [this] { emit detailClicked(m_goods); });
    connect(m_coupon, &QPushButton::clicked, this, [this] { emit couponClicked(m_goods); });
}

void MallCell::setGoods(const Goods &goods)
{
    m_goods = goods;
    m_title->setText(goods.title());
    m_desc->setText(goods.desc());
    m_coupon->setVisible(goods.hasCoupon());
    m_detail->setAccessibleName(tr("查看详情") + goods.title());
    m_coupon->setAccessibleName(tr("领优惠券") + goods.title());
    // Cleared first, so the previous goods' picture never shows beside the new title while the new
    // one loads.
    m_picture->setImage(QImage());
    // The picture of goods shown before never lands here.
    QPointer<MallCell> self(this);
    const QString url = goods.imageUrl();
    // The QPointer lets the callback detect a destroyed cell, and the address check drops a
    // picture for goods this reused cell showed before.
    m_pictureLoad = ImageManager::rac_imageForUrl(url).subscribe([self, url](const QImage &image) {
        if (self && self->m_goods.imageUrl() == url)
            self->m_picture->setImage(image);
    });
}

void MallCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A square picture as high as the frame allows.
    const QMargins margins = layout()->contentsMargins() + m_frame->layout()->contentsMargins();
    // Outer margins 5+5 and frame margins 8+8 take 26 points: a 120-point-high row gives a
    // 94-point-wide picture. qMax keeps a very low row from giving a negative width.
    m_picture->setFixedWidth(qMax(0, height() - margins.top() - margins.bottom()));
}
