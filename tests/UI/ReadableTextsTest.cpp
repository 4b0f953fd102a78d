// The texts the style sheets colour, each on what a screen draws behind it,
// read from the rendered picture: every one reaches WCAG AA's 4.5:1, in
// each state a user meets it in.
#include "Service/KettleType.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Mode/ModeCellView.h"
#include "support/EventLoop.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace styled_texts {

// A window showing one text as a screen would, and where its letters lie.
struct Shown
{
    std::unique_ptr<QWidget> window;
    std::function<QRect()> textArea;
    // A button the user holds down while the text is read.
    QAbstractButton *held = nullptr;
};

// A screen's bar with its title, on the bar's own picture or on a colour.
Shown barTitle(const QColor &ground)
{
    Shown shown{groundWindow(80, Qt::white), {}};
    auto *bar = new NavigationBar;
    shown.window->layout()->addWidget(bar);
    if (ground.isValid())
        bar->setBackgroundColor(ground);
    auto *item = new NavigationItem(bar);
    item->setTitle(QStringLiteral("水壶列表"));
    bar->showItem(item, false);
    shown.textArea = [window = shown.window.get(), bar] { return labelTextIn(window, bar->titleLabel()); };
    return shown;
}

// The mode selection's tag grid on its white row, one tag chosen or not.
Shown gridTab(bool checked)
{
    Shown shown{groundWindow(120, Qt::white), {}};
    auto *bar = new UIGridTabBar;
    shown.window->layout()->addWidget(bar);
    bar->addItems({QStringLiteral("花茶"), QStringLiteral("养生")});
    bar->setSelectItemIndex(checked ? 1 : 0);
    shown.textArea = [window = shown.window.get(), bar] { return buttonTextIn(window, bar->itemAt(1)); };
    return shown;
}

// A caption row of the own-mode editors, on the screen's ground.
Shown editorCaption()
{
    Shown shown{groundWindow(60, UIDefaultStyle::designColours().value(QStringLiteral("ground"))), {}};
    auto *row = new QFrame;
    row->setProperty("row", true);
    row->setProperty("caption", true);
    auto *label = new QLabel(QStringLiteral("温度范围 40-100℃"), row);
    new QVBoxLayout(row);
    row->layout()->addWidget(label);
    shown.window->layout()->addWidget(row);
    shown.textArea = [window = shown.window.get(), label] { return labelTextIn(window, label); };
    return shown;
}

// A mode row's comment, in the list of a model's modes over a dark
// picture (the darkest a model has: black) or in the plain pick list.
Shown modeComment(const char *list)
{
    Shown shown{groundWindow(120, Qt::black), {}};
    auto *rows = new QListWidget;
    rows->setProperty("modeList", QString::fromLatin1(list));
    shown.window->layout()->addWidget(rows);
    auto *item = new QListWidgetItem(rows);
    auto *cell = new ModeCellView([](const QString &) { return Signal<QImage>::empty(); });
    item->setSizeHint(QSize(300, 60));
    rows->setItemWidget(item, cell);
    auto *comments = findWidget<QLabel>(cell, QStringLiteral("modeComments"));
    comments->setText(QStringLiteral("适合清晨饮用"));
    shown.textArea = [window = shown.window.get(), comments] { return labelTextIn(window, comments); };
    return shown;
}

// The idle panel on a model's colour over the lightest a picture behind it
// can be (white), the user holding a button down.
Shown idleButtonHeld(const char *model)
{
    const QColor panel = KettleType::kettleTypeByName(QString::fromLatin1(model))->backColor();
    const auto over = [alpha = panel.alphaF()](int colour) { return qRound(colour * alpha + 255 * (1 - alpha)); };
    Shown shown{groundWindow(240, QColor(over(panel.red()), over(panel.green()), over(panel.blue()))), {}};
    auto *idle = new IdleStatusView;
    shown.window->layout()->addWidget(idle);
    shown.held = idle->btnKeepWarm();
    shown.textArea = [window = shown.window.get(), button = shown.held] { return buttonTextIn(window, button); };
    return shown;
}

// The tips list's "load earlier" and the line that says why it failed, over
// the list's picture: over its lightest (white) and darkest (black) parts.
Shown refreshText(const QColor &ground, bool failed)
{
    Shown shown{groundWindow(100, ground), {}};
    auto *refresh = new RefreshControl(QStringLiteral("查看更早的小贴士"));
    refresh->setOnDarkBackground(true);
    shown.window->layout()->addWidget(refresh);
    if (failed) {
        refresh->beginRefreshing();
        refresh->endRefreshingWithError(QStringLiteral("网络连接失败"));
        auto *status = findWidget<QLabel>(refresh, QStringLiteral("lblRefreshStatus"));
        shown.textArea = [window = shown.window.get(), status] { return labelTextIn(window, status); };
    } else {
        auto *button = findWidget<QPushButton>(refresh, QStringLiteral("btnRefresh"));
        shown.textArea = [window = shown.window.get(), button] { return buttonTextIn(window, button); };
    }
    return shown;
}

const struct
{
    const char *name;
    std::function<Shown()> show;
} kTexts[] = {
    {"bar title on the bar's picture", [] { return barTitle(QColor()); }},
    {"bar title on a dark colour", [] { return barTitle(QColor(38, 84, 112)); }},
    {"grid tag", [] { return gridTab(false); }},
    {"grid tag chosen", [] { return gridTab(true); }},
    {"editor caption", editorCaption},
    {"mode comment over a picture", [] { return modeComment("browse"); }},
    {"mode comment in the pick list", [] { return modeComment("pick"); }},
    {"idle button held on 3402H's panel", [] { return idleButtonHeld("3402H"); }},
    {"idle button held on 3461H's panel", [] { return idleButtonHeld("3461H"); }},
    {"idle button held on 3433H's panel", [] { return idleButtonHeld("3433H"); }},
    {"idle button held on 3448H's panel", [] { return idleButtonHeld("3448H"); }},
    {"idle button held on 3417H's panel", [] { return idleButtonHeld("3417H"); }},
    {"load earlier over a light picture", [] { return refreshText(Qt::white, false); }},
    {"load earlier over a dark picture", [] { return refreshText(Qt::black, false); }},
    {"failed loading over a light picture", [] { return refreshText(Qt::white, true); }},
    {"failed loading over a dark picture", [] { return refreshText(Qt::black, true); }},
};

TEST(ReadableTexts, EveryStyledTextReadsAtFourAndAHalfToOne)
{
    for (const auto &text : kTexts) {
        SCOPED_TRACE(text.name);
        Shown shown = text.show();
        shown.window->show();
        ASSERT_TRUE(waitUntilInView(shown.window.get()));
        if (shown.held) {
            pressMouse(shown.held);
            ASSERT_TRUE(shown.held->isDown());
        }
        processPostedEvents();
        const QRect area = shown.textArea();
        ASSERT_FALSE(area.isEmpty());
        const TextColours colours = textColoursIn(screenshot(shown.window.get()), area);
        EXPECT_GE(colours.contrast(), kReadable)
            << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
        if (shown.held) {
            // Let go away from the button: it does nothing.
            const QPoint away(-30, shown.held->height() / 2);
            moveMouse(shown.held, away);
            releaseMouse(shown.held, away);
        }
    }
}

} // namespace styled_texts
