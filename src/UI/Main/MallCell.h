#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/Goods.h"

#include <QWidget>

class ImageView;
class QLabel;
class QPushButton;

// One goods row of the no-kettle screen ("MallCell"): in a rounded frame
// (tag 50) the goods' picture (10), title (20) and description (30), a
// details button (40) and, for goods with a coupon, a coupon button (60).
// Rows are reused: setGoods shows other goods in the same row, and a
// picture still loading for the goods shown before is dropped.
class MallCell : public QWidget
{
    Q_OBJECT
public:
    explicit MallCell(QWidget *parent = nullptr);

    Goods goods() const { return m_goods; }
    void setGoods(const Goods &goods);

    ImageView *pictureView() const { return m_picture; }
    QLabel *lblTitle() const { return m_title; }
    QLabel *lblDesc() const { return m_desc; }
    QPushButton *btnDetail() const { return m_detail; }
    QPushButton *btnCoupon() const { return m_coupon; }

signals:
    // The buttons, for the goods shown when they were tapped.
    void detailClicked(const Goods &goods);
    void couponClicked(const Goods &goods);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Goods m_goods;
    QWidget *m_frame;
    ImageView *m_picture;
    QLabel *m_title;
    QLabel *m_desc;
    QPushButton *m_detail;
    QPushButton *m_coupon;
    ScopedDisposable m_pictureLoad;
};
