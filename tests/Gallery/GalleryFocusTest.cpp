#include "Gallery/GalleryFocusTest.h"

#include "UI/Common/ImageCropViewController.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/OverlayView.h"
#include "UI/Kit/FocusRing.h"
#include "UI/Kit/PagingScroller.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Login/FigureImageView.h"
#include "support/EventLoop.h"
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// More stops than any screen has: a walk that has not come round by then
// is caught in a loop that skips its start.
constexpr int kMostStops = 60;
// What a focus mark changes at least: a caret of the smallest font is
// a line of about this many pixels.
constexpr int kLeastMarkPixels = 10;

QWidget *focusIn(const QWidget *window)
{
    QWidget *focused = QApplication::focusWidget();
    return focused && focused->window() == window ? focused : nullptr;
}

// The pixels of area that differ by 3:1 or more between the two pictures.
int changedPixels(const QImage &before, const QImage &after, const QRect &area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (contrastRatio(before.pixelColor(x, y), after.pixelColor(x, y)) >= kDiscernible)
                ++changed;
        }
    }
    return changed;
}

bool inWebPage(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

// A control of overlay the keyboard reaches (none: the progress overlay).
const QWidget *controlOf(const OverlayView *overlay)
{
    const QList<QWidget *> children = overlay->findChildren<QWidget *>();
    for (const QWidget *child : children) {
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus))
            return child;
    }
    return nullptr;
}

// The window drawn with the focus taken from control to a stand-in beside
// it, which draws nothing: within the same layer, so that a layer which
// keeps the keys among its controls does not hand them straight back. The
// focus goes back to control afterwards.
QImage pictureWithoutFocus(QWidget *window, QWidget *control)
{
    QWidget standIn(control->parentWidget());
    standIn.setFocusPolicy(Qt::StrongFocus);
    standIn.setGeometry(0, 0, 1, 1);
    standIn.show();
    standIn.setFocus(Qt::OtherFocusReason);
    processPostedEvents();
    const QImage picture = screenshot(window);
    control->setFocus(Qt::TabFocusReason);
    processPostedEvents();
    return picture;
}

// Whether the focus rests where a user sees it.
void expectSeen(const QWidget *window, QWidget *focused)
{
    if (const auto *overlay = qobject_cast<OverlayView *>(focused)) {
        // An overlay without controls (the progress overlay) holds the
        // keys on purpose; one with controls must give them to one.
        if (const QWidget *control = controlOf(overlay)) {
            ADD_FAILURE() << "the focus rests on " << describe(overlay) << ", not on a control of it such as "
                          << describe(control);
        }
        return;
    }
    if (!focused->isVisible()) {
        ADD_FAILURE() << "the focus rests on " << describe(focused) << ", which is not shown";
        return;
    }
    const QRect shown = QRect(focused->mapTo(window, QPoint()), focused->size()) & window->rect();
    if (shown.isEmpty()) {
        ADD_FAILURE() << "the focus rests on " << describe(focused) << ", outside the window";
        return;
    }
    const QWidget *hit = window->childAt(shown.center());
    if (hit && hit != focused && !focused->isAncestorOf(hit))
        ADD_FAILURE() << describe(hit) << " covers the focused " << describe(focused);
}

} // namespace

bool focusSettled(const QWidget *window)
{
    const auto *overlay = qobject_cast<const OverlayView *>(focusIn(window));
    return !overlay || !controlOf(overlay);
}

const QWidget *topLayer(const QWidget *window)
{
    for (const PopoverView *popover : window->findChildren<PopoverView *>()) {
        if (popover->isVisible())
            return popover;
    }
    const OverlayView *top = nullptr;
    for (const OverlayView *overlay : window->findChildren<OverlayView *>()) {
        if (!overlay->isVisible() || !controlOf(overlay))
            continue;
        // The one that holds the keys lies over the others.
        const QWidget *focused = focusIn(window);
        if (focused && (focused == overlay || overlay->isAncestorOf(focused)))
            return overlay;
        top = overlay;
    }
    return top;
}

void walkFocus(QWidget *window, const QWidget *layer)
{
    // The keys go to the window that has them (a file chooser of its own
    // has them while it is open).
    if (QGuiApplication::focusWindow() != window->windowHandle())
        return;
    const QPointer<QWidget> start = focusIn(window);
    QList<std::pair<QPointer<QScrollBar>, int>> scrolled;
    for (QScrollBar *bar : window->findChildren<QScrollBar *>())
        scrolled.append({bar, bar->value()});
    if (start)
        expectSeen(window, start);

    QList<QWidget *> visited;
    for (int stop = 0; stop < kMostStops; ++stop) {
        const QWidget *before = focusIn(window);
        processPostedEvents();
        const QImage unfocused = screenshot(window);
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        processPostedEvents();
        QWidget *focused = focusIn(window);
        if (!focused) {
            // Nothing the keyboard reaches.
            EXPECT_EQ(before, nullptr) << "Tab took the focus from " << describe(before) << " to nothing";
            break;
        }
        // A web page draws its own focus, and Tab walks its links: the walk
        // ends at it.
        if (inWebPage(focused))
            break;
        const QImage shown = screenshot(window);
        const QRect area = QRect(focused->mapTo(window, QPoint()), focused->size()) & window->rect();
        const int changed = changedPixels(unfocused, shown, area);
        // A lone control keeps the focus and shows no change (the keys that
        // move within a control, a list's rows, do): its mark is measured
        // against the window drawn with the focus elsewhere. An overlay
        // without controls holds the keys on purpose and shows nothing.
        if (focused == before && changed == 0) {
            if (!qobject_cast<OverlayView *>(focused)) {
                const int marked = changedPixels(pictureWithoutFocus(window, focused), shown, area);
                EXPECT_GE(marked, kLeastMarkPixels) << "the focus on the lone " << describe(focused)
                                                    << " hardly shows: " << marked << " pixels change by 3:1";
            }
            break;
        }
        expectSeen(window, focused);
        if (layer && focused != layer && !layer->isAncestorOf(focused)) {
            ADD_FAILURE() << "Tab led out of " << describe(layer) << " to " << describe(focused);
            break;
        }
        EXPECT_GE(changed, kLeastMarkPixels) << "the focus on " << describe(focused) << " hardly shows: " << changed
                                             << " pixels change by 3:1 when it comes";
        if (focused == start || visited.contains(focused))
            break;
        visited.append(focused);
    }

    // The screen goes on as it was.
    if (start && focusIn(window) != start)
        start->setFocus(Qt::OtherFocusReason);
    for (const auto &[bar, value] : std::as_const(scrolled)) {
        if (bar)
            bar->setValue(value);
    }
    processPostedEvents();
}

namespace {

// A control that draws a 2-point ring in a dark colour while it has the
// focus, or draws the same whatever.
class Control : public QWidget
{
public:
    explicit Control(bool marksFocus) : m_marksFocus(marksFocus)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xee, 0xee, 0xee));
        if (m_marksFocus && hasFocus())
            painter.fillRect(rect(), QColor(0x07, 0x70, 0x7f));
        painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor(0xee, 0xee, 0xee));
    }

private:
    bool m_marksFocus;
};

// The walk itself: it passes controls that mark their focus, fails one that
// does not, and one covered by what lies over it.
TEST(FocusWalk, FailsWhereTheFocusCannotBeSeen)
{
    const struct {
        const char *name;
        QList<bool> marksFocus;
    } cases[] = {
        {"every control shows its focus", {true, true}},
        {"one control shows no focus", {true, false}},
        {"a lone control shows its focus", {true}},
        {"a lone control shows no focus", {false}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QWidget> window = groundWindow(200, Qt::white);
        for (const bool marks : row.marksFocus)
            window->layout()->addWidget(new Control(marks));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(waitForWindowActive(window.get()));
        if (row.marksFocus.contains(false))
            EXPECT_NONFATAL_FAILURE(walkFocus(window.get()), "hardly shows");
        else
            walkFocus(window.get());
    }
    std::unique_ptr<QWidget> window = groundWindow(200, Qt::white);
    auto *covered = new Control(true);
    window->layout()->addWidget(covered);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));
    auto *cover = new QWidget(window.get());
    cover->setGeometry(covered->geometry());
    cover->show();
    EXPECT_NONFATAL_FAILURE(walkFocus(window.get()), "covers the focused");
}

// A bar with a back button and a picture button on the right, on ground
// (invalid: the bar's own light picture).
void addBar(QWidget *window, const QColor &ground)
{
    auto *bar = new NavigationBar;
    window->layout()->addWidget(bar);
    auto *item = new NavigationItem(bar);
    item->setTitle(QStringLiteral("水壶列表"));
    // Named by its screen, as the screens name theirs.
    QAbstractButton *add = NavigationItem::barButtonWithImage(QStringLiteral("add_kettle"), QString());
    add->setObjectName(QStringLiteral("btnAddKettle"));
    item->setRightBarButtonItem(add);
    bar->showItem(item, true);
    if (ground.isValid())
        bar->setBackgroundColor(ground);
}

// A button of one of the style sheet's looks, named by its property.
void addButton(QWidget *window, const char *look)
{
    auto *button = new QPushButton(QStringLiteral("注册新用户"));
    button->setProperty(look, true);
    window->layout()->addWidget(button);
}

// A scroll area over a picture of one colour, as its owner lays it out.
QScrollArea *addStrip(QWidget *window, const QColor &picture)
{
    auto *area = new QScrollArea;
    QPixmap pixmap(640, 80);
    pixmap.fill(picture);
    auto *content = new QLabel;
    content->setPixmap(pixmap);
    area->setWidget(content);
    area->setFixedHeight(80);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window->layout()->addWidget(area);
    return area;
}

// The kit's controls and the looks the screens name, each on the ground
// it lies on: every stop Tab makes shows its focus, and what lies hidden
// (a swipeable row's buttons under the row) is no stop.
TEST(FocusWalk, EveryKindOfControlShowsItsFocus)
{
    const struct {
        const char *name;
        QColor ground;
        std::function<void(QWidget *)> add;
    } cases[] = {
        {"bar buttons on the light bar", Qt::white, [](QWidget *window) { addBar(window, QColor()); }},
        {"bar buttons on a dark bar", Qt::white, [](QWidget *window) { addBar(window, QColor(38, 84, 112)); }},
        {"bar buttons on a bar over a light picture", Qt::white,
         [](QWidget *window) { addBar(window, QColor(0, 0, 0, 0)); }},
        {"swipeable rows", Qt::white,
         [](QWidget *window) {
             for (const bool editable : {false, true}) {
                 auto *row = new SwipeableCell;
                 row->setEditable(editable);
                 row->setFixedHeight(44);
                 window->layout()->addWidget(row);
             }
         }},
        {"account rows and sex choices", Qt::white,
         [](QWidget *window) {
             addButton(window, "accountRow");
             addButton(window, "accountSex");
         }},
        {"links and social buttons on the account wash", QColor(60, 60, 60),
         [](QWidget *window) {
             addButton(window, "accountLink");
             addButton(window, "accountSocial");
         }},
        {"segments", Qt::white, [](QWidget *window) { addButton(window, "segment"); }},
        {"load earlier, on a light list and over a picture", QColor(0xeb, 0xeb, 0xeb),
         [](QWidget *window) {
             for (const bool onDark : {false, true}) {
                 auto *refresh = new RefreshControl(QStringLiteral("查看更早的消息"));
                 refresh->setOnDarkBackground(onDark);
                 window->layout()->addWidget(refresh);
             }
         }},
        {"the profile picture on the account wash", QColor(60, 60, 60),
         [](QWidget *window) {
             auto *figure = new FigureImageView;
             figure->setFixedSize(80, 80);
             window->layout()->addWidget(figure);
             addButton(window, "accountLink");
         }},
        {"an editor's row", Qt::white,
         [](QWidget *window) {
             auto *row = new QFrame;
             row->setProperty("row", true);
             row->setFocusPolicy(Qt::StrongFocus);
             window->layout()->addWidget(row);
         }},
        {"paging strips over a white and a black picture", Qt::white,
         [](QWidget *window) {
             for (const QColor &picture : {QColor(Qt::white), QColor(Qt::black)}) {
                 QScrollArea *strip = addStrip(window, picture);
                 PagingScroller::grabPagingGesture(strip, strip, [] {});
             }
         }},
        {"a list of messages", QColor(0xeb, 0xeb, 0xeb),
         [](QWidget *window) { new FocusRing(addStrip(window, QColor(0xeb, 0xeb, 0xeb))); }},
        {"the cropper over a light picture, and its bar", Qt::black,
         [](QWidget *window) {
             QImage picture(200, 200, QImage::Format_RGB32);
             picture.fill(QColor(0xf4, 0xf6, 0xf8));
             auto *cropper = new ImageCropViewController(picture);
             cropper->setFixedHeight(200);
             window->layout()->addWidget(cropper);
         }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QWidget> window = groundWindow(240, row.ground);
        row.add(window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(waitForWindowActive(window.get()));
        walkFocus(window.get());
    }
}

} // namespace
