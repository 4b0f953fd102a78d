// The chat's row layout, bubble menu and input bar.
#include "Service/ChatMessage.h"
#include "UI/Assistant/ChatCell.h"
#include "UI/Assistant/ChatCellFrame.h"
#include "UI/Assistant/ChatContentView.h"
#include "UI/Assistant/ChatKeyBoardView.h"
#include "UI/Assistant/ChatKeyBoardViewDelegate.h"
#include "UI/Foundation/BundleImage.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The rows here name no avatar address: nothing is loaded.
const ImageLoader noAvatars = [](const QString &) { return Signal<QImage>::never(); };

// Builds a message at a fixed time; when withTimeLabel is false, its previous time is set one
// minute earlier, which keeps the frame's time label hidden, while no previous time leaves the
// label shown.
ChatMessage message(int type, const QString &content, bool withTimeLabel)
{
    ChatMessage message;
    message.setMessageType(type);
    message.setContent(content);
    message.setTime(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    if (!withTimeLabel)
        message.setPrevTime(message.time().addSecs(-60));
    return message;
}

// The expected numbers follow one geometry: a 50-point icon 10 from the edge, so a staff (type 1)
// icon sits at x 10 and its bubble starts at 60, and an own icon sits at width − 60, so its bubble
// ends there (260 at 320, 420 at 480). The row height is top + 50 + 10: 70 without the label and
// 100 with it, since the label pushes the top from 10 to 40.
TEST(ChatCellFrameTest, RowLayout)
{
    const QString longText = QStringLiteral("请长按功能键五秒，等待指示灯快闪后重新配网，配网时手机需要连接无线网络。");
    struct Case {
        const char *name;
        qreal width;
        int type;
        QString content;
        bool timeLabel;
        qreal bubbleLeft;   // -1: not checked
        qreal bubbleRight;  // -1: not checked
        qreal top;
        qreal height;       // -1: taller than one line
    } cases[] = {
        {"staff, one line", 320, 1, QStringLiteral("您好"), false, 60, -1, 10, 70},
        {"staff, one line, time label", 320, 1, QStringLiteral("您好"), true, 60, -1, 40, 100},
        {"own, one line", 320, 0, QStringLiteral("在吗"), false, -1, 260, 10, 70},
        {"own, one line, time label", 320, 0, QStringLiteral("在吗"), true, -1, 260, 40, 100},
        {"own, wider list", 480, 0, QStringLiteral("在吗"), false, -1, 420, 10, 70},
        {"staff, wrapped", 320, 1, longText, false, 60, -1, 10, -1},
        {"own, wrapped", 320, 0, longText, true, -1, 260, 40, -1},
    };
    for (const Case &c : cases) {
        // Names the failing case in each message, since all seven cases run in one test.
        SCOPED_TRACE(c.name);
        ChatCellFrame frame(c.width);
        frame.setChatMessage(message(c.type, c.content, c.timeLabel));
        EXPECT_EQ(frame.timeRect(), QRectF(0, 10, c.width, 20));
        EXPECT_EQ(frame.iconRect().size(), QSizeF(50, 50));
        EXPECT_EQ(frame.iconRect().x(), c.type == 1 ? 10 : c.width - 60);
        EXPECT_EQ(frame.iconRect().y(), c.top);
        EXPECT_EQ(frame.chartViewRect().y(), c.top);
        // Wrapped or not, no bubble is wider than 235 points.
        EXPECT_LE(frame.chartViewRect().width(), 235);
        if (c.bubbleLeft >= 0) {
            EXPECT_EQ(frame.chartViewRect().left(), c.bubbleLeft);
        }
        if (c.bubbleRight >= 0) {
            EXPECT_EQ(frame.chartViewRect().right(), c.bubbleRight);
        }
        if (c.height >= 0) {
            EXPECT_EQ(frame.cellHeight(), c.height);
        } else {
            // Full lines of 13-point characters: close to the 200-point limit.
            EXPECT_GT(frame.chartViewRect().width(), 220);
            // A wrapped bubble is taller than the icon, so the row's height follows the bubble's
            // bottom plus the 10-point margin instead of the icon's.
            EXPECT_EQ(frame.cellHeight(), frame.chartViewRect().bottom() + 10);
            EXPECT_GT(frame.chartViewRect().height(), 50);
        }
    }
}

TEST(ChatCellTest, AvatarBubbleAndPlainText)
{
    ChatCell cell(noAvatars);
    cell.resize(320, 100);
    ChatCellFrame frame(320);
    // Markup must show as typed: the label is checked for plain-text format and for the raw tags.
    frame.setChatMessage(message(1, QStringLiteral("<b>粗体</b>"), true));
    cell.setCellFrame(frame);
    EXPECT_EQ(cell.icon(), BundleImage::imageNamed("chat_figure").toImage());
    EXPECT_EQ(cell.chatView()->geometry(), frame.chartViewRect().toRect());
    EXPECT_EQ(cell.chatView()->contentLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell.chatView()->contentLabel()->text(), "<b>粗体</b>");
    // The text's inset inside the bubble differs by side: 20 for a staff bubble here, about 12.5
    // for an own bubble below.
    EXPECT_EQ(cell.chatView()->contentLabel()->x(), 20);
    EXPECT_FALSE(cell.timelabel()->isHidden());

    // The user's own without an avatar address: the default picture.
    frame.setChatMessage(message(0, QStringLiteral("好的"), false));
    cell.setCellFrame(frame);
    EXPECT_EQ(cell.icon(), BundleImage::imageNamed("default_figure").toImage());
    EXPECT_TRUE(cell.timelabel()->isHidden());
    EXPECT_NEAR(cell.chatView()->contentLabel()->x(), 12.5, 0.5);
}

TEST(ChatCellTest, CopyPutsTheWholeTextOnTheClipboardAndTheBubbleIsFocusedWhileTheMenuIsOpen)
{
    QWidget window;
    window.resize(320, 200);
    auto *cell = new ChatCell(noAvatars, &window);
    cell->resize(320, 200);
    const QString text = QStringLiteral("配网时手机需要连接2.4G的无线网络，请长按功能键五秒，等待指示灯快闪。");
    ChatCellFrame frame(320);
    frame.setChatMessage(message(0, text, false));
    cell->setCellFrame(frame);
    window.show();
    // The unfocused background is taken before the menu opens, so it can be compared once the menu
    // has closed again.
    const QImage normal = cell->chatView()->backImage().toImage();
    // With an empty clipboard, the later check can pass only through the copy.
    QApplication::clipboard()->clear();

    rightClick(cell->chatView(), QPoint(20, 20));
    // The menu opens through the event loop, so its state is polled, not read at once.
    ASSERT_TRUE(waitUntil([cell] { return cell->menu() && cell->menu()->isVisible(); }));
    EXPECT_EQ(cell->chatView()->backImage().toImage(), BundleImage::imageNamed("chatto_bg_focused.png").toImage());
    QAction *copy = cell->menu()->findChild<QAction *>(QStringLiteral("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "复制");
    ASSERT_TRUE(chooseMenuEntry(QStringLiteral("复制")));
    // The bubble's background goes back only once the menu has gone, so the wait comes before the
    // last two checks.
    ASSERT_TRUE(waitUntil([cell] { return !cell->menu() || !cell->menu()->isVisible(); }));
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(cell->chatView()->backImage().toImage(), normal);
}

// Records each text handed over on return and counts the begin calls; once it is destroyed, the
// bar's delegate() reads null, as the last test checks.
class RecordingKeyboardDelegate : public QObject, public ChatKeyBoardViewDelegate
{
public:
    void KeyBoardViewTextFiledReturn(ChatKeyBoardView *, QLineEdit *field) override { returned.append(field->text()); }
    void KeyBoardViewTextFiledBegin(ChatKeyBoardView *, QLineEdit *) override { ++begun; }
    QStringList returned;
    int begun = 0;
};

TEST(ChatKeyBoardViewTest, SendButtonAndEnterBothReachTheDelegateAlsoWhenEmpty)
{
    ChatKeyBoardView bar;
    RecordingKeyboardDelegate delegate;
    bar.setDelegate(&delegate);
    bar.resize(320, 45);
    bar.show();
    // The field spans 8 to 248 and the send button starts 8 further, at 256, and is 60 wide; 7 +
    // 31 + 7 fills the 45-point height.
    EXPECT_EQ(bar.textField()->geometry(), QRect(8, 7, 240, 31));
    EXPECT_EQ(bar.btnSend()->geometry().x(), 256);
    EXPECT_EQ(bar.btnSend()->width(), 60);
    EXPECT_EQ(bar.textField()->placeholderText(), " 写点什么...");

    // Keys and clicks reach the field only in the active window; the begin count is read after
    // that, since showing the bar may already have begun the typing.
    ASSERT_TRUE(waitUntil([&bar] { return bar.isActiveWindow(); }));
    const int begun = delegate.begun;

    struct Case {
        QString text;
        bool byEnter;
    } cases[] = {{QString(), false}, {QString(), true}, {QStringLiteral("你好"), false}, {QStringLiteral(" "), true}};
    QStringList expected;
    for (const Case &c : cases) {
        typeOver(bar.textField(), c.text);
        if (c.byEnter)
            pressKey(Qt::Key_Return);
        else
            click(bar.btnSend());
        expected.append(c.text);
    }
    EXPECT_EQ(delegate.returned, expected);
    // The send button took the keyboard; each click back in the field began
    // the typing again.
    EXPECT_GE(delegate.begun, begun + 2);
}

TEST(ChatKeyBoardViewTest, ADelegateThatHasGoneIsNotCalled)
{
    ChatKeyBoardView bar;
    auto delegate = std::make_unique<RecordingKeyboardDelegate>();
    bar.setDelegate(delegate.get());
    ASSERT_EQ(bar.delegate(), delegate.get());
    // Destroying the delegate must leave the bar holding no pointer to it.
    delegate.reset();
    EXPECT_EQ(bar.delegate(), nullptr);
    bar.resize(320, 45);
    bar.show();
    ASSERT_TRUE(waitUntil([&bar] { return bar.isActiveWindow(); }));
    // No checks follow: the test passes if the click and Enter reach no delegate that has gone.
    click(bar.btnSend());
    typeOver(bar.textField(), QStringLiteral("你好"));
    pressKey(Qt::Key_Return);
}

} // namespace
