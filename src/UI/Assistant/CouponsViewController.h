#pragma once

#include "Platform/ScopedDisposable.h"
#include "Platform/SocialClient.h"
#include "Service/Goods.h"
#include "UI/Common/QrCodesSource.h"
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
// says so and the buttons stay disabled; where QR codes cannot be drawn (the
// QR code plugin is missing) it shows the coupon as text, says that its code
// cannot be drawn, and the buttons stay disabled too. Saving writes a PNG to
// the photo album folder (the user's pictures folder, or PHOTO_ALBUM_DIR) and
// names the folder in a short notice. Sharing goes to the messenger's client where
// one is installed; otherwise, as every share here, the user is told so and
// offered to copy the coupon instead (ShareFallback).
class CouponsViewController : public ViewController
{
    Q_OBJECT
public:
    // sales: where the coupon is read; social: the messengers' clients;
    // qrCodes: what draws the code, asked when the coupon has come.
    CouponsViewController(SaleManager &sales, SocialClient &social, QrCodesSource qrCodes, QWidget *parent = nullptr);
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
    // Shares the coupon through target's client, or offers to copy it.
    void shareTo(SocialClient::ShareTarget target);
    void showStatus(const QString &status);
    void setHasCode(bool hasCode);

    std::unique_ptr<Ui::CouponsViewController> ui;
    SaleManager &m_sales;
    SocialClient &m_social;
    QrCodesSource m_qrCodes;
    Goods m_goods;
    QString m_coupon;
    QImage m_qrImage;
    ScopedDisposable m_readCoupon;
};
