// The screens of the side menu and the bar, each walked to what it is for:
// the chat (a message sent, the staff's reply), a service request, the store
// and a coupon, the tips, about, and the profile's log-out.
#include "Journey/JourneyTest.h"

#include "Platform/BuildVersion.h"
#include "Service/ChatMessage.h"
#include "Service/UserManager.h"
#include "UI/Assistant/AboutViewController.h"
#include "UI/Assistant/ChatCellFrame.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Assistant/FeedbackViewController.h"
#include "UI/Common/MallCell.h"
#include "UI/Assistant/MallViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/PickerView.h"
#include "UI/Kit/ViewTag.h"
#include "UI/Main/TipsCell.h"
#include "UI/Main/TipsViewController.h"
#include "devcloud/ChatEndpoints.h"
#include "devcloud/DevCloud.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Every test here starts on the main screen, signed in with the demo account and with its current
// kettle connected, as startSignedIn leaves it.
class Assistant : public JourneyTest
{
protected:
    void SetUp() override
    {
        // The base SetUp goes first because it starts the application and waits for the launch
        // screen, which startSignedIn then moves on from.
        ASSERT_NO_FATAL_FAILURE(JourneyTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(startSignedIn());
    }

    // Taps a row of the service request and takes the wheel's next entry.
    void chooseOnWheel(QWidget *row)
    {
        click(row);
        // The picker is looked up again on each poll, because it only exists once the tap on the
        // row has opened it.
        TextPickerViewController *picker = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            picker = window()->findChild<TextPickerViewController *>();
            return picker && picker->isVisible() && settled();
        }));
        // The wheel is turned only after it has settled in place, so the turn lands on a wheel at
        // rest and moves it by one entry.
        turnWheel(picker->findChild<PickerView *>(), -1);
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        // The guard turns null if the OK button deletes the picker, so the wait below never reads
        // a freed widget and accepts a picker that is either gone or just hidden.
        const QPointer<TextPickerViewController> closing(picker);
        click(picker->btnOK());
        // Waiting for the picker to close keeps the next row's tap from landing on the old picker.
        ASSERT_TRUE(waitUntil([&] { return (!closing || !closing->isVisible()) && settled(); }));
    }
};

TEST_F(Assistant, ChatMessageGetsTheStaffsReplyAndAServiceRequestIsSent)
{
    ASSERT_NO_FATAL_FAILURE(openSideMenuEntry(3, QStringLiteral("FeedbackViewController")));
    auto *chat = qobject_cast<FeedbackViewController *>(screenOnTop());
    EXPECT_EQ(barTitle(), "意见反馈");
    // The earlier conversation must be loaded first, so that the sent message is the last cell and
    // is not pushed aside by history arriving later.
    ASSERT_TRUE(waitUntil([&] { return !chat->cellFrames().isEmpty(); })) << "the conversation so far";

    const QString message = QStringLiteral("水壶不加热了");
    typeInto(chat->keyBoardView()->textField(), message);
    click(chat->keyBoardView()->btnSend());
    // The wait asks for exactly one send request, so a doubled send fails here.
    ASSERT_TRUE(waitUntil([&] { return cloud().requestsTo(QStringLiteral("api/chat/send")).size() == 1; }));
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("api/chat/send")).first().json().value("message").toString(), message);
    EXPECT_TRUE(waitUntil([&] { return chat->cellFrames().last().chatMessage().content() == message; }));
    EXPECT_TRUE(chat->keyBoardView()->textField()->text().isEmpty()) << "the field is cleared";
    // The staff answer a few seconds later; the chat reads it by itself.
    EXPECT_TRUE(waitUntil([&] { return chat->cellFrames().last().chatMessage().messageType() == ChatMessage::FromStaff; },
                          int(devcloud::ChatEndpoints::StaffReplyDelayMs) + 15000))
        << "no reply from the staff";

    // The service request: kettle, question, description, submitted.
    QAbstractButton *afterSale = chat->navigationItem()->rightBarButtonItem();
    // This must be a fatal check, because clicking a null button would crash the test.
    ASSERT_NE(afterSale, nullptr);
    EXPECT_EQ(afterSale->text(), "申请售后");
    click(afterSale);
    ASSERT_TRUE(waitForScreen(QStringLiteral("AfterSaleViewController")));
    EXPECT_EQ(barTitle(), "申请售后");
    // The rows are found by their object names; the checks below stop the test if either one is
    // missing.
    QWidget *kettleRow = shown<QWidget>(QStringLiteral("row1"));
    QWidget *questionRow = shown<QWidget>(QStringLiteral("row2"));
    ASSERT_NE(kettleRow, nullptr);
    ASSERT_NE(questionRow, nullptr);
    // The kettle is chosen before the question, and each choice waits for its picker to close
    // before the next row is tapped.
    ASSERT_NO_FATAL_FAILURE(chooseOnWheel(kettleRow));
    ASSERT_NO_FATAL_FAILURE(chooseOnWheel(questionRow));
    EXPECT_FALSE(shown<QLabel>(QStringLiteral("lblKettle"))->text().isEmpty());
    EXPECT_FALSE(shown<QLabel>(QStringLiteral("lblQuestionType"))->text().isEmpty());
    auto *note = shown<QPlainTextEdit>(QStringLiteral("txtNote"));
    // The click gives the note the focus, since typeText types into whatever widget holds it.
    click(note);
    typeText(QStringLiteral("烧到一半就停"));
    click(shown<QPushButton>(QStringLiteral("btnSubmit")));
    // takeAlert answers the alert and returns its message, so the text is checked after the alert
    // has already closed.
    EXPECT_EQ(takeAlert(), "您的问题已提交,我们将尽快为您服务");
    ASSERT_TRUE(waitForScreen(QStringLiteral("FeedbackViewController")));
    const auto applications = cloud().chat().applications();
    ASSERT_EQ(applications.size(), 1);
    EXPECT_EQ(applications.first().remarks, "烧到一半就停");
}

// The store is row 2 of the side menu, about is row 4 and the profile is row 0; each part returns
// to the main screen before the next one starts.
TEST_F(Assistant, StoreCouponTipsAboutAndLogOut)
{
    // The store: a goods' coupon with its code.
    ASSERT_NO_FATAL_FAILURE(openSideMenuEntry(2, QStringLiteral("MallViewController")));
    auto *store = qobject_cast<MallViewController *>(screenOnTop());
    ASSERT_TRUE(waitUntil([&] { return !store->cells().isEmpty(); }));
    // This takes the first cell whose view with tag 60 is not hidden; the check below fails the
    // test when no goods has one.
    const auto withCoupon = std::find_if(store->cells().cbegin(), store->cells().cend(),
                                         [](MallCell *cell) { return !ViewTag::viewWithTag(cell, 60)->isHidden(); });
    ASSERT_NE(withCoupon, store->cells().cend());
    // The text of the view with tag 20 is kept so it can be compared with the name on the coupon
    // screen.
    const QString goods = static_cast<QLabel *>(ViewTag::viewWithTag(*withCoupon, 20))->text();
    // The view is scrolled into sight before the click, so the click lands inside the store's
    // visible area.
    ASSERT_NO_FATAL_FAILURE(scrollIntoView(ViewTag::viewWithTag(*withCoupon, 60)));
    click(ViewTag::viewWithTag(*withCoupon, 60));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CouponsViewController")));
    auto *coupon = qobject_cast<CouponsViewController *>(screenOnTop());
    EXPECT_EQ(barTitle(), "优惠券");
    EXPECT_EQ(coupon->lblName()->text(), goods);
    // The coupon's code image arrives after the screen shows, so the test waits for it rather than
    // checking it at once.
    EXPECT_TRUE(waitUntil([&] { return !coupon->qrImage().isNull(); })) << "the coupon's code";
    // Two steps back are needed: from the coupon to the store, then from the store to the main
    // screen.
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MallViewController")));
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MainViewController")));

    // The tips from the bar: the cards of the service.
    click(mainScreen()->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(waitForScreen(QStringLiteral("TipsViewController")));
    auto *tips = qobject_cast<TipsViewController *>(screenOnTop());
    EXPECT_EQ(barTitle(), "小贴士");
    ASSERT_TRUE(waitUntil([&] { return !tips->cells().isEmpty(); }));
    EXPECT_FALSE(cloud().requestsTo(QStringLiteral("api/tip/before/get")).isEmpty());
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MainViewController")));

    // About: the version, and the hotline asks before copying.
    ASSERT_NO_FATAL_FAILURE(openSideMenuEntry(4, QStringLiteral("AboutViewController")));
    auto *about = qobject_cast<AboutViewController *>(screenOnTop());
    EXPECT_EQ(about->lblVersion()->text(), "V" + BuildVersion::projectVersion());
    clickRow(about->tableView(), AboutViewController::HotlineRow);
    // The alert is answered with 取消, so the test only reads the message and takes no further
    // action.
    EXPECT_TRUE(takeAlert(QStringLiteral("取消")).contains(QStringLiteral("400-820-3433")));
    ASSERT_NO_FATAL_FAILURE(goBack(QStringLiteral("MainViewController")));

    // The profile: the user's account; log out leads to the login screen
    // with the account filled in.
    ASSERT_NO_FATAL_FAILURE(openSideMenuEntry(0, QStringLiteral("UserInfoViewController")));
    EXPECT_EQ(barTitle(), "个人资料");
    EXPECT_EQ(shown<QLabel>(QStringLiteral("lblPhone"))->text(), QString::fromLatin1(demoMobile));
    // This is found with findChild and then scrolled to, because the button can lie below the
    // visible part of the profile.
    auto *logout = screenOnTop()->findChild<QPushButton *>(QStringLiteral("btnLogout"));
    ASSERT_NO_FATAL_FAILURE(scrollIntoView(logout));
    click(logout);
    ASSERT_TRUE(waitForScreen(QStringLiteral("LoginViewController")));
    // After logging out, no user is current in the services.
    EXPECT_EQ(services().users().currentUser(), nullptr);
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("txtAccount"))->text(), QString::fromLatin1(demoMobile));
    EXPECT_TRUE(shown<QLineEdit>(QStringLiteral("txtPassword"))->text().isEmpty());
}

} // namespace
