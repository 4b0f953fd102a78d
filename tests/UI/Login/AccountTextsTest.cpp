// Every text of the account screens, read from the window over what each
// screen draws behind it (the login picture, the forms' white tables): the
// labels, the empty fields' placeholders, and each button as it rests and
// while the user holds it down, all at 4.5:1 or more; and the line under
// each field of the forms, its only edge in the white table, and the sex
// choice's marks, chosen or not, at 3:1.
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/AccountScreensCloud.h"
#include "support/EventLoop.h"
#include "support/InstalledScreenServices.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ReadableAccountTexts = AccountScreensCloud;

// Where the text a user reads in widget lies in window.
QRect textOf(const QWidget *window, const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return labelTextIn(window, label);
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        return placeholderTextIn(window, field);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return buttonTextIn(window, button);
    ADD_FAILURE() << "no text in " << widget->metaObject()->className();
    return {};
}

void expectReadable(QWidget *window, const QWidget *widget)
{
    const QRect area = textOf(window, widget);
    ASSERT_FALSE(area.isEmpty());
    const TextColours colours = textColoursIn(screenshot(window), area);
    EXPECT_GE(colours.contrast(), kReadable)
        << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
}

TEST_F(ReadableAccountTexts, EveryTextOfEveryAccountScreen)
{
    const struct
    {
        const char *scene; // null: the login, the stack's first screen
        QStringList texts;
    } screens[] = {
        {nullptr,
         {"lblTitle", "txtAccount", "txtPassword", "btnLogin", "btnRegister", "btnForgetPassword", "lblOtherLogin",
          "btnQQLogin", "btnWeiboLogin"}},
        {"RegisterViewController",
         {"lblUploadFigure", "lblAccount", "txtAccount", "txtNickName", "txtPassword", "txtConfirmPassword",
          "btnRegister"}},
        {"VerifyCodeViewController", {"lblHint", "txtVerifyCode", "btnVerifyCode"}},
        {"RetrievePasswordViewController", {"lblNote", "btnSendVerifyCode"}},
        {"ResetPasswordViewController", {"lblHint", "txtPassword", "txtConfirmPassword", "btnReset"}},
        {"FillUserInfoViewController", {"lblNickName", "txtEmail", "txtPhone", "btnMale", "btnFemale", "txtPassword"}},
    };
    for (const auto &shown : screens) {
        SCOPED_TRACE(shown.scene ? shown.scene : "LoginViewController");
        if (shown.scene)
            showLoginScene<ViewController>(shown.scene);
        else
            showLoginStack();
        ViewController *screen = topScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitUntilInView(screen));
        QWidget *window = screen->window();
        // The screen's title in its bar, over the picture where it has one.
        NavigationBar *bar = rootStack()->navigationBar();
        if (bar->isVisible()) {
            SCOPED_TRACE("bar title");
            processPostedEvents();
            expectReadable(window, bar->titleLabel());
        }
        for (const QString &name : shown.texts) {
            QWidget *widget = findWidget(screen, name);
            ASSERT_NE(widget, nullptr);
            ASSERT_TRUE(scrollIntoView(widget));
            {
                SCOPED_TRACE(name.toStdString());
                processPostedEvents();
                expectReadable(window, widget);
            }
            auto *button = qobject_cast<QAbstractButton *>(widget);
            if (!button)
                continue;
            SCOPED_TRACE(name.toStdString() + ", pressed");
            pressMouse(button);
            ASSERT_TRUE(button->isDown());
            processPostedEvents();
            expectReadable(window, button);
            // Let go away from the button: it does nothing.
            const QPoint away(button->width() / 2, -60);
            moveMouse(button, away);
            releaseMouse(button, away);
            ASSERT_FALSE(button->isDown());
        }
    }
}

TEST_F(ReadableAccountTexts, EveryFormFieldShowsItsLine)
{
    const struct
    {
        const char *scene;
        QStringList fields;
    } screens[] = {
        {"RegisterViewController", {"txtAccount", "txtNickName", "txtPassword", "txtConfirmPassword"}},
        {"FillUserInfoViewController", {"txtEmail", "txtPhone", "txtPassword"}},
    };
    for (const auto &shown : screens) {
        SCOPED_TRACE(shown.scene);
        showLoginScene<ViewController>(shown.scene);
        ViewController *screen = topScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitUntilInView(screen));
        QWidget *window = screen->window();
        for (const QString &name : shown.fields) {
            SCOPED_TRACE(name.toStdString());
            QWidget *field = findWidget(screen, name);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(scrollIntoView(field));
            processPostedEvents();
            const QImage picture = screenshot(window);
            // The field's last row, against the table just above it.
            const QPoint line = field->mapTo(window, QPoint(field->width() / 2, field->height() - 1));
            const QColor mark = picture.pixelColor(line);
            const QColor behind = picture.pixelColor(line - QPoint(0, 3));
            EXPECT_GE(contrastRatio(mark, behind), kDiscernible) << mark.name().toStdString() << " on " << behind.name().toStdString();
        }
    }
}

TEST_F(ReadableAccountTexts, TheSexChoicesMarksShow)
{
    showLoginScene<ViewController>("FillUserInfoViewController");
    ViewController *screen = topScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntilInView(screen));
    QWidget *window = screen->window();
    auto *male = qobject_cast<QPushButton *>(findWidget(screen, "btnMale"));
    auto *female = qobject_cast<QPushButton *>(findWidget(screen, "btnFemale"));
    ASSERT_TRUE(male && female);
    ASSERT_TRUE(scrollIntoView(male));
    // One of them chosen: both marks show.
    click(female);
    ASSERT_TRUE(waitUntil([&] { return female->isChecked() && !male->isChecked(); }));
    processPostedEvents();
    const QImage picture = screenshot(window);
    for (const QPushButton *button : {male, female}) {
        SCOPED_TRACE(button->isChecked() ? "chosen" : "not chosen");
        // The mark lies left of the title, within the icon's width and the padding.
        const QRect mark(button->mapTo(window, QPoint(0, 0)), QSize(button->iconSize().width() + 10, button->height()));
        const TextColours colours = textColoursIn(picture, mark);
        EXPECT_GE(colours.contrast(), kDiscernible)
            << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
    }
}

} // namespace
