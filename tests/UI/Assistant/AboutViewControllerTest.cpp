// The about screen: the build's version, the rows and what they open.
#include "Platform/BuildVersion.h"
#include "UI/Assistant/AboutViewController.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Common/WebViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Kit/ViewTag.h"
#include "devcloud/PictureEndpoints.h"
#include "support/FakeSocialClient.h"
#include "UI/Foundation/NavigationItem.h"

#include "AssistantScreens.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>

namespace {

class AboutScreen : public AssistantScreens
{
protected:
    AboutViewController *openAbout()
    {
        return about = showScene<AboutViewController>("AboutViewController", "Assistant");
    }

    QString rowText(int row, int tag) const
    {
        QWidget *cell = about->tableView()->itemWidget(about->tableView()->item(row));
        auto *label = static_cast<QLabel *>(ViewTag::viewWithTag(cell, tag));
        return label ? label->text() : QString();
    }

    // What the sharing screen shares through.
    FakeSocialClient social;
    AboutViewController *about = nullptr;
};

TEST_F(AboutScreen, ShowsTheBuildsVersionAndTheThreeRows)
{
    openAbout();
    EXPECT_EQ(about->lblVersion()->text(), "V" + BuildVersion::projectVersion());
    ASSERT_EQ(about->tableView()->count(), 3);
    EXPECT_EQ(rowText(0, 10), "分享给朋友");
    EXPECT_EQ(rowText(1, 10), "产品网站");
    EXPECT_EQ(rowText(1, 20), "www.tirro.example");
    EXPECT_EQ(rowText(2, 10), "售后服务");
    EXPECT_EQ(rowText(2, 20), "400-820-3433");
}

TEST_F(AboutScreen, TheShareRowOpensTheSharingScreen)
{
    openAbout();
    clickRow(about->tableView(), AboutViewController::ShareRow);
    EXPECT_NE(waitForTopScreen<ShareViewController>(navigation), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

TEST_F(AboutScreen, TheWebSiteOpensInTheWebPageScreen)
{
    openAbout();
    clickRow(about->tableView(), AboutViewController::WebSiteRow);
    auto *page = waitForTopScreen<WebViewController>(navigation);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), "http://www.tirro.example/");
}

TEST_F(AboutScreen, TheHotlineShowsTheNumberAndCopiesItsDigits)
{
    openAbout();
    QApplication::clipboard()->clear();
    const struct {
        const char *answer;
        const char *clipboard;
    } cases[] = {{"取消", ""}, {"确定", "4008203433"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        clickRow(about->tableView(), AboutViewController::HotlineRow);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->message().contains("400-820-3433"));
        ASSERT_TRUE(answerAlert(QString::fromUtf8(c.answer)));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
    }
}

} // namespace
