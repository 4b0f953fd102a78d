// The gallery's after-sales and store screens.
#include "Gallery/GalleryTest.h"

#include "Platform/SocialClient.h"
#include "Service/KettleManager.h"
#include "Service/UserManager.h"
#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/ChatCell.h"
#include "UI/Assistant/ChatContentView.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PickerView.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Main/TipsCell.h"
#include "UI/Main/TipsViewController.h"
#include "support/QrPictures.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The after-sales chat, made as the side menu makes it.
FeedbackViewController *chatScreen()
{
    // Builds the chat from the Assistant storyboard through the installed scene registry. The
    // static_cast relies on that identifier naming a FeedbackViewController scene. Each call makes
    // a new instance, which is why the tests can show several chats one after another.
    return static_cast<FeedbackViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("FeedbackViewController"), QStringLiteral("Assistant")));
}

// The store's notice where the goods would be has come up.
bool goodsNoticeShown(const MallViewController *store)
{
    // The label is looked up by object name, and a missing label counts as not shown rather than
    // crashing. A waitUntil using this simply keeps polling until the notice appears.
    const auto *notice = store->findChild<QLabel *>(QStringLiteral("lblGoodsNotice"));
    return notice && notice->isVisible();
}

// The store's banners have come, the first one with its picture.
bool storeBannerIn(const MallViewController *store)
{
    const auto *banner = store->findChild<ImageView *>(QStringLiteral("banner0"));
    // Two images and a decoded picture on banner0 are both required. The banner list can be set
    // before its first picture has loaded, so checking the count alone could shoot an empty
    // banner.
    return store->images().size() == 2 && banner && !banner->image().isNull();
}

// The after-sales chat: loading, the conversation, a failed first read, and
// the service request form it opens.
TEST_F(Gallery, AfterSalesChat)
{
    // The first history read is stalled so that the shot taken right after show catches the chat
    // before any message has come.
    cloud().stall("api/chat/before/get");
    show(new NavigationController(chatScreen()));
    shoot(QStringLiteral("chat-1-loading"));

    // A fresh chat is built for the conversation, separate from the loading one above.
    auto *chat = chatScreen();
    auto *navigation = new NavigationController(chat);
    show(navigation);
    // The wait needs both the 20 cell frames and an idle refresh control. The cells can be laid
    // out while the control is still spinning, and the spinner would then show in the shot.
    ASSERT_TRUE(waitUntil([chat] { return chat->cellFrames().size() == 20 && !findWidget<RefreshControl>(chat, "refreshControl")->isRefreshing(); }));
    typeInto(chat->keyBoardView()->textField(), QStringLiteral("水壶显示E3是什么意思？"));
    shoot(QStringLiteral("chat-2-conversation"));

    // The push is made without animation, and finishTransition completes it at once. That way
    // topViewController already returns the form on the next line.
    navigation->pushViewController(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                                       QStringLiteral("AfterSaleViewController"), QStringLiteral("Assistant")),
                                   false);
    navigation->finishTransition();
    auto *form = static_cast<AfterSaleViewController *>(navigation->topViewController());
    shoot(QStringLiteral("aftersale-1-empty"));
    // Clicking row2 opens a TextPickerViewController inside the window. The wait keeps re-reading
    // findChild until that picker is on screen.
    click(findWidget<QFrame>(form, QStringLiteral("row2")));
    TextPickerViewController *wheel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        wheel = window->findChild<TextPickerViewController *>();
        return wheel && wheel->isOnScreen();
    }));
    shoot(QStringLiteral("aftersale-2-question-wheel"));
    // The picker has to take the keyboard focus when it opens, or the two Down presses would go
    // elsewhere. With focus, they move the choice two entries from where the wheel opened.
    ASSERT_TRUE(wheel->pickerView()->hasFocus());
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    click(wheel->btnOK());
    // The closed picker is deleted later, not at once. Processing deferred deletes inside the wait
    // lets findChild stop finding it; without that step, the wait would time out.
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return !window->findChild<TextPickerViewController *>();
    }));
    typeInto(findWidget<QPlainTextEdit>(form, "txtNote"), QStringLiteral("按键按下去没有反应，指示灯也不亮。"));
    shoot(QStringLiteral("aftersale-3-filled"));

    // A 500 reply with a plain-text body makes the first history read fail. The wait below
    // therefore checks only the refresh control, since no cells are expected.
    cloud().replyWith("api/chat/before/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failed = chatScreen();
    show(new NavigationController(failed));
    ASSERT_TRUE(waitUntil([failed] { return !findWidget<RefreshControl>(failed, "refreshControl")->isRefreshing(); }));
    shoot(QStringLiteral("chat-3-error"));
}

// A message's copy menu, opened with the right button where the pointer is,
// and a message the service refused.
TEST_F(Gallery, ChatMenuAndSendFailure)
{
    auto *chat = chatScreen();
    show(new NavigationController(chat));
    ASSERT_TRUE(waitUntil([chat] { return chat->cellFrames().size() == 20 && !findWidget<RefreshControl>(chat, "refreshControl")->isRefreshing(); }));
    // The last cell's bubble holds the newest message, so the menu opens on that message.
    ChatContentView *bubble = chat->cells().last()->chatView();
    // Near the bubble's lower edge: the menu opens at the pointer, below the text.
    const QPoint at(bubble->width() / 2, bubble->height() - 8);
    // The real cursor is moved too, because the menu opens at the pointer's position. Without
    // this, the menu would open wherever the pointer happened to rest.
    QCursor::setPos(bubble->mapToGlobal(at));
    rightClick(bubble, at);
    ASSERT_NE(waitForMenu(), nullptr);
    shoot(QStringLiteral("chat-4-copy-menu"));
    pressKey(Qt::Key_Escape);
    // The wait makes sure the popup is gone, so the text typed below reaches the input bar and not
    // the menu.
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    // With rc forced to 1, the send endpoint refuses the message. Pressing send then raises an
    // alert instead of adding a bubble.
    cloud().forceRc("api/chat/send", 1);
    typeInto(chat->keyBoardView()->textField(), QStringLiteral("水壶显示E3是什么意思？"));
    click(chat->keyBoardView()->btnSend());
    ASSERT_NE(waitForAlert(), nullptr);
    shoot(QStringLiteral("chat-5-send-failed"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
}

// A chat without a message yet: the empty list over the input bar.
TEST_F(Gallery, EmptyChat)
{
    // Two empty pages are queued: one for the first read and one for the page before it. The wait
    // counts exactly two requests, so the shot comes only after both have been answered.
    const QString before = QStringLiteral("api/chat/before/get");
    // The first page and the one before it, both empty.
    for (int page = 0; page < 2; ++page)
        cloud().replyWith(before, devcloud::CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("messages"), QJsonArray()}}));
    auto *chat = chatScreen();
    show(new NavigationController(chat));
    ASSERT_TRUE(waitUntil([chat, before] {
        return cloud().requestsTo(before).size() == 2 && !findWidget<RefreshControl>(chat, "refreshControl")->isRefreshing();
    }));
    // With both pages empty, the chat must lay out no cell at all.
    ASSERT_TRUE(chat->cellFrames().isEmpty());
    shoot(QStringLiteral("chat-7-empty"));
}

// The service request of a user with kettles: the kettle wheel, a form sent
// with a gap, refused, failed on the way and sent.
TEST_F(Gallery, ServiceRequest)
{
    // The test logs in and reads the kettles first, so the form's kettle wheel has entries to
    // choose. Each run result must carry no error, or the test stops.
    ASSERT_FALSE(run(services().users().rac_loginWithAccountPassword(QStringLiteral("13800138000"),
                                                                      QStringLiteral("kettle2024")))
                     .error()
                     .has_value());
    ASSERT_FALSE(run(services().kettles().rac_readAllKettle()).error().has_value());
    auto *chat = chatScreen();
    auto *navigation = new NavigationController(chat);
    show(navigation);
    ASSERT_TRUE(waitUntil([chat] { return !findWidget<RefreshControl>(chat, "refreshControl")->isRefreshing(); }));
    navigation->pushViewController(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                                       QStringLiteral("AfterSaleViewController"), QStringLiteral("Assistant")),
                                   false);
    navigation->finishTransition();
    auto *form = static_cast<AfterSaleViewController *>(navigation->topViewController());

    // Shoots the alert a submission brings, then answers it.
    const auto submit = [this, form](const QString &name) {
        click(findWidget<QPushButton>(form, "btnSubmit"));
        ASSERT_NE(waitForAlert(), nullptr) << name.toStdString();
        ASSERT_TRUE(waitForAlertFocus()) << name.toStdString();
        shoot(name);
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    };
    // Opens the wheel of a row, shoots it if named, and takes the next entry.
    const auto choose = [this, form](int row, const QString &name) {
        // Rows are found by the object names row1, row2 and so on. A single Down press takes the
        // entry after the one the wheel opens on.
        click(findWidget<QFrame>(form, QStringLiteral("row%1").arg(row)));
        TextPickerViewController *wheel = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            wheel = window->findChild<TextPickerViewController *>();
            return wheel && wheel->isOnScreen();
        }));
        // When the name is empty, the wheel is used without a shot, as with row 2 below.
        if (!name.isEmpty())
            shoot(name);
        pressKey(Qt::Key_Down);
        click(wheel->btnOK());
        ASSERT_TRUE(waitUntil([this] {
            processDeferredDeletes();
            return !window->findChild<TextPickerViewController *>();
        }));
    };
    // Each submit raises the form's alert for what is still missing, and the next step fills that
    // gap. The shot names give the order: kettle, then question, then description.
    submit(QStringLiteral("aftersale-4-no-kettle"));
    choose(1, QStringLiteral("aftersale-5-kettle-wheel"));
    submit(QStringLiteral("aftersale-6-no-question"));
    choose(2, QString());
    submit(QStringLiteral("aftersale-7-no-description"));
    typeInto(findWidget<QPlainTextEdit>(form, "txtNote"), QStringLiteral("按键按下去没有反应，指示灯也不亮。"));
    // With rc 1 the service refuses the request. The 500 reply below then makes it fail on the
    // way, and the final click goes through on the default reply.
    cloud().forceRc("api/customer-service/application", 1);
    submit(QStringLiteral("aftersale-8-refused"));
    cloud().replyWith("api/customer-service/application", devcloud::CloudReply{500, "text/plain", "", {}});
    submit(QStringLiteral("aftersale-9-failed"));
    // Sent: the form goes back to the chat under the alert.
    click(findWidget<QPushButton>(form, "btnSubmit"));
    ASSERT_NE(waitForAlert(), nullptr);
    navigation->finishTransition();
    shoot(QStringLiteral("chat-6-service-requested"));
    ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
}

// Sharing the application to a platform whose client is not installed (none
// is on this desktop): the offer to copy, and the copy done.
TEST_F(Gallery, ShareWithoutTheClient)
{
    auto *navigation = new NavigationController(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("AboutViewController"), QStringLiteral("Assistant")));
    show(navigation);
    auto *share = static_cast<ShareViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("ShareViewController"), QStringLiteral("Assistant")));
    // The share screen is pushed over the about screen, so it sits in a navigation stack with the
    // about screen under it.
    navigation->pushViewController(share, false);
    navigation->finishTransition();
    // Posted events are processed so the share cells exist before findChildren is called. value(1)
    // takes the second ShareCell in the order findChildren returns them.
    processPostedEvents();
    click(share->findChildren<QWidget *>(QStringLiteral("ShareCell")).value(1));
    UIAlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    shoot(QStringLiteral("kettles-share-app-no-client"));
    // The alert is answered with its last button title. The next wait expects that choice to bring
    // a toast.
    ASSERT_TRUE(answerAlert(alert->buttonTitles().constLast()));
    ASSERT_TRUE(waitUntil([this] { return ToastView::visibleToast(window.get()) != nullptr; }));
    shoot(QStringLiteral("kettles-share-app-copied"));
}

// The store with its banners and goods, a coupon, the tips and the about screen.
TEST_F(Gallery, StoreCouponTipsAndAbout)
{
    // Builds a scene by identifier and storyboard. The callers cast the result to the type each
    // identifier names.
    const auto scene = [](const char *identifier, const char *storyboard) {
        return installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(QString::fromLatin1(identifier),
                                                                                      QString::fromLatin1(storyboard));
    };
    auto *store = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    auto *navigation = new NavigationController(store);
    show(navigation);
    // Shot once the banner and every row's picture are in.
    ASSERT_TRUE(waitUntil([store] { return store->cells().size() == 3 && storeBannerIn(store) && goodsPicturesIn(store); }));
    shoot(QStringLiteral("store-1-goods"));

    auto *coupon = static_cast<CouponsViewController *>(scene("CouponsViewController", "Assistant"));
    // The first goods gets a QR code, while the second, used below, shows the no-coupon text.
    coupon->setGoods(store->saleGoodes().first());
    navigation->pushViewController(coupon, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([coupon] { return !coupon->qrImage().isNull(); }));
    shoot(QStringLiteral("coupon-1-code"));
    QTemporaryDir album;
    // The environment variable points the save into a folder inside a temporary directory. The
    // variable is cleared after the shot, and the directory goes away when album leaves scope.
    qputenv("KETTLE_PHOTO_ALBUM_DIR", album.filePath(QStringLiteral("相册")).toUtf8());
    click(findWidget<QPushButton>(coupon, "btnSave"));
    shoot(QStringLiteral("coupon-3-saved"));
    qunsetenv("KETTLE_PHOTO_ALBUM_DIR");
    // The save's toast must be gone before the share alert is opened, or it would appear in that
    // shot.
    ASSERT_TRUE(waitUntil([this] { return ToastView::visibleToast(window.get()) == nullptr; }));
    // No messenger here: the offer to copy the coupon instead.
    click(findWidget<QPushButton>(coupon, "btnWeiChatSend"));
    ASSERT_NE(waitForAlert(), nullptr);
    ASSERT_TRUE(waitForAlertFocus());
    shoot(QStringLiteral("coupon-4-share-offer"));
    ASSERT_TRUE(answerAlert(QStringLiteral("取消")));
    auto *none = static_cast<CouponsViewController *>(scene("CouponsViewController", "Assistant"));
    none->setGoods(store->saleGoodes().at(1));
    navigation->pushViewController(none, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([none] { return findWidget<QLabel>(none, "ivQr")->text() == QStringLiteral("暂无优惠券"); }));
    shoot(QStringLiteral("coupon-2-none"));
    // A machine that cannot draw QR codes: the coupon as text.
    auto *asText = new CouponsViewController(services().sale(), SocialClient::instance(), QrPictures::missingPlugin());
    asText->setGoods(store->saleGoodes().first());
    navigation->pushViewController(asText, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([asText] { return findWidget<QLabel>(asText, "ivQr")->text().startsWith("优惠券码"); }));
    shoot(QStringLiteral("coupon-5-no-qr-codes"));

    // The store with no goods, and with a list that failed to come.
    cloud().replyWith("api/mall/goods/get", devcloud::CloudReply::json({{"rc", 0}, {"goodses", QJsonArray()}}));
    auto *empty = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    show(new NavigationController(empty));
    // The banners come apart from the goods: shot once both are in.
    ASSERT_TRUE(waitUntil([empty] { return goodsNoticeShown(empty) && storeBannerIn(empty); }));
    shoot(QStringLiteral("store-2-empty"));
    cloud().replyWith("api/mall/goods/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failedStore = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    show(new NavigationController(failedStore));
    ASSERT_TRUE(waitUntil([failedStore] { return goodsNoticeShown(failedStore) && storeBannerIn(failedStore); }));
    shoot(QStringLiteral("store-3-error"));

    // The stalled tips read gives the loading shot. A fresh tips screen is then used for the
    // loaded state.
    cloud().stall("api/tip/before/get");
    show(new NavigationController(scene("TipsViewController", "Main")));
    shoot(QStringLiteral("tips-1-loading"));
    auto *tips = static_cast<TipsViewController *>(scene("TipsViewController", "Main"));
    show(new NavigationController(tips));
    ASSERT_TRUE(waitUntil([tips] { return tips->cells().size() == 3 && !tips->refreshControl()->isRefreshing(); }));
    // The cells can appear before their pictures have decoded, so the first picture is waited for
    // on its own.
    ASSERT_TRUE(waitUntil([tips] {
        return !tips->cells().first()->findChild<ImageView *>(QStringLiteral("ivPicture"))->image().isNull();
    }));
    shoot(QStringLiteral("tips-2-loaded"));
    cloud().replyWith("api/tip/before/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failed = static_cast<TipsViewController *>(scene("TipsViewController", "Main"));
    show(new NavigationController(failed));
    ASSERT_TRUE(waitUntil([failed] { return !failed->refreshControl()->isRefreshing(); }));
    shoot(QStringLiteral("tips-3-error"));

    // The about screen needs no data, so it is shot without any wait.
    show(new NavigationController(scene("AboutViewController", "Assistant")));
    shoot(QStringLiteral("about"));
}

} // namespace
