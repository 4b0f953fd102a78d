#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/KettleManager.h"
#include "UI/Common/QrCodesSource.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/ViewController.h"

#include <QPointer>

class ImageView;
class QLabel;
class QPushButton;
class SocialClient;

// The owner hands control of a kettle to somebody else: the share code the
// service gives for the kettle, as text and as a QR code, copied to the
// clipboard or sent through a messenger. When the service gives no code
// there is nothing to show, copy or send: the buttons are off and the screen
// says why. Where QR codes cannot be drawn (the QR code plugin is missing)
// the code is shown, copied and sent as text, and the screen says that its
// QR code cannot be drawn.
class ShareKettleViewController : public ViewController
{
    Q_OBJECT
public:
    // qrCodes: what draws the code, asked when the code has come.
    ShareKettleViewController(SocialClient &social, QrCodesSource qrCodes, QWidget *parent = nullptr);
    ~ShareKettleViewController() override;

    KettlePtr kettle() const { return m_kettle; }
    void setKettle(const KettlePtr &kettle) { m_kettle = kettle; }

    QLabel *lblKettleSn() const { return m_lblKettleSn; }
    QPushButton *btnCopySn() const { return m_btnCopySn; }
    QPushButton *btnShareSn() const { return m_btnShareSn; }

    // What a messenger gets: the share text of the whole code.
    QString shareText() const;

    // The action sheet while it is shown.
    UIActionSheet *actionSheet() const { return m_actionSheet; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showShareCode(const std::optional<QString> &code);
    void generateQrCode();
    void btnCopySnClick();
    void btnShareSnClick();
    void actionSheetClickedButtonAtIndex(int buttonIndex);

    SocialClient &m_social;
    QrCodesSource m_qrCodes;
    KettlePtr m_kettle;
    QLabel *m_lblKettleName;
    QLabel *m_lblKettleNumber;
    QLabel *m_lblKettleSn;
    QLabel *m_lblNotice;
    ImageView *m_ivQr;
    QPushButton *m_btnCopySn;
    QPushButton *m_btnShareSn;
    QPointer<UIActionSheet> m_actionSheet;
    ScopedDisposable m_sharing;
};
