#pragma once

#include "Service/Goods.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <QList>

#include <memory>

class MainScenes;
class MallCell;
class SaleManager;
class User;
class UserManager;
namespace Ui {
class NoKettlesViewController;
}

// The home screen of a user without a current kettle: add a new kettle
// (Wi-Fi setup) or one shared by its owner, try a demo kettle of one of
// three models, and browse the store's goods below, each with its web page
// and, where the goods has one, its coupon.
class NoKettlesViewController : public ViewController
{
    Q_OBJECT
public:
    // The sheets' tags.
    enum SheetTag { AddKettleSheet = 0, VirtualKettleSheet = 1 };
    static constexpr int kVirtualKettleCount = 3;

    // sales: the goods; users: who owns a demo kettle; loadImage: the goods'
    // pictures; scenes: adding a kettle, the goods' pages and coupons.
    NoKettlesViewController(SaleManager &sales, UserManager &users, ImageLoader loadImage, MainScenes &scenes,
                            QWidget *parent = nullptr);
    ~NoKettlesViewController() override;

    // The demo kettle of row index (0 to 2) for owner (the signed-in user):
    // its guid (which gives model and number), its name and its owner. Null
    // outside.
    static KettlePtr virtualKettleAtIndex(int index, const std::shared_ptr<User> &owner);

    QList<Goods> saleGoodes() const { return m_saleGoodes; }
    // Shows goods as the table's rows, reusing the rows there are.
    void setSaleGoodes(const QList<Goods> &goods);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void btnAddKettleClick();
    void btnAddVirtualKettle();
    // Acts on the choice of the sheet with tag; the cancel button (the index
    // after the last action) does nothing.
    void actionSheetClickedButtonAtIndex(int tag, int buttonIndex);
    void showSheet(SheetTag tag, const QStringList &titles);
    void reloadData();
    MallCell *cellAtRow(int row) const;
    void openGoodsPage(const Goods &goods);
    void openCoupons(const Goods &goods);

    SaleManager &m_sales;
    UserManager &m_users;
    MainScenes &m_scenes;
    ImageLoader m_loadImage;
    std::unique_ptr<Ui::NoKettlesViewController> ui;
    QList<Goods> m_saleGoodes;
};
