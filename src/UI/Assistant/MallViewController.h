#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/Goods.h"
#include "Service/MallImage.h"
#include "UI/Kit/ImageLoader.h"
#include "UI/Foundation/ViewController.h"

#include <QList>
#include <QPoint>

#include <memory>

class AssistantScenes;
class ImageView;
class MallCell;
class QLabel;
class SaleManager;
namespace Ui {
class MallViewController;
}

// The store: a strip of banner pictures paged sideways with its page
// indicator, above the goods rows. A banner, a row or its detail button
// opens the goods' page in the web page screen; the coupon button (goods
// with a coupon only) opens the coupon screen.
class MallViewController : public ViewController
{
    Q_OBJECT
public:
    // sales: the banners and goods; images: their pictures; scenes: the web
    // page and the coupon screen.
    MallViewController(SaleManager &sales, ImageLoader images, AssistantScenes &scenes, QWidget *parent = nullptr);
    ~MallViewController() override;

    const QList<MallImage> &images() const { return m_images; }
    const QList<Goods> &saleGoodes() const { return m_saleGoodes; }
    QList<MallCell *> cells() const { return m_cells; }
    int pageWidth() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The banner under the page indicator's current page was tapped.
    void imageClick();
    // The strip came to rest: the page under its left edge (truncated)
    // becomes the current one and the strip moves to it.
    void scrollViewDidEndDecelerating();
    void tableViewDidSelectRow(int row);
    void layoutBanners();
    void reloadData();
    void showGoodsNotice(const QString &notice);
    void openCoupon(const Goods &goods);

    std::unique_ptr<Ui::MallViewController> ui;
    SaleManager &m_sales;
    ImageLoader m_loadImage;
    AssistantScenes &m_scenes;
    QList<MallImage> m_images;
    QList<ImageView *> m_bannerViews;
    QList<Goods> m_saleGoodes;
    QList<MallCell *> m_cells;
    QLabel *m_lblGoodsNotice = nullptr;
    ScopedDisposable m_readImages;
    ScopedDisposable m_readGoods;
    Disposable m_bannerPictures;
    QPoint m_pressPosition;
};
