#pragma once

#include "support/MainShellCloud.h"
#include "support/WidgetHelpers.h"

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>

#include <ostream>

// What a failed check shows of the texts and colours it compared.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QColor &colour, std::ostream *out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

class ModeCollectionView;
class NavigationController;
class UIAlertView;

// A journey: the whole application started as main starts it (the start-up
// object with the appearance, the services on a private folder, the window
// at 320 x 568 with the launch screen) against the REST stand-in and a
// simulated kettle for each of its kettles on a real broker, walked with
// clicks and keys through the window only. The steps read as the user's:
// wait for a screen, look at what it shows, click, type. The launch screen's
// 2 seconds pass on a hand-moved clock; everything else runs in real time.
class JourneyTest : public MainShellCloud
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // --- before the journey starts ---
    // This version has been started before: the launch screen is followed by
    // the login screen, not the guide.
    void launchedBefore();
    // The launch screen's time runs out.
    void passLaunchTime();

    // --- what the user sees ---
    AppWindow *window() const { return delegate->window(); }
    // The navigation stack the window shows (the side menu's content, or the
    // root itself).
    NavigationController *shownStack() const;
    // The screen on top of that stack (or the root when it is no stack).
    ViewController *screenOnTop() const;
    QString screenOnTopName() const;
    // Nothing slides, fades or moves (finite animations only).
    bool settled() const;
    // Waits until the named screen is on top and has come to rest.
    [[nodiscard]] bool waitForScreen(const QString &name);
    // The title the bar shows, or the main screen's own title view.
    QString barTitle() const;
    // The visible widget of that name and class on the screen on top (or, with
    // in given, below in); fails the test when there is none.
    template<class T = QWidget>
    T *shown(const QString &name, const QWidget *in = nullptr) const
    {
        const QWidget *root = in ? in : static_cast<const QWidget *>(screenOnTop());
        for (T *widget : root ? root->findChildren<T *>(name) : QList<T *>()) {
            if (widget->isVisible())
                return widget;
        }
        ADD_FAILURE() << "no visible " << T::staticMetaObject.className() << " named " << name.toStdString();
        return nullptr;
    }
    // The enabled state of each visible button named in names, on top.
    bool isEnabled(const QString &name) const;
    // The visible labels' texts of the screen on top, in no order.
    QStringList texts() const;

    // --- the user's acts ---
    // Replaces the field's text by clicking it, selecting all and typing.
    void retype(QLineEdit *field, const QString &text);
    // Clicks the bar's back button and waits for the screen below.
    void goBack(const QString &revealed);
    // Turns the mouse wheel over the scroll area around target until target
    // is wholly in sight.
    void scrollIntoView(QWidget *target);
    // Clicks the home grid's item where its cell is drawn (the grid takes
    // the clicks of its cells).
    void clickGridItem(ModeCollectionView *grid, int item);
    // The shown alert's message; the alert is answered with answer.
    QString takeAlert(const QString &answer = QStringLiteral("确定"));
    // The shown alert's message; the alert is answered with its button that
    // is not "取消" (a question's yes, whatever its words).
    QString confirmAlert();
    // Clicks the button of that title on the action sheet that slid up.
    void chooseInSheet(const QString &title);
    // Opens the side menu with the bar's menu button.
    void openSideMenu();
    // Opens the side menu and its entry of that row, and waits for the
    // entry's screen.
    void openSideMenuEntry(int row, const QString &screen);
    // Switches the main screen to the kettle of guid with the title's
    // drop-down list of the kettles.
    void switchKettle(const QString &guid);
    // Guide or login: signs in with the account through the login screen and
    // waits for the main screen with its current kettle connected (when
    // the account has kettles).
    void signInOnLoginScreen(const QString &account, const QString &password);
    // Launched before, the launch time passed, signed in as the demo user:
    // the main screen with its live kettle, as a returning user meets it.
    void startSignedIn();
    // The fields of the last command cmd the kettle received (empty if none):
    // the kettle also hears the application's reads meanwhile.
    static QVariantList lastCommand(const devcloud::SimulatedKettle *kettle, int cmd);
};
