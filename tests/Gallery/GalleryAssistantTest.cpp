// The gallery's after-sales and store screens.
#include "Gallery/GalleryTest.h"

#include "UI/Assistant/AfterSaleViewController.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/ToastView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/SceneRegistry.h"
#include "UI/Kit/ImageView.h"
#include "UI/Kit/PickerView.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Main/TipsCell.h"
#include "UI/Main/TipsViewController.h"
#include "support/WidgetHelpers.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The after-sales chat: loading, the conversation, a failed first read, and
// the service request form it opens.
TEST_F(Gallery, AfterSalesChat)
{
    cloud().stall("api/chat/before/get");
    show(new NavigationController(new FeedbackViewController));
    shoot(QStringLiteral("chat-1-loading"));

    auto *chat = new FeedbackViewController;
    auto *navigation = new NavigationController(chat);
    show(navigation);
    ASSERT_TRUE(waitUntil([chat] { return chat->cellFrames().size() == 20 && !chat->refreshControl()->isRefreshing(); }));
    typeInto(chat->keyBoardView()->textField(), QStringLiteral("水壶显示E3是什么意思？"));
    shoot(QStringLiteral("chat-2-conversation"));

    navigation->pushViewController(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
                                       QStringLiteral("AfterSaleViewController"), QStringLiteral("Assistant")),
                                   false);
    navigation->finishTransition();
    auto *form = static_cast<AfterSaleViewController *>(navigation->topViewController());
    shoot(QStringLiteral("aftersale-1-empty"));
    click(findWidget<QFrame>(form, QStringLiteral("row2")));
    TextPickerViewController *wheel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        wheel = window->findChild<TextPickerViewController *>();
        return wheel && wheel->isOnScreen();
    }));
    shoot(QStringLiteral("aftersale-2-question-wheel"));
    ASSERT_TRUE(wheel->pickerView()->hasFocus());
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    click(wheel->btnOK());
    ASSERT_TRUE(waitUntil([this] {
        processDeferredDeletes();
        return !window->findChild<TextPickerViewController *>();
    }));
    typeInto(form->txtNote(), QStringLiteral("按键按下去没有反应，指示灯也不亮。"));
    shoot(QStringLiteral("aftersale-3-filled"));

    cloud().replyWith("api/chat/before/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failed = new FeedbackViewController;
    show(new NavigationController(failed));
    ASSERT_TRUE(waitUntil([failed] { return !failed->refreshControl()->isRefreshing(); }));
    shoot(QStringLiteral("chat-3-error"));
}

// The store with its banners and goods, a coupon, the tips and the about screen.
TEST_F(Gallery, StoreCouponTipsAndAbout)
{
    const auto scene = [](const char *identifier, const char *storyboard) {
        return SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(QString::fromLatin1(identifier),
                                                                                      QString::fromLatin1(storyboard));
    };
    auto *store = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    auto *navigation = new NavigationController(store);
    show(navigation);
    ASSERT_TRUE(waitUntil([store] {
        return store->cells().size() == 3 && store->images().size() == 2
               && !store->findChild<ImageView *>(QStringLiteral("banner0"))->image().isNull();
    }));
    shoot(QStringLiteral("store-1-goods"));

    auto *coupon = static_cast<CouponsViewController *>(scene("CouponsViewController", "Assistant"));
    coupon->setGoods(store->saleGoodes().first());
    navigation->pushViewController(coupon, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([coupon] { return !coupon->qrImage().isNull(); }));
    shoot(QStringLiteral("coupon-1-code"));
    QTemporaryDir album;
    qputenv("KETTLE_PHOTO_ALBUM_DIR", album.filePath(QStringLiteral("相册")).toUtf8());
    click(coupon->btnSave());
    shoot(QStringLiteral("coupon-3-saved"));
    qunsetenv("KETTLE_PHOTO_ALBUM_DIR");
    ASSERT_TRUE(waitUntil([this] { return ToastView::visibleToast(window.get()) == nullptr; }, 5000));
    auto *none = static_cast<CouponsViewController *>(scene("CouponsViewController", "Assistant"));
    none->setGoods(store->saleGoodes().at(1));
    navigation->pushViewController(none, false);
    navigation->finishTransition();
    ASSERT_TRUE(waitUntil([none] { return none->ivQr()->text() == QStringLiteral("暂无优惠券"); }));
    shoot(QStringLiteral("coupon-2-none"));

    // The store with no goods, and with a list that failed to come.
    cloud().replyWith("api/mall/goods/get", devcloud::CloudReply::json({{"rc", 0}, {"goodses", QJsonArray()}}));
    auto *empty = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    show(new NavigationController(empty));
    ASSERT_TRUE(waitUntil([empty] { return empty->lblGoodsNotice() && empty->lblGoodsNotice()->isVisible(); }));
    shoot(QStringLiteral("store-2-empty"));
    cloud().replyWith("api/mall/goods/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failedStore = static_cast<MallViewController *>(scene("MallViewController", "Assistant"));
    show(new NavigationController(failedStore));
    ASSERT_TRUE(waitUntil([failedStore] { return failedStore->lblGoodsNotice() && failedStore->lblGoodsNotice()->isVisible(); }));
    shoot(QStringLiteral("store-3-error"));

    cloud().stall("api/tip/before/get");
    show(new NavigationController(scene("TipsViewController", "Main")));
    shoot(QStringLiteral("tips-1-loading"));
    auto *tips = static_cast<TipsViewController *>(scene("TipsViewController", "Main"));
    show(new NavigationController(tips));
    ASSERT_TRUE(waitUntil([tips] { return tips->cells().size() == 3 && !tips->refreshControl()->isRefreshing(); }));
    ASSERT_TRUE(waitUntil([tips] {
        return !tips->cells().first()->findChild<ImageView *>(QStringLiteral("ivPicture"))->image().isNull();
    }));
    shoot(QStringLiteral("tips-2-loaded"));
    cloud().replyWith("api/tip/before/get", devcloud::CloudReply{500, "text/plain", "", {}});
    auto *failed = static_cast<TipsViewController *>(scene("TipsViewController", "Main"));
    show(new NavigationController(failed));
    ASSERT_TRUE(waitUntil([failed] { return !failed->refreshControl()->isRefreshing(); }));
    shoot(QStringLiteral("tips-3-error"));

    show(new NavigationController(scene("AboutViewController", "Assistant")));
    shoot(QStringLiteral("about"));
}

} // namespace
