// Delegates held by their interface: a view takes only a QObject that
// implements its delegate interface (anything else does not compile) and
// never calls one that has gone.
#include "UI/Assistant/ChatCell.h"
#include "UI/Assistant/ChatCellDelegate.h"
#include "UI/Assistant/ChatContentView.h"
#include "UI/Assistant/ChatContentViewDelegate.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/ChatKeyBoardViewDelegate.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Common/ImagePickerSheetDelegate.h"
#include "UI/Foundation/UIAlertViewDelegate.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/WeakDelegate.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/SwipeableCellDelegate.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIGridTabBarDelegate.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Kit/UIScrollTabBarDelegate.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Main/AdvertiseViewDelegate.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Main/IdleStatusViewDelegate.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/WorkStatusViewDelegate.h"

#include <gtest/gtest.h>

#include <concepts>
#include <memory>
#include <optional>

namespace {

// Never made: the checks below only ask what compiles.
class IdleListener : public QObject, public IdleStatusViewDelegate
{
};
class WorkListener : public QObject, public WorkStatusViewDelegate
{
};
class BannerListener : public QObject, public AdvertiseViewDelegate
{
};
class SwipeListener : public QObject, public SwipeableCellDelegate
{
};
class GridListener : public QObject, public UIGridTabBarDelegate
{
};
class ScrollListener : public QObject, public UIScrollTabBarDelegate
{
};
class PictureListener : public QObject, public ImagePickerSheetDelegate
{
};
class AlertListener : public QObject, public UIAlertViewDelegate
{
};
class ChatRowListener : public QObject, public ChatCellDelegate
{
};
class BubbleListener : public QObject, public ChatContentViewDelegate
{
};
class InputBarListener : public QObject, public ChatKeyBoardViewDelegate
{
};
// The right interface, but nothing can tell when it goes.
class IdleListenerWithoutObject : public IdleStatusViewDelegate
{
};
class InputBarListenerWithoutObject : public ChatKeyBoardViewDelegate
{
};

// A requires-expression only asks whether the call would compile, so a false answer means
// setDelegate rejects that pointer type when the program is built, not when it runs.
template<class View, class Delegate>
concept TakesDelegate = requires(View &view, Delegate *delegate) { view.setDelegate(delegate); };
// The two tab bars take their delegate through setTabBarDelegate rather than setDelegate, so they
// need a concept of their own.
template<class View, class Delegate>
concept TakesTabBarDelegate = requires(View &view, Delegate *delegate) { view.setTabBarDelegate(delegate); };
// Holds only when all three static show calls accept the pointer, so a negated check passes as
// soon as any one of them refuses it.
template<class Delegate>
concept AlertTakesDelegate = requires(Delegate *delegate) {
    UIAlertViewEx::showDelegate(QString(), delegate);
    UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTag(std::nullopt, QString(), delegate, 1, 0);
    UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTagUserInfo(std::nullopt, QString(), delegate, 1, 0,
                                                                           QVariantMap());
};

// Each view: its own delegate compiles; a plain QObject, another view's
// delegate and a delegate that is no QObject do not.
static_assert(TakesDelegate<IdleStatusView, IdleListener>);
// A bare QObject can be watched but implements no delegate interface, so it must be refused.
static_assert(!TakesDelegate<IdleStatusView, QObject>);
// WorkListener is a QObject with a delegate interface, just the wrong one: the parameter takes the
// view's own interface, not any delegate.
static_assert(!TakesDelegate<IdleStatusView, WorkListener>);
// The right interface without a QObject base is refused too, since nothing could report when such
// an object is destroyed.
static_assert(!TakesDelegate<IdleStatusView, IdleListenerWithoutObject>);

static_assert(TakesDelegate<WorkStatusView, WorkListener>);
static_assert(!TakesDelegate<WorkStatusView, QObject>);
static_assert(!TakesDelegate<WorkStatusView, IdleListener>);

static_assert(TakesDelegate<AdvertiseView, BannerListener>);
static_assert(!TakesDelegate<AdvertiseView, QObject>);
static_assert(!TakesDelegate<AdvertiseView, WorkListener>);

static_assert(TakesDelegate<SwipeableCell, SwipeListener>);
static_assert(!TakesDelegate<SwipeableCell, QObject>);
static_assert(!TakesDelegate<SwipeableCell, GridListener>);

// Each view is checked against the same three kinds of wrong type as above: a plain QObject, the
// other bar's listener, and the view's own.
static_assert(TakesTabBarDelegate<UIGridTabBar, GridListener>);
static_assert(!TakesTabBarDelegate<UIGridTabBar, QObject>);
static_assert(!TakesTabBarDelegate<UIGridTabBar, ScrollListener>);

static_assert(TakesTabBarDelegate<UIScrollTabBar, ScrollListener>);
static_assert(!TakesTabBarDelegate<UIScrollTabBar, QObject>);
static_assert(!TakesTabBarDelegate<UIScrollTabBar, GridListener>);

static_assert(TakesDelegate<ChatCell, ChatRowListener>);
static_assert(!TakesDelegate<ChatCell, QObject>);
static_assert(!TakesDelegate<ChatCell, BubbleListener>);

static_assert(TakesDelegate<ChatContentView, BubbleListener>);
static_assert(!TakesDelegate<ChatContentView, QObject>);
static_assert(!TakesDelegate<ChatContentView, ChatRowListener>);

static_assert(TakesDelegate<ChatKeyBoardView, InputBarListener>);
static_assert(!TakesDelegate<ChatKeyBoardView, QObject>);
static_assert(!TakesDelegate<ChatKeyBoardView, InputBarListenerWithoutObject>);

// The picker sheet takes its delegate in its constructor, so the check uses
// std::constructible_from with the title and camera source types held fixed; only the delegate
// type changes between the three lines.
static_assert(std::constructible_from<ImagePickerSheet, std::optional<QString>, PictureListener *, CameraSource>);
static_assert(!std::constructible_from<ImagePickerSheet, std::optional<QString>, QObject *, CameraSource>);
static_assert(!std::constructible_from<ImagePickerSheet, std::optional<QString>, IdleListener *, CameraSource>);

static_assert(AlertTakesDelegate<AlertListener>);
static_assert(!AlertTakesDelegate<QObject>);
static_assert(!AlertTakesDelegate<IdleListener>);

// A real delegate that the test creates; it counts startBoil so the test can see that a call
// through the holder reached this object.
class Boiler : public QObject, public IdleStatusViewDelegate
{
public:
    void startBoil() override { ++boils; }
    void startKeepWarm() override {}
    void startDechl() override {}
    int boils = 0;
};

TEST(WeakDelegate, AnsweredWhileTheObjectBehindItExists)
{
    // A holder that was never set answers nullptr.
    WeakDelegate<IdleStatusViewDelegate> held;
    EXPECT_EQ(held.get(), nullptr);
    auto boiler = std::make_unique<Boiler>();
    held.set(boiler.get());
    ASSERT_EQ(held.get(), boiler.get());
    // Calling through get(), not through boiler, shows the holder hands back a usable interface
    // pointer: boils goes from 0 to 1.
    held.get()->startBoil();
    EXPECT_EQ(boiler->boils, 1);
    // Destroying the object without telling the holder must still empty it; this is what lets a
    // view skip calling a delegate that has gone.
    boiler.reset();
    EXPECT_EQ(held.get(), nullptr);

    // kept lives to the end of the test, so only clear() can empty the holder here: dropping the
    // delegate on purpose while it still exists.
    Boiler kept;
    held.set(&kept);
    held.clear();
    EXPECT_EQ(held.get(), nullptr);
}

} // namespace
