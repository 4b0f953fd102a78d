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
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"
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
    // Fixture for the about screen; each test calls openAbout first, because rowText and the
    // checks read the screen through the about pointer it sets.
    AboutViewController *openAbout()
    {
        // Shows the "AboutViewController" scene from the "Assistant" storyboard and stores it in
        // about before returning it, so every helper below depends on this call coming first.
        return about = showScene<AboutViewController>("AboutViewController", "Assistant");
    }

    // Finds the row's cell widget, then the view tagged tag inside it; returns an empty string
    // when no view has that tag, so a missing label fails as a text mismatch instead of a null
    // dereference.
    QString rowText(int row, int tag) const
    {
        QWidget *cell = about->tableView()->itemWidget(about->tableView()->item(row));
        auto *label = static_cast<QLabel *>(ViewTag::viewWithTag(cell, tag));
        return label ? label->text() : QString();
    }

    // What the sharing screen shares through.
    FakeSocialClient social;
    // Null until openAbout runs.
    AboutViewController *about = nullptr;
};

TEST_F(AboutScreen, ShowsTheBuildsVersionAndTheThreeRows)
{
    openAbout();
    // The label is "V" followed by the project version, so a version 1.2 shows as "V1.2".
    EXPECT_EQ(about->lblVersion()->text(), "V" + BuildVersion::projectVersion());
    ASSERT_EQ(about->tableView()->count(), 3);
    // Tag 10 holds a row's title and tag 20 its detail; the share row has only the title checked.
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
    // Tapping the share row pushes exactly one screen onto the about screen, so the stack holds
    // two.
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

// The platforms' badges are drawn at the size the rows show them (two
// pixels a point, as every bundle picture), not shrunk from a larger
// picture into a blur, and their letters read on them.
TEST_F(AboutScreen, TheSharingBadgesAreSharpAndTheirLettersRead)
{
    openAbout();
    clickRow(about->tableView(), AboutViewController::ShareRow);
    auto *share = waitForTopScreen<ShareViewController>(navigation);
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(waitUntilInView(share));
    processPostedEvents();
    QWidget *window = share->window();
    const QImage picture = screenshot(window);
    const QList<QWidget *> cells = share->findChildren<QWidget *>(QStringLiteral("ShareCell"));
    ASSERT_EQ(cells.size(), 4);
    for (QWidget *cell : cells) {
        auto *badge = static_cast<QLabel *>(ViewTag::viewWithTag(cell, 10));
        ASSERT_NE(badge, nullptr);
        // Failures are labelled with the cell's tag-20 text, so a bad badge names its platform.
        SCOPED_TRACE(static_cast<QLabel *>(ViewTag::viewWithTag(cell, 20))->text().toStdString());
        // Both sides are doubled: a 40×40 badge needs an 80×80 pixmap.
        EXPECT_EQ(badge->pixmap().size(), badge->size() * 2);
        // The letter in the middle of the round badge.
        const QRect middle = badge->rect().adjusted(badge->width() / 5, badge->height() / 5, -badge->width() / 5,
                                                    -badge->height() / 5);
        // The sample is inset a fifth of the badge from each edge, so a 40-pixel badge loses 8
        // pixels per side and 24 remain, away from the round edge; it is mapped into window
        // coordinates because the screenshot covers the whole window.
        const TextColours colours =
            textColoursIn(picture, QRect(badge->mapTo(window, middle.topLeft()), middle.size()));
        EXPECT_GE(colours.contrast(), kReadable)
            << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
    }
}

TEST_F(AboutScreen, TheWebSiteOpensInTheWebPageScreen)
{
    openAbout();
    clickRow(about->tableView(), AboutViewController::WebSiteRow);
    auto *page = waitForTopScreen<WebViewController>(navigation);
    ASSERT_NE(page, nullptr);
    // The page gets the site address with scheme and trailing slash added.
    EXPECT_EQ(page->urlString(), "http://www.tirro.example/");
}

TEST_F(AboutScreen, TheHotlineShowsTheNumberAndCopiesItsDigits)
{
    openAbout();
    // Clearing first lets the cancel case prove that nothing was copied, rather than reading text
    // left by earlier use.
    QApplication::clipboard()->clear();
    const struct {
        const char *answer;
        const char *clipboard;
    } cases[] = {{"取消", ""}, {"确定", "4008203433"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The row is tapped again on each pass because answering the alert closes it.
        clickRow(about->tableView(), AboutViewController::HotlineRow);
        UIAlertView *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->message().contains("400-820-3433"));
        ASSERT_TRUE(answerAlert(QString::fromUtf8(c.answer)));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
    }
}

} // namespace
