/*
 * Checks how a Kettle derives its identity, shown name, state line and progress line from the
 * values set on it. Identity cases set a guid and compare the model, number and request, reply and
 * broadcast topics built from it; the app id from the link ends the reply topic. Name cases check
 * the fallback to the model's default name and that sigName reports only changes to the shown
 * name. Progress cases pass a FixedCalendar, so completion times computed from the current time
 * are predictable.
 */
#include "Service/Kettle.h"

#include "Service/KettleLink.h"
#include "Platform/ScopedDisposable.h"
#include "support/FixedCalendar.h"

#include <gtest/gtest.h>

namespace {

// The identity and topics come from the guid and the registry's app id
// alone: nothing is opened or connected.
TEST(KettleTest, IdentityFromTheGuid)
{
    // The link always answers with app id "app-7", and its sender reports NotWritten for every
    // packet, so nothing is sent anywhere; the app id is what ends each expected reply topic.
    const auto link = std::make_shared<KettleLink>([] { return std::optional<QString>(QStringLiteral("app-7")); },
                                                   [](Packet &, Channel::ReplyCallback) {
                                                       return Channel::SendResult::NotWritten;
                                                   });
    // In the first row "drev" is skipped, "3448H" picks the model, the remaining "201400000000" is
    // the number, and that model's abbreviation D4 appears in all three topics.
    const struct
    {
        QString guid;
        const char *type;
        QString number;
        QString request;
        QString reply;
        QString broadcast;
    } cases[] = {
        {QStringLiteral("drev3448H201400000000"), "3448H", QStringLiteral("201400000000"),
         QStringLiteral("/q/D4/201400000000"), QStringLiteral("/p/D4/201400000000/A1/app-7"),
         QStringLiteral("/b/D4/201400000000")},
        // The first four characters are not read.
        {QStringLiteral("abcd3461H5"), "3461H", QStringLiteral("5"), QStringLiteral("/q/D2/5"),
         QStringLiteral("/p/D2/5/A1/app-7"), QStringLiteral("/b/D2/5")},
        // An unknown model: no type and no topics.
        {QStringLiteral("drev9999X123"), nullptr, QStringLiteral("123"), QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.guid.toStdString());
        Kettle kettle;
        kettle.setLink(link);
        // A type set before the guid is replaced when the guid is set, so the unknown model ends
        // with no type instead of keeping 3402H.
        kettle.setType(KettleType::kettleTypeByName(QStringLiteral("3402H")));
        kettle.setGuid(c.guid);
        EXPECT_EQ(kettle.guid(), c.guid);
        EXPECT_EQ(kettle.type() ? kettle.type()->name() : QString(), c.type ? QString::fromLatin1(c.type) : QString())
            << "the guid decides the type";
        EXPECT_EQ(kettle.number(), c.number);
        EXPECT_EQ(kettle.reqTopic(), c.request);
        EXPECT_EQ(kettle.broadTopic(), c.broadcast);
        EXPECT_EQ(kettle.respTopic(), c.reply);
    }
}

TEST(KettleTest, MadeWithAGuidItHasTheIdentityThatSettingTheGuidGives)
{
    for (const QString &guid : {QStringLiteral("drev3448H201400000000"), QStringLiteral("drev9999X123")}) {
        SCOPED_TRACE(guid.toStdString());
        // Constructing from a guid and calling setGuid on a default Kettle must give the same
        // derived fields, for both a known and an unknown model.
        const Kettle made(guid);
        Kettle set;
        set.setGuid(guid);
        EXPECT_EQ(made.guid(), guid);
        EXPECT_EQ(made.type(), set.type());
        EXPECT_EQ(made.number(), set.number());
        EXPECT_EQ(made.reqTopic(), set.reqTopic());
        EXPECT_EQ(made.respTopic(), set.respTopic());
        EXPECT_EQ(made.broadTopic(), set.broadTopic());
    }
    // No link is set here, yet the request topic is built, so it comes from the guid alone.
    EXPECT_EQ(Kettle(QStringLiteral("drev3448H201400000000")).reqTopic(), "/q/D4/201400000000");
}

TEST(KettleTest, NameFallsBackToTheModelsDefault)
{
    // A non-empty stored name shows as it is; an empty or absent one falls back to the model's
    // default, and 3402H has no default, so it shows nothing.
    const struct
    {
        const char *guid;
        std::optional<QString> stored;
        std::optional<QString> shown;
    } cases[] = {
        {"drev3433H1", QStringLiteral("厨房"), QStringLiteral("厨房")},
        {"drev3433H1", QStringLiteral(""), QStringLiteral("Tirro养生壶")},
        {"drev3433H1", std::nullopt, QStringLiteral("Tirro养生壶")},
        {"drev3402H1", std::nullopt, std::nullopt},
        {"drev3402H1", QStringLiteral(""), std::nullopt},
    };
    for (const auto &c : cases) {
        Kettle kettle;
        kettle.setGuid(QString::fromLatin1(c.guid));
        kettle.setName(c.stored);
        EXPECT_EQ(kettle.name(), c.shown);
    }
}

// The title of the home screen follows sigName: it tells each change of the
// shown name, and nothing when the shown name stays.
TEST(KettleTest, NameChangesAreAnnounced)
{
    Kettle kettle;
    kettle.setGuid(QStringLiteral("drev3433H1"));
    QList<std::optional<QString>> told;
    // The subscription is held in `following` for the rest of the test, so every announcement
    // lands in `told`.
    const ScopedDisposable following(
        kettle.sigName().signal().subscribe([&told](const std::optional<QString> &name) { told.append(name); }));
    kettle.setName(QStringLiteral("厨房"));
    // Setting the same name again must not announce a second time.
    kettle.setName(QStringLiteral("厨房"));
    // An empty name shows the model's default.
    kettle.setName(QStringLiteral(""));
    // After the empty name the default is already shown, so clearing the name changes nothing
    // visible; five calls therefore give three announcements.
    kettle.setName(std::nullopt);
    kettle.setName(QStringLiteral("书房"));
    EXPECT_EQ(told, (QList<std::optional<QString>>{QStringLiteral("厨房"), QStringLiteral("Tirro养生壶"),
                                                   QStringLiteral("书房")}));
}

TEST(KettleTest, StateLine)
{
    // The rows show the order of precedence: not connected beats any alarm, alarm 12 beats the
    // running state, alarms 10 and 0 give way to the state, state 0 gives an empty line, and state
    // 42, which has no name, shows as "42...".
    const struct
    {
        bool connected;
        int alarm;
        int state;
        QString text;
    } cases[] = {
        {false, 12, 11, QStringLiteral("未连接")},
        {true, 12, 11, QStringLiteral("干烧预警")},
        {true, 10, 11, QStringLiteral("加热中...")},
        {true, 0, 14, QStringLiteral("保温中...")},
        {true, 0, 0, QStringLiteral("")},
        {true, 0, 42, QStringLiteral("42...")},
        {true, 99, 10, QStringLiteral("无报警")},
    };
    for (const auto &c : cases) {
        Kettle kettle;
        kettle.setIsConnected(c.connected);
        kettle.setAlarmState(c.alarm);
        kettle.setRunningState(c.state);
        EXPECT_EQ(kettle.runningStateDescription(), c.text);
    }
    // An id with no name gives nullopt rather than any text.
    EXPECT_EQ(Kettle::runningStateNameById(19), QStringLiteral("等待加料中"));
    EXPECT_EQ(Kettle::runningStateNameById(20), std::nullopt);
    EXPECT_EQ(Kettle::runningStateNameById(9), std::nullopt);
}

TEST(KettleTest, ProgressLine)
{
    // Both clocks use the same zone on the same day, one at 21:00 and one at 06:00, so the clock
    // times in the expected texts are fixed.
    const QTimeZone zone("Asia/Shanghai");
    const FixedCalendar evening(QDateTime(QDate(2026, 3, 10), QTime(21, 0), zone), zone);
    const FixedCalendar morning(QDateTime(QDate(2026, 3, 10), QTime(6, 0), zone), zone);

    Kettle kettle;
    // Appointment pending: a time already past today means tomorrow.
    kettle.setRelaOrderTime(30);
    kettle.setRunningState(15);
    kettle.setAbsOrderTime(QStringLiteral("07:30"));
    // 07:30 has already passed at 21:00, so the evening text says tomorrow; at 06:00 it is still
    // ahead, so the text has no prefix.
    EXPECT_EQ(kettle.runningDescription(evening), QStringLiteral("预约中，将在明日07:30左右完成"));
    EXPECT_EQ(kettle.runningDescription(morning), QStringLiteral("预约中，将在07:30左右完成"));

    // Working: remaining = total - past, or the need time while past is 0.
    kettle.setRelaOrderTime(0);
    kettle.setRunningState(11);
    kettle.setRunningTotalTime(300);
    kettle.setRunningPastTime(120);
    kettle.setRunningNeedTime(9999);
    // Past time is not 0, so the need time of 9999 is ignored: 300 − 120 = 180 s remain, and 06:00
    // + 3 min gives 06:03.
    EXPECT_EQ(kettle.runningDescription(morning), QStringLiteral("工作中,预计将在06:03左右完成"));
    kettle.setRunningPastTime(0);
    kettle.setRunningNeedTime(4 * 3600);
    // With past time 0 the need time of 4 h is used: 21:00 + 4 h gives 01:00, which falls on the
    // next day.
    EXPECT_EQ(kettle.runningDescription(evening), QStringLiteral("工作中,预计将在明日01:00左右完成"));
    kettle.setIsRunningFinish(true);
    // Once the run is marked finished, the line switches to the keep-warm text.
    EXPECT_EQ(kettle.runningDescription(morning), QStringLiteral("已完成,将为您持续保温到10:00"));
}

} // namespace
