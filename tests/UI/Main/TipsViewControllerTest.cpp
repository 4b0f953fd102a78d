// The tips list against the REST stand-in: the pages' anchors and order,
// a failed read, and what a card opens.
#include "Platform/BuildVersion.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Common/WebViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Kit/ViewTag.h"
#include "devcloud/PageEndpoints.h"
#include "devcloud/PictureEndpoints.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Main/TipsCell.h"
#include "UI/Main/TipsViewController.h"
#include "UI/Foundation/BundleImage.h"

#include "../Assistant/AssistantScreens.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

// The path of the page read every test here counts and scripts.
const QString beforePath = QStringLiteral("api/tip/before/get");
// One day in milliseconds: 24 * 3600 * 1000 = 86,400,000.
const qint64 day = 24LL * 3600 * 1000;
// Publication times of the stand-in's demo tips 101..105.
const qint64 firstTip = 1709280000000LL;

// Fixture for the tips list; tips holds the screen opened last, which the helpers read.
class TipsScreen : public AssistantScreens
{
protected:
    TipsViewController *openTips()
    {
        return tips = showScene<TipsViewController>("TipsViewController", "Main");
    }

    // Ids in the order the screen holds its tips; a tip without an id shows as -1.
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (const Tips &tip : tips->tipses())
            ids.append(tip.aid().value_or(-1));
        return ids;
    }

    // Waits until exactly reads page reads were sent and the spinner has stopped; the count alone
    // is not enough, since a request is counted before its reply is applied.
    bool settled(qsizetype reads)
    {
        return waitUntil([this, reads] {
            return cloud().requestsTo(beforePath).size() == reads && !tips->refreshControl()->isRefreshing();
        });
    }

    // Scrolls to a card and clicks it.
    void tapCard(int row)
    {
        TipsCell *cell = tips->cells().at(row);
        // A new row shows once the list's layout has run.
        ASSERT_TRUE(waitUntil([cell] { return cell->isVisible(); }));
        // A card that cannot be scrolled into view is not clicked, so the test then fails at the
        // wait for the page screen.
        if (scrollIntoView(cell))
            click(cell);
    }

    TipsViewController *tips = nullptr;
};

TEST_F(TipsScreen, PagesAreAnchoredASecondBeforeTheOldestShownAndStandOldestFirst)
{
    // The first anchor must lie one second before some moment between these two clock reads.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    openTips();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(settled(1));
    const qint64 firstAnchor = cloud().requestsTo(beforePath).first().queryValue("time").toLongLong();
    EXPECT_GE(firstAnchor, before - 1000);
    EXPECT_LE(firstAnchor, after - 1000);
    // Pages are three tips long.
    EXPECT_EQ(cloud().requestsTo(beforePath).first().queryValue("maxCount"), "3");
    // The service sends newest first: 105, 104, 103.
    EXPECT_EQ(shownIds(), (QList<qint64>{103, 104, 105}));
    ASSERT_EQ(tips->cells().size(), 3);
    // Tag 30 holds the title and tag 40 the date; the date is tip 103's, firstTip + 2 * day, since
    // tip 101 is at firstTip.
    EXPECT_EQ(static_cast<QLabel *>(ViewTag::viewWithTag(tips->cells().first(), 30))->text(), "花茶的温度");
    EXPECT_EQ(static_cast<QLabel *>(ViewTag::viewWithTag(tips->cells().first(), 40))->text(),
              TipsViewController::getDateFormatString(QDateTime::fromMSecsSinceEpoch(firstTip + 2 * day)));
    EXPECT_EQ(tips->cells().first()->height(), 350);

    click(tips->refreshControl()->button());
    ASSERT_TRUE(settled(2));
    // The next page is anchored one second before the oldest shown tip: 103's date minus 1000.
    EXPECT_EQ(cloud().requestsTo(beforePath).last().queryValue("time"), QString::number(firstTip + 2 * day - 1000));
    EXPECT_EQ(shownIds(), (QList<qint64>{101, 102, 103, 104, 105}));
    click(tips->refreshControl()->button());
    ASSERT_TRUE(settled(3));
    // Now 101 is the oldest, so the anchor is firstTip - 1000, and nothing is added.
    EXPECT_EQ(cloud().requestsTo(beforePath).last().queryValue("time"), QString::number(firstTip - 1000));
    EXPECT_EQ(shownIds().size(), 5);
}

TEST_F(TipsScreen, AFailedReadEndsTheSpinnerAndSaysWhy)
{
    cloud().replyWith(beforePath, {500, "text/plain", "", {}});
    openTips();
    ASSERT_TRUE(settled(1));
    EXPECT_TRUE(tips->tipses().isEmpty());
    // A visible status label tells the read failed; the list stays empty.
    EXPECT_FALSE(tips->refreshControl()->statusLabel()->isHidden());
    click(tips->refreshControl()->button());
    ASSERT_TRUE(settled(2));
    // Retrying through the same button loads the first page.
    EXPECT_EQ(tips->tipses().size(), 3);
    EXPECT_TRUE(tips->refreshControl()->statusLabel()->isHidden());
}

TEST_F(TipsScreen, AskingForEarlierTipsWhenThereAreNoneSaysSo)
{
    openTips();
    ASSERT_TRUE(settled(1));
    click(tips->refreshControl()->button());
    ASSERT_TRUE(settled(2));
    EXPECT_TRUE(tips->refreshControl()->statusLabel()->isHidden());
    // The feed has nothing before its first tip.
    click(tips->refreshControl()->button());
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(tips->tipses().size(), 5);
    EXPECT_TRUE(tips->refreshControl()->statusLabel()->isVisible());
    EXPECT_EQ(tips->refreshControl()->statusLabel()->text(), "没有更早的小贴士了");
    // The button stays, so earlier tips can be asked for again.
    EXPECT_TRUE(tips->refreshControl()->button()->isVisible());
    // A failed read still names the failure as such.
    cloud().replyWith(beforePath, {500, "text/plain", "", {}});
    click(tips->refreshControl()->button());
    ASSERT_TRUE(settled(4));
    // The failure text differs from the no-earlier text, so an empty answer and a failure are told
    // apart.
    EXPECT_EQ(tips->refreshControl()->statusLabel()->text(), "加载失败：服务暂时不可用，请稍后再试");
}

// A tip without an article opens the page screen on a blank page, titled
// as the tip; nothing says it cannot be opened.
TEST_F(TipsScreen, ACardOpensItsArticleOrABlankPageWithoutOne)
{
    openTips();
    ASSERT_TRUE(settled(1));
    // 104 has a page of its own.
    tapCard(1);
    auto *page = waitForTopScreen<WebViewController>(navigation);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), cloud().pages().url("tips/104.html").toString());
    EXPECT_EQ(page->navigationItem()->title(), "温奶的时间");
    click(backButton(navigation));
    // Ends the back transition, so the next tap acts on the list and not on a screen in motion.
    navigation->finishTransition();

    // 105 has none.
    tapCard(2);
    page = waitForTopScreen<WebViewController>(navigation);
    ASSERT_NE(page, nullptr);
    // No article: the page screen opens with an empty URL.
    EXPECT_EQ(page->urlString(), QString());
    EXPECT_EQ(page->navigationItem()->title(), "红枣枸杞茶");
    processPostedEvents();
    EXPECT_EQ(UIAlertViewEx::visibleAlert(), nullptr);
}

// A keyboard user: Tab stops at each card, brought into view, and Enter
// opens the card's article as a click does.
TEST_F(TipsScreen, TabReachesEachCardAndEnterOpensIt)
{
    openTips();
    ASSERT_TRUE(settled(1));
    // Key clicks go to the active window's focus, so the window must be active first.
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));
    TipsCell *card = tips->cells().at(1);
    // At most ten Tabs; the assertion below shows where the focus ended if the card was never
    // reached.
    for (int stop = 0; stop < 10 && !card->hasFocus(); ++stop)
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(card->hasFocus()) << describe(QApplication::focusWidget());
    const QWidget *viewport = tips->tableView()->viewport();
    // The focused card overlaps the viewport, so the list scrolled it into view.
    EXPECT_TRUE(viewport->rect().intersects(QRect(card->mapTo(viewport, QPoint()), card->size())));
    pressKey(Qt::Key_Return);
    auto *page = waitForTopScreen<WebViewController>(navigation);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlString(), cloud().pages().url("tips/104.html").toString());
}

TEST_F(TipsScreen, WithoutAKettleTheBackgroundIsTheClassicOne)
{
    openTips();
    EXPECT_EQ(tips->bgImageView()->image(), BundleImage::imageNamed("background_classic.jpg").toImage());
}

TEST_F(TipsScreen, AnUndatedOldestTipNeitherBringsTheNewestPageAgainNorShowsATipTwice)
{
    // A tip of the stand-in's feed, with its date or without one.
    const auto tip = [](qint64 id, bool dated) {
        // Without publishDate the tip is undated; dated tips lie one day apart, e.g. 104 at
        // firstTip + 3 * day.
        QJsonObject object{{"id", id}, {"title", QStringLiteral("小贴士%1").arg(id)}, {"summary", ""}, {"imageName", ""}};
        if (dated)
            object.insert("publishDate", firstTip + (id - 101) * day);
        return object;
    };
    const struct {
        const char *name;
        QJsonArray firstPage; // newest first
        std::optional<qint64> anchor; // of "load earlier"; none: nothing is read
        QList<qint64> shownAfter;
    } cases[] = {
        {"the oldest undated", {tip(105, true), tip(104, true), tip(103, false)}, firstTip + 3 * day - 1000,
         {101, 102, 103, 104, 105}},
        {"none dated", {tip(105, false), tip(104, false), tip(103, false)}, std::nullopt, {103, 104, 105}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cloud().replyWith(beforePath, devcloud::CloudReply::json({{"rc", 0}, {"tips", c.firstPage}}));
        openTips();
        ASSERT_TRUE(settled(1));
        ASSERT_EQ(shownIds(), (QList<qint64>{103, 104, 105}));

        click(tips->refreshControl()->button());
        // In the first case 103 is undated, so the anchor is one second before 104, the oldest
        // dated tip, and 103 is not shown twice.
        if (c.anchor) {
            ASSERT_TRUE(settled(2));
            EXPECT_EQ(cloud().requestsTo(beforePath).last().queryValue("time"), QString::number(*c.anchor));
        } else {
            // Nothing tells where earlier tips begin: the newest page is not read again.
            ASSERT_TRUE(waitUntil([this] { return !tips->refreshControl()->isRefreshing(); }));
            // A 500 ms wait that must time out: no second read is sent.
            EXPECT_FALSE(waitUntil([] { return cloud().requestsTo(beforePath).size() > 1; }, 500));
            EXPECT_FALSE(tips->refreshControl()->statusLabel()->isHidden());
        }
        EXPECT_EQ(shownIds(), c.shownAfter);
        EXPECT_EQ(tips->cells().size(), c.shownAfter.size());
        // Destroys the screen; posted events are run and the request log cleared, so settled(1) in
        // the next case counts from zero.
        window.reset();
        processPostedEvents();
        cloud().clearRequests();
    }
}

} // namespace
