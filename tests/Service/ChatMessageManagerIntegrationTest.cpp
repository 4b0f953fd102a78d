// The after-sales chat service against the REST stand-in: what goes out,
// how replies become messages, refusals and the stand-in's conversation.
#include "Service/ChatMessageManager.h"

#include "Service/RestRequest.h"
#include "Service/UserManager.h"
#include "devcloud/ChatEndpoints.h"
#include "support/CloudTest.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace {

// Each test runs against the test cloud provided by CloudTest; the fixture adds sign-in and a
// helper that fetches one page.
class ChatMessageManagerTest : public CloudTest
{
protected:
    // Undoes what a test may have set, the held chat clock and the source of user ids for
    // requests, before the base class tears down.
    void TearDown() override
    {
        cloud().chat().holdClock(std::nullopt);
        RestRequest::setCurrentUserIdSource({});
        CloudTest::TearDown();
    }

    // Signs in on two paths: RestRequest's user-id source, which supplies "userId" in requests,
    // and UserManager's current user, whose figure URL becomes the icon of the user's own
    // messages.
    static void signInAs(qint64 userId, const std::optional<QString> &figureUrl = std::nullopt)
    {
        RestRequest::setCurrentUserIdSource([userId] { return QVariant(userId); });
        auto user = std::make_shared<User>();
        user->setUserId(userId);
        user->setFigureUrl(figureUrl);
        UserManager::defaultInstance().setCurrentUser(user);
    }

    static ChatMessageManager &chat() { return ChatMessageManager::defaultInstance(); }

    // The next "api/chat/before/get" answers with reply, and the single page emitted is returned;
    // any other page count fails the test and gives an empty list.
    static QList<ChatMessage> pageReplying(const QJsonObject &reply)
    {
        cloud().replyWith("api/chat/before/get", devcloud::CloudReply::json(reply));
        const auto page = run(chat().rac_readMessageBeforeDateMaxCount(QDateTime::currentDateTime(), 10));
        EXPECT_EQ(page.values().size(), 1);
        return page.values().value(0);
    }
};

TEST_F(ChatMessageManagerTest, TimesTravelAndArriveToTheMillisecond)
{
    // Sent: the date's milliseconds since 1970, as they are.
    const struct {
        qint64 sent;
    } dates[] = {{1709280000000LL}, {1709280000999LL}, {1LL}, {-1001LL}};
    // Each time must go out unchanged as milliseconds in "time", including 1 ms and a negative
    // time before 1970, with no rounding to seconds.
    for (const auto &date : dates) {
        cloud().clearRequests();
        (void)run(chat().rac_readMessageAfterDate(QDateTime::fromMSecsSinceEpoch(date.sent)));
        const auto requests = cloud().requestsTo("api/chat/after/get");
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().queryValue("time"), QString::number(date.sent));
    }

    // Received: "postTime" in milliseconds, as a number or as text; the
    // milliseconds stay (the poll's anchor must be exact).
    const struct {
        QJsonValue postTime;
        qint64 expected;
    } replies[] = {
        {1709280000999LL, 1709280000999LL},
        {1709280000000LL, 1709280000000LL},
        {QStringLiteral("1709280000123"), 1709280000123LL},
        {QJsonValue(), 0},
        {QStringLiteral("soon"), 0},
    };
    // A null postTime leaves the key out; the missing key and the unparseable text "soon" both
    // read as 0 ms.
    for (const auto &reply : replies) {
        QJsonObject message{{QStringLiteral("userType"), 1}, {QStringLiteral("message"), QStringLiteral("x")}};
        if (!reply.postTime.isNull())
            message.insert(QStringLiteral("postTime"), reply.postTime);
        const QList<ChatMessage> page =
            pageReplying({{QStringLiteral("rc"), 0}, {QStringLiteral("messages"), QJsonArray{message}}});
        ASSERT_EQ(page.size(), 1);
        EXPECT_EQ(page.first().time().toMSecsSinceEpoch(), reply.expected) << reply.expected;
    }
}

TEST_F(ChatMessageManagerTest, APageKeepsTheRepliesOrderAndFillsMissingFieldsWithDefaults)
{
    // A figure URL is given so that the icon of the user's own message can be checked.
    signInAs(77, QStringLiteral("http://127.0.0.1/me.png"));
    const QList<ChatMessage> page = pageReplying(
        {{QStringLiteral("rc"), 0},
         {QStringLiteral("messages"),
          QJsonArray{QJsonObject{{QStringLiteral("userType"), 1},
                                 {QStringLiteral("message"), QStringLiteral("您好")},
                                 {QStringLiteral("postTime"), 2000}},
                     QJsonObject{{QStringLiteral("message"), QStringLiteral("在吗")}},
                     QJsonObject{{QStringLiteral("userType"), 0}, {QStringLiteral("postTime"), 1000}}}}});
    ASSERT_EQ(page.size(), 3);
    // userType 1 gives messageType 1 and no icon.
    EXPECT_EQ(page[0].messageType(), 1);
    EXPECT_EQ(page[0].content(), "您好");
    EXPECT_EQ(page[0].iconUrl(), std::nullopt);
    // No "userType": the user's own, with the signed-in user's avatar.
    EXPECT_EQ(page[1].messageType(), 0);
    EXPECT_EQ(page[1].iconUrl(), "http://127.0.0.1/me.png");
    // No "postTime": 1970-01-01 00:00:00 UTC.
    EXPECT_EQ(page[1].time(), QDateTime::fromMSecsSinceEpoch(0));
    // No "message": an empty text. Not sorted: the reply's order.
    EXPECT_EQ(page[2].content(), QString());
    EXPECT_EQ(page[2].time().toMSecsSinceEpoch(), 1000);
    // The first of a page shows its time label.
    EXPECT_TRUE(page[0].showTime());
}

TEST_F(ChatMessageManagerTest, RefusalsGiveAnEmptyPageASendErrorAndNo)
{
    signInAs(77);
    // A nonzero rc on a page read gives one empty page, not an error.
    cloud().forceRc("api/chat/before/get", 1001);
    const auto before = run(chat().rac_readMessageBeforeDateMaxCount(QDateTime::currentDateTime(), 10));
    ASSERT_EQ(before.values().size(), 1);
    EXPECT_TRUE(before.values().first().isEmpty());

    cloud().forceRc("api/chat/after/get", 7);
    const auto after = run(chat().rac_readMessageAfterDate(QDateTime::currentDateTime()));
    ASSERT_EQ(after.values().size(), 1);
    EXPECT_TRUE(after.values().first().isEmpty());

    // A refused send emits no value and ends with an error carrying this domain and code 0.
    cloud().forceRc("api/chat/send", 3);
    const auto send = run(chat().rac_sendMessage(QStringLiteral("你好")));
    EXPECT_TRUE(send.values().isEmpty());
    ASSERT_TRUE(send.error());
    EXPECT_EQ(send.error()->domain, "发送信息失败");
    EXPECT_EQ(send.error()->code, 0);

    // A refused service application emits false instead of failing.
    cloud().forceRc("api/customer-service/application", 2);
    const auto apply = run(chat().rac_applyForServiceWithKettleGuidQuestionTypeRemark(
        QStringLiteral("guid"), chat().questionTypes().first(), QStringLiteral("漏水")));
    EXPECT_EQ(apply.values(), QList<bool>{false});

    // A transport failure is an error, not an empty page.
    cloud().replyWith("api/chat/before/get", devcloud::CloudReply{500, "text/plain", "down", {}});
    // HTTP 500 with a text body ends the read in an error with no page.
    const auto failed = run(chat().rac_readMessageBeforeDateMaxCount(QDateTime::currentDateTime(), 10));
    EXPECT_TRUE(failed.values().isEmpty());
    EXPECT_TRUE(failed.error());
}

TEST_F(ChatMessageManagerTest, RequestsLeaveOutWhatIsMissing)
{
    // The 500 ms of this time must show in every query below.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1709280000500LL);
    // Nobody signed in: no "userId" at all.
    (void)run(chat().rac_readMessageBeforeDateMaxCount(time, 10));
    // With no one signed in, only the requested count and the time are sent.
    EXPECT_EQ(cloud().requestsTo("api/chat/before/get").last().rawQuery, "count=10&time=1709280000500");
    (void)run(chat().rac_sendMessage(QStringLiteral("在吗")));
    EXPECT_EQ(cloud().requestsTo("api/chat/send").last().json(), (QJsonObject{{"message", "在吗"}}));

    signInAs(4242);
    (void)run(chat().rac_readMessageAfterDate(time));
    // This read sends count 100 without being asked for one.
    EXPECT_EQ(cloud().requestsTo("api/chat/after/get").last().rawQuery, "count=100&time=1709280000500&userId=4242");
    (void)run(chat().rac_hasNewMessageAfterDate(time));
    EXPECT_EQ(cloud().requestsTo("api/chat/after/is-exist").last().rawQuery, "time=1709280000500&userId=4242");

    // Without kettle and question type: neither key.
    (void)run(chat().rac_applyForServiceWithKettleGuidQuestionTypeRemark(std::nullopt, std::nullopt, QStringLiteral(" ")));
    EXPECT_EQ(cloud().requestsTo("api/customer-service/application").last().json(),
              (QJsonObject{{"userId", 4242}, {"remarks", " "}}));
    (void)run(chat().rac_applyForServiceWithKettleGuidQuestionTypeRemark(
        QStringLiteral("3433H0001"), chat().questionTypes().at(3), QStringLiteral("烧不开")));
    // questionTypes().at(3) is sent as type 4: the type is the question's aid, which runs 1 to 6
    // in list order.
    EXPECT_EQ(cloud().requestsTo("api/customer-service/application").last().json(),
              (QJsonObject{{"userId", 4242}, {"deviceGuid", "3433H0001"}, {"type", 4}, {"remarks", "烧不开"}}));
}

TEST_F(ChatMessageManagerTest, TheQuestionTypesInTheirOrder)
{
    QStringList names;
    QList<qint64> ids;
    for (const ServiceQuestion &question : chat().questionTypes()) {
        names.append(question.name());
        ids.append(question.aid());
    }
    // The aids follow the list order, which the service request type relies on.
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(names, (QStringList{"壶体质量问题", "按键失效", "联网问题", "温度不准", "软件问题", "其他问题"}));
}

TEST_F(ChatMessageManagerTest, AStaffReplyAppearsAfterTheSentMessage)
{
    signInAs(9);
    const QDateTime start = QDateTime::currentDateTime();
    // The stand-in's time stands still: the staff reply's time comes only
    // when the test says, however slow the machine.
    cloud().chat().holdClock(start.toMSecsSinceEpoch());
    // A successful send emits true.
    const auto sent = run(chat().rac_sendMessage(QStringLiteral("水壶不加热")));
    EXPECT_EQ(sent.values(), QList<bool>{true});

    // The newest page ends with what was sent; the reply is not there yet.
    const auto page = run(chat().rac_readMessageBeforeDateMaxCount(start.addSecs(5), 10));
    ASSERT_EQ(page.values().size(), 1);
    const QList<ChatMessage> messages = page.values().first();
    ASSERT_EQ(messages.size(), 10);
    EXPECT_EQ(messages.last().content(), "水壶不加热");
    EXPECT_EQ(messages.last().messageType(), 0);
    for (qsizetype i = 1; i < messages.size(); ++i)
        EXPECT_LT(messages[i - 1].time(), messages[i].time());
    // With the clock held at start, nothing is newer than start yet.
    EXPECT_EQ(run(chat().rac_hasNewMessageAfterDate(start)).values(), QList<bool>{false});

    // Its time comes: the reply is there, once, after the newest staff message.
    const QList<devcloud::ChatEndpoints::Message> conversation = cloud().chat().conversation("9");
    // The conversation of user "9" already ends with a staff reply timed StaffReplyDelayMs after
    // the sent message.
    ASSERT_EQ(conversation.last().userType, 1);
    const qint64 replyTime = conversation.last().postTime;
    EXPECT_EQ(replyTime, messages.last().time().toMSecsSinceEpoch() + devcloud::ChatEndpoints::StaffReplyDelayMs);
    // A staff message stamped exactly at start; reading after start minus 1 ms must return only
    // it.
    cloud().chat().addStaffMessage("9", QStringLiteral("请检查电源"), start.toMSecsSinceEpoch());
    const auto after = run(chat().rac_readMessageAfterDate(start.addMSecs(-1)));
    ASSERT_EQ(after.values().size(), 1);
    ASSERT_EQ(after.values().first().size(), 1);
    EXPECT_EQ(after.values().first().first().content(), "请检查电源");
    EXPECT_EQ(after.values().first().first().messageType(), 1);
    EXPECT_EQ(run(chat().rac_hasNewMessageAfterDate(start.addMSecs(-1))).values(), QList<bool>{true});
    // Asked after its exact time, it does not come back.
    EXPECT_TRUE(run(chat().rac_readMessageAfterDate(start)).values().first().isEmpty());
}

TEST_F(ChatMessageManagerTest, AServiceRequestIsRecordedAndAnsweredInTheChat)
{
    signInAs(11);
    const auto applied = run(chat().rac_applyForServiceWithKettleGuidQuestionTypeRemark(
        QStringLiteral("3433H0001"), chat().questionTypes().at(2), QStringLiteral("连不上网")));
    EXPECT_EQ(applied.values(), QList<bool>{true});
    // One application is recorded, and its type 3 is the aid of questionTypes().at(2).
    ASSERT_EQ(cloud().chat().applications().size(), 1);
    EXPECT_EQ(cloud().chat().applications().first().type, 3);
    // The test cloud also answers in the chat with a message naming the question type.
    EXPECT_TRUE(cloud().chat().conversation("11").last().message.contains("联网问题"));

    // The stand-in refuses a request without a kettle.
    const auto refused = run(chat().rac_applyForServiceWithKettleGuidQuestionTypeRemark(
        std::nullopt, chat().questionTypes().at(2), QStringLiteral("连不上网")));
    // Without a kettle the application is refused and emits false.
    EXPECT_EQ(refused.values(), QList<bool>{false});
}

} // namespace
