// Sharing a kettle's code and the application against the REST stand-in.
#include "Platform/AppSettings.h"
#include "Service/KettleManager.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Foundation/ImageView.h"
#include "devcloud/DeviceEndpoints.h"
#include "support/EventLoop.h"
#include "support/KettleScreenTest.h"
#include "support/QrPictures.h"
#include "support/WidgetHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString shareableGuid = QStringLiteral("drev3461H100000000001");

class ShareKettle : public KettleScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KettleScreenTest::SetUp());
        // The clipboard is seeded with a known text so the tests can tell whether anything was
        // copied. Later checks compare against "before".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ASSERT_NO_FATAL_FAILURE(signIn());
        loadKettles();
        kettle = services().kettles().kettleByGuid(shareableGuid);
        ASSERT_NE(kettle, nullptr);
    }

    // The screen made as the application makes it, or drawing its code with
    // the QR codes of qrCodes.
    ShareKettleViewController *showShare(std::optional<QrCodesSource> qrCodes = std::nullopt)
    {
        // Given a QR source, the controller is built directly with the fixture's social client and
        // that source. Otherwise it comes from the scene registry.
        auto *share = qrCodes ? new ShareKettleViewController(social, *qrCodes)
                              : scene<ShareKettleViewController>("ShareKettleViewController");
        share->setKettle(kettle);
        showInStack(share);
        return share;
    }

    KettlePtr kettle;
};

TEST_F(ShareKettle, TheCodeShowsAsTextAndAsAQrCodeAndIsCopiedWhole)
{
    ShareKettleViewController *share = showShare();
    // The copy button turns on only once the share code has arrived. Waiting for it puts every
    // read below after the request.
    ASSERT_TRUE(waitUntil([&] { return share->btnCopySn()->isEnabled(); }));
    const std::optional<QString> code = cloud().devices().shareCode(shareableGuid);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(findWidget<QLabel>(share, QStringLiteral("lblKettleName"))->text(), kettle->name().value_or(QString()));
    EXPECT_EQ(findWidget<QLabel>(share, QStringLiteral("lblKettleNumber"))->text(), kettle->number());
    EXPECT_EQ(share->lblKettleSn()->text(), *code);
    // The QR image is decoded back to text, which proves it encodes the same code as the label.
    EXPECT_EQ(QrPictures::textOf(findWidget<ImageView>(share, QStringLiteral("ivQr"))->image()), *code);

    click(share->btnCopySn());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *code);
    // Done at once: a message that goes by itself, without a spinner.
    ASSERT_NE(ToastView::visibleToast(share), nullptr);
    EXPECT_EQ(ToastView::visibleToast(share)->text(), "Tirro串码已拷贝到剪切板");
    // No progress overlay is left on the screen after the copy.
    EXPECT_EQ(ProgressHUD::of(share), nullptr);
    // The text handed to messengers is a fixed prefix followed by the code.
    EXPECT_EQ(share->shareText(), QStringLiteral("Tirro串码:") + *code);
}

TEST_F(ShareKettle, MessengersShareTheTextOrOfferTheClipboardWithoutAClient)
{
    ShareKettleViewController *share = showShare();
    ASSERT_TRUE(waitUntil([&] { return share->btnShareSn()->isEnabled(); }));
    const QString text = share->shareText();

    // Installed: the share view gets the text alone.
    social.installed = {SocialClient::ShareTarget::QQ};
    // Only the QQ target is installed. The sheet still lists all three messengers plus cancel, and
    // index 2 is the QQ button.
    click(share->btnShareSn());
    UIActionSheet *sheet = share->actionSheet();
    ASSERT_NE(sheet, nullptr);
    QStringList titles;
    for (int index = 0; index < sheet->numberOfButtons(); ++index)
        titles.append(sheet->buttonAtIndex(index)->text());
    EXPECT_EQ(titles, (QStringList{"短信分享", "微信分享", "QQ分享", "取消"}));
    // The sheet comes in over time. Its button must be in view before the click can reach it.
    ASSERT_TRUE(waitUntilInView(sheet->buttonAtIndex(2)));
    click(sheet->buttonAtIndex(2));
    ASSERT_TRUE(sheetsGone());
    ASSERT_EQ(social.shares.size(), 1);
    EXPECT_EQ(social.shares.first().first, SocialClient::ShareTarget::QQ);
    EXPECT_EQ(social.shares.first().second.text, text);
    // The code is shared with content type 0, unlike the recommendation screen's rows below.
    EXPECT_EQ(social.shares.first().second.contentType, 0);

    // WeChat and SMS have no client here: the user may copy the text instead.
    for (int button : {1, 0}) {
        SCOPED_TRACE(button);
        // The clipboard is reseeded each round, and posted events are processed so the change has
        // taken effect before the checks.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        processPostedEvents();
        click(share->btnShareSn());
        ASSERT_TRUE(waitUntilInView(share->actionSheet()->buttonAtIndex(button)));
        click(share->actionSheet()->buttonAtIndex(button));
        ASSERT_TRUE(sheetsGone());
        EXPECT_EQ(takeAlert(QStringLiteral("取消")), "您没有安装客户端，无法使用分享功能\n要把分享内容拷贝到剪切板吗？");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        click(share->btnShareSn());
        ASSERT_TRUE(waitUntilInView(share->actionSheet()->buttonAtIndex(button)));
        click(share->actionSheet()->buttonAtIndex(button));
        ASSERT_TRUE(sheetsGone());
        takeAlert(QStringLiteral("确定"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
        EXPECT_EQ(ToastView::visibleToast(share)->text(), "分享内容已拷贝到剪切板");
        // The round waits for the toast to vanish, so the next round's toast check cannot see this
        // one.
        ASSERT_TRUE(waitUntil([&] { return ToastView::visibleToast(share) == nullptr; }));
    }
    // Neither the declined nor the accepted copies reach the social client. Only the one QQ share
    // is recorded.
    EXPECT_EQ(social.shares.size(), 1);
}

TEST_F(ShareKettle, NoCodeMeansNothingToShowCopyOrSend)
{
    // The share endpoint is forced to answer with return code 1003, so no code arrives and the
    // notice appears instead.
    cloud().forceRc(QStringLiteral("api/device/share"), 1003);
    ShareKettleViewController *share = showShare();
    ASSERT_TRUE(waitUntil([&] { return findWidget<QLabel>(share, QStringLiteral("lblNotice"))->isVisibleTo(share); }));
    EXPECT_EQ(findWidget<QLabel>(share, QStringLiteral("lblNotice"))->text(), "获取Tirro串码失败,无法分享");
    EXPECT_TRUE(share->lblKettleSn()->text().isEmpty());
    EXPECT_TRUE(findWidget<ImageView>(share, QStringLiteral("ivQr"))->image().isNull());
    EXPECT_FALSE(share->btnCopySn()->isEnabled());
    EXPECT_FALSE(share->btnShareSn()->isEnabled());
    // Clicks on the buttons that are off do nothing.
    clickWhereUnreachable(share->btnCopySn());
    clickWhereUnreachable(share->btnShareSn());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(ProgressHUD::of(share), nullptr);
    EXPECT_EQ(share->actionSheet(), nullptr);
}

// Where QR codes cannot be drawn the code is still shown and copied as text,
// and the screen says why there is no QR code.
TEST_F(ShareKettle, WithoutTheQrCodePluginTheCodeIsSharedAsText)
{
    // The QR source reports a missing plugin, which makes the controller be built directly rather
    // than from the registry.
    ShareKettleViewController *share = showShare(QrPictures::missingPlugin());
    ASSERT_TRUE(waitUntil([&] { return share->btnCopySn()->isEnabled(); }));
    const std::optional<QString> code = cloud().devices().shareCode(shareableGuid);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(share->lblKettleSn()->text(), *code);
    auto *notice = findWidget<QLabel>(share, QStringLiteral("lblNotice"));
    EXPECT_TRUE(notice->isVisibleTo(share));
    EXPECT_EQ(notice->text(), "本机无法识别和生成二维码");
    // The QR view is hidden, not merely left empty.
    EXPECT_FALSE(findWidget<ImageView>(share, QStringLiteral("ivQr"))->isVisibleTo(share));
    click(share->btnCopySn());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *code);
}

TEST_F(ShareKettle, TheApplicationIsRecommendedOnEachPlatform)
{
    // The application's own share screen from the Assistant storyboard. Each of its four rows
    // names its platform in the label tagged 20.
    auto *share = scene<ShareViewController>("ShareViewController", "Assistant");
    showInStack(share);
    ASSERT_EQ(share->tableView()->numberOfRowsInSection(0), 4);
    const QStringList texts{"QQ分享", "微信好友", "朋友圈", "新浪微博"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(GroupedTableView::viewWithTag<QLabel>(share->tableView()->cellForRow(0, row), 20)->text(), texts.at(row));

    social.installed = {SocialClient::ShareTarget::QQ, SocialClient::ShareTarget::WeChatSession,
                        SocialClient::ShareTarget::WeChatTimeline, SocialClient::ShareTarget::SinaWeibo};
    // With all four targets installed, each row click records one share, in row order.
    for (int row = 0; row < 4; ++row)
        click(share->tableView()->cellForRow(0, row));
    ASSERT_EQ(social.shares.size(), 4);
    const QList<SocialClient::ShareTarget> targets{SocialClient::ShareTarget::QQ, SocialClient::ShareTarget::WeChatSession,
                                                   SocialClient::ShareTarget::WeChatTimeline,
                                                   SocialClient::ShareTarget::SinaWeibo};
    for (int row = 0; row < 4; ++row) {
        const auto &[target, content] = social.shares.at(row);
        EXPECT_EQ(target, targets.at(row));
        EXPECT_EQ(content.text, "Tirro水壶真好用,赶快告诉小伙伴");
        EXPECT_EQ(content.title, "Tirro电水壶");
        EXPECT_EQ(content.url, AppSettings::value(QStringLiteral("PRODUCT_WEB_SITE")));
        // Row 0 shares with a different content type than the other three rows.
        EXPECT_EQ(content.contentType, row == 0 ? 2 : 5);
        // imagePath must name an image that loads.
        EXPECT_FALSE(QImage(content.imagePath).isNull());
    }

    // Without the client: the missing-client alert, and nothing shared.
    social.installed.clear();
    click(share->tableView()->cellForRow(0, 2));
    // Only the start of the alert's message is compared.
    EXPECT_TRUE(takeAlert(QStringLiteral("取消")).startsWith("您没有安装客户端，无法使用分享功能"));
    // The share count stays at four.
    EXPECT_EQ(social.shares.size(), 4);
}

} // namespace
