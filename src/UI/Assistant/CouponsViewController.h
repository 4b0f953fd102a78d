#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/Goods.h"
#include "UI/Foundation/ViewController.h"

#include <QImage>

#include <memory>

class QLabel;
class SaleManager;
namespace Ui {
class CouponsViewController;
}

// The coupon of one goods item as a QR code, to save as a picture or to
// share. Without a coupon (the service refused or sent none) the code area
// says so and the buttons stay disabled. Saving writes a PNG to the photo
// album folder (the user's pictures folder, or PHOTO_ALBUM_DIR); sharing to
// a messenger says the client is not installed, as on any desktop.
class CouponsViewController : public ViewController
{
    Q_OBJECT
public:
    // sales: where the coupon is read.
    explicit CouponsViewController(SaleManager &sales, QWidget *parent = nullptr);
    ~CouponsViewController() override;

    const Goods &goods() const { return m_goods; }
    // Before the screen is shown.
    void setGoods(const Goods &goods) { m_goods = goods; }

    QLabel *lblName() const;
    // The QR picture, 500 x 500 on white; null while there is none.
    QImage qrImage() const { return m_qrImage; }

    // Where saved pictures go.
    static QString photoAlbumFolder();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void generateQrCode(const QString &text);
    void btnSaveClick();
    void btnWeChatSendClick();
    void btnQQSendClick();
    void showStatus(const QString &status);
    void setHasCode(bool hasCode);

    std::unique_ptr<Ui::CouponsViewController> ui;
    SaleManager &m_sales;
    Goods m_goods;
    QImage m_qrImage;
    ScopedDisposable m_coupon;
};
