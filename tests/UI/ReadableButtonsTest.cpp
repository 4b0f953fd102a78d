// Every button look, in every state a user meets it in, is read from its
// rendered picture: its title against what is drawn behind it reaches the
// WCAG AA contrast of 4.5:1, and a disabled button looks plainly unlike a
// live one; the chat's send button held down looks plainly held.
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Kit/SwipeableCell.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

enum class State { Normal, Pressed, Focused, Disabled };

const char *nameOf(State state)
{
    switch (state) {
    case State::Normal: return "normal";
    case State::Pressed: return "pressed";
    case State::Focused: return "focused";
    case State::Disabled: return "disabled";
    }
    return "?";
}

// A window holding one button of a look, as a screen would show it.
struct Host
{
    std::unique_ptr<QWidget> window;
    QPushButton *button = nullptr;
};

struct Look
{
    const char *name;
    std::function<Host()> make;
    // Screens turn it off (a row's buttons are never off: the row closes).
    bool switchable;
};

Host styledButton(const QString &title, void (*setLook)(QAbstractButton *))
{
    Host host{std::make_unique<QWidget>(), nullptr};
    host.window->resize(320, 120);
    auto *layout = new QVBoxLayout(host.window.get());
    host.button = new QPushButton(title);
    host.button->setMinimumHeight(44);
    layout->addWidget(host.button);
    setLook(host.button);
    return host;
}

// The edit or delete button of a swiped-open row.
Host swipeButton(bool edit)
{
    auto *cell = new SwipeableCell;
    Host host{std::unique_ptr<QWidget>(cell), edit ? cell->button2() : cell->button1()};
    cell->resize(320, 60);
    cell->setIsSwipe(true);
    return host;
}

// The chat's input bar, its send button (a white title on its own blue).
Host chatSendButton()
{
    auto *bar = new ChatKeyBoardView;
    bar->resize(320, 45);
    return Host{std::unique_ptr<QWidget>(bar), bar->btnSend()};
}

const Look kLooks[] = {
    {"standard", [] { return styledButton(QStringLiteral("跳过"), [](QAbstractButton *b) {
                          UIDefaultStyle::setButtonWithCornerRadius(b, 4);
                      }); }, true},
    {"grey", [] { return styledButton(QStringLiteral("取消绑定"), UIDefaultStyle::setButtonGray); }, true},
    {"row edit", [] { return swipeButton(true); }, false},
    {"row delete", [] { return swipeButton(false); }, false},
    {"chat send", chatSendButton, false},
};

// The title's band: the button without its edge (a focus ring, a dashed
// border), where only the fill and the title are drawn.
TextColours titleColours(QPushButton *button)
{
    const QImage picture = button->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const QRect band = button->rect().adjusted(4, 4, -4, -4);
    return textColoursIn(picture, QRect((band.topLeft() * scale), band.size() * scale));
}

// The button shown in state, its colours read, and the state left again.
TextColours coloursIn(Host &host, State state)
{
    QPushButton *button = host.button;
    if (state == State::Disabled)
        button->setEnabled(false);
    host.window->show();
    host.window->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return host.window->isActiveWindow(); }));
    if (auto *cell = qobject_cast<SwipeableCell *>(host.window.get())) {
        swipeOpen(cell);
        EXPECT_TRUE(waitUntil([&] { return canReach(button); }));
    }
    if (state == State::Focused) {
        button->setFocusPolicy(Qt::StrongFocus);
        // Tab goes round the window's buttons until it reaches this one.
        for (int presses = 0; presses < 4 && !button->hasFocus(); ++presses) {
            pressKey(Qt::Key_Tab);
            waitUntil([&] { return button->hasFocus(); }, 200);
        }
        EXPECT_TRUE(button->hasFocus());
    }
    if (state == State::Pressed) {
        pressMouse(button);
        EXPECT_TRUE(waitUntil([&] { return button->isDown(); }));
    }
    const TextColours colours = titleColours(button);
    if (state == State::Pressed)
        releaseMouse(button, button->rect().center());
    return colours;
}

TEST(ReadableButtons, EveryLookInEveryStateReadsAtFourAndAHalfToOne)
{
    for (const Look &look : kLooks) {
        for (State state : {State::Normal, State::Pressed, State::Focused, State::Disabled}) {
            if (state == State::Disabled && !look.switchable)
                continue;
            SCOPED_TRACE(std::string(look.name) + ", " + nameOf(state));
            Host host = look.make();
            const TextColours colours = coloursIn(host, state);
            EXPECT_GE(colours.contrast(), kReadable)
                << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
        }
    }
}

TEST(ReadableButtons, ADisabledButtonLooksUnlikeEveryLiveOne)
{
    QList<TextColours> live;
    for (const Look &look : kLooks) {
        Host host = look.make();
        live.append(coloursIn(host, State::Normal));
    }
    for (const Look &look : kLooks) {
        if (!look.switchable)
            continue;
        SCOPED_TRACE(look.name);
        Host host = look.make();
        const TextColours off = coloursIn(host, State::Disabled);
        for (const TextColours &on : std::as_const(live)) {
            // Not a shade apart: the fill differs as much as grey from white.
            EXPECT_GE(contrastRatio(off.background, on.background), 1.3)
                << off.background.name().toStdString() << " against live " << on.background.name().toStdString();
        }
    }
}

// Held down, the send button's blue is plainly darker than at rest (not a
// shade apart: as much as a light grey differs from white).
TEST(ReadableButtons, TheChatsSendButtonLooksHeldWhileHeld)
{
    Host resting = chatSendButton();
    const TextColours rest = coloursIn(resting, State::Normal);
    Host holding = chatSendButton();
    const TextColours held = coloursIn(holding, State::Pressed);
    EXPECT_GE(contrastRatio(rest.background, held.background), 1.5)
        << held.background.name().toStdString() << " held, " << rest.background.name().toStdString() << " at rest";
}

} // namespace
