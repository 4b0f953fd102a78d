/*
 * A goods row built from the generated Ui::MallCell form. The constructor rounds the two buttons
 * and forwards their clicks as the cell's signals. setGoods fills the labels, shows the coupon
 * button only for goods with a coupon, and asks the inherited image loader for the picture.
 */
#include "UI/Common/MallCell.h"

#include "UI/Foundation/UIDefaultStyle.h"
#include "ui_MallCell.h"


MallCell::MallCell(ImageLoader loadImage, QWidget *parent)
    : TableViewCell(std::move(loadImage), parent), ui(std::make_unique<Ui::MallCell>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("MallCell"));
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnDetail, 3);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnCoupon, 3);
    connect(ui->btnDetail, &QPushButton::clicked, this, &MallCell::detailTapped);
    connect(ui->btnCoupon, &QPushButton::clicked, this, &MallCell::couponTapped);
}

MallCell::~MallCell() = default;

void MallCell::setGoods(const Goods &goods)
{
    ui->lblTitle->setText(goods.title());
    ui->lblDesc->setText(goods.desc());
    // Set on every call, so a row that showed a coupon before loses the button for goods without
    // one.
    ui->btnCoupon->setVisible(goods.hasCoupon());
    // The accessible name is the goods' title, so assistive tools name the row by its goods.
    setAccessibleName(goods.title());
    loadImage(ui->ivGoods, goods.imageUrl());
}
