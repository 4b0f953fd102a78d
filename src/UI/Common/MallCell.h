#pragma once

#include "Service/Goods.h"

#include "UI/Kit/TableViewCell.h"

#include <memory>

namespace Ui {
class MallCell;
}

// One goods row of the store: in a rounded container (tag 50) the picture
// (10), the title (20), the description (30), the detail button (40) and,
// when the goods offers one, the coupon button (60) (see ViewTag). A click
// on the row, the detail button or the coupon button is reported.
class MallCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit MallCell(ImageLoader loadImage, QWidget *parent = nullptr);
    ~MallCell() override;

    // Shows the goods; its picture comes when the image loader has it.
    void setGoods(const Goods &goods);

signals:
    void detailTapped();
    void couponTapped();

private:
    std::unique_ptr<Ui::MallCell> ui;
};
