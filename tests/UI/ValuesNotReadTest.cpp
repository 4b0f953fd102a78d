// Screens shown before their values have come: a value not read yet (or
// never reported) shows UIDefaultStyle::kNoValue, never a blank that looks
// like an empty value, and the value replaces it once read.
#include "Service/KettleManager.h"
#include "Service/KettleType.h"
#include "Service/UserManager.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Kit/StatusRoundView.h"
#include "UI/Login/UserInfoViewController.h"
#include "UI/Main/HasKettlesViewController.h"
#include "devcloud/SimulatedKettle.h"
#include "support/EventLoop.h"
#include "support/KettleScreenTest.h"
#include "support/StandInApplication.h"
#include "support/WidgetHelpers.h"

#include <QLabel>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString ownedGuid = QStringLiteral("drev3461H100000000001"); // user 1000's "厨房水壶"

class ValuesNotRead : public KettleScreenTest
{
protected:
    // Row of the kettle edit screen's first section.
    enum EditRow { ModeRow = 2, KeepWarmRow = 3, FirmwareRow = 5 };

    struct Field
    {
        const char *screen;
        const char *field;
        // Shows the screen; answers what the field shows.
        std::function<QString()> open;
    };

    QString editRow(const KettlePtr &kettle, int row)
    {
        auto *edit = scene<KettleEditViewController>("KettleEditViewController");
        edit->setKettle(kettle);
        showInStack(edit);
        return edit->valueLabel(row)->text();
    }

    QString homeDial(const KettlePtr &kettle)
    {
        auto *home = scene<HasKettlesViewController>("HasKettlesViewController", "Main");
        showInStack(home);
        home->setKettle(kettle);
        processPostedEvents();
        EXPECT_TRUE(findWidget<IdleStatusView>(home, QStringLiteral("idleStatusView"))->isVisible()) << "not working";
        return StatusRoundView::dialFor(findWidget<IdleStatusView>(home, QStringLiteral("idleStatusView"))->roundView()->temperature()).number;
    }

    QString profileLabel(const char *name)
    {
        auto *profile = scene<UserInfoViewController>("UserInfoViewController", "Login");
        showInStack(profile);
        return findWidget<QLabel>(profile, QString::fromLatin1(name))->text();
    }

    StandInApplication application;
};

TEST_F(ValuesNotRead, ShowThePlaceholderUntilRead)
{
    // The mobile account has no e-mail address.
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    loadKettles();
    const KettlePtr kettle = services().kettles().kettleByGuid(ownedGuid);
    ASSERT_NE(kettle, nullptr);
    // No device channel is open: nothing the kettle tells arrives.
    const Field fields[] = {
        {"kettle edit", "偏好模式", [&] { return editRow(kettle, ModeRow); }},
        {"kettle edit", "面板保温温度", [&] { return editRow(kettle, KeepWarmRow); }},
        {"kettle edit", "固件版本", [&] { return editRow(kettle, FirmwareRow); }},
        {"home panel", "水温", [&] { return homeDial(kettle); }},
        {"profile", "邮箱", [&] { return profileLabel("lblEmail"); }},
    };
    for (const Field &field : fields) {
        SCOPED_TRACE(testing::Message() << field.screen << " " << field.field);
        EXPECT_EQ(field.open(), UIDefaultStyle::kNoValue);
    }
}

// The kettle answers late: its values replace the placeholders as they come.
TEST_F(ValuesNotRead, TheKettlesAnswerReplacesThePlaceholders)
{
    devcloud::SimulatedKettle simulated{ownedGuid, KettleType::kettleTypeByName(QStringLiteral("3461H"))->abbrName(), 1000};
    ASSERT_TRUE(simulated.start({broker().host(), broker().port(), broker().userName(), broker().password()}));
    ASSERT_TRUE(waitUntil([&] { return simulated.isReady(); }));
    // The device information's read is answered late.
    simulated.setReplyDelay(1, 1000);
    ASSERT_NO_FATAL_FAILURE(signIn(demoMobile));
    ASSERT_NO_FATAL_FAILURE(openRegistry());
    loadKettles();
    const KettlePtr kettle = services().kettles().kettleByGuid(ownedGuid);
    ASSERT_NE(kettle, nullptr);
    auto *edit = scene<KettleEditViewController>("KettleEditViewController");
    edit->setKettle(kettle);
    showInStack(edit);
    EXPECT_EQ(edit->valueLabel(KeepWarmRow)->text(), UIDefaultStyle::kNoValue);
    EXPECT_EQ(edit->valueLabel(FirmwareRow)->text(), UIDefaultStyle::kNoValue);
    ASSERT_TRUE(waitUntil([&] { return simulated.requestCount(1) >= 1 && kettle->keepWarmTemp().isValid(); }));
    EXPECT_TRUE(waitUntil([&] {
        return edit->valueLabel(KeepWarmRow)->text() == QStringLiteral("%1°C").arg(simulated.keepWarmTemp());
    })) << edit->valueLabel(KeepWarmRow)->text().toStdString();
    EXPECT_EQ(edit->valueLabel(FirmwareRow)->text(), kettle->firmVersion());
    EXPECT_FALSE(kettle->firmVersion().isEmpty());
}

} // namespace
