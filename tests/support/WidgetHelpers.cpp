#include "support/WidgetHelpers.h"

#include "UI/Kit/SwipeableCell.h"

#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "support/EventLoop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <functional>

std::string describe(const QWidget *widget)
{
    std::string text;
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (!text.empty())
            text += " in ";
        text += w->metaObject()->className();
        if (!w->objectName().isEmpty())
            text += " \"" + w->objectName().toStdString() + "\"";
    }
    return text;
}

namespace {

constexpr int kFrameMilliseconds = 16;

QPoint pointOf(const QWidget *target, QPoint pos)
{
    return pos.isNull() ? target->rect().center() : pos;
}

// The point in the target's window (native window coordinates).
QPoint windowPoint(const QWidget *target, QPoint pos)
{
    return target->mapTo(target->window(), pointOf(target, pos));
}

QWindow *windowOf(const QWidget *target)
{
    return target->window()->windowHandle();
}

QWindow *focusWindow()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus) {
        ADD_FAILURE() << "no widget has the keyboard focus";
        return nullptr;
    }
    QWindow *window = focus->window()->windowHandle();
    if (!window)
        ADD_FAILURE() << "the focus widget " << describe(focus) << " is in no shown window";
    return window;
}

// Turns the wheel over the middle of the area's viewport until shown() (in
// viewport coordinates) lies within it, or its middle does for a rectangle
// taller than the viewport.
bool scrollUntilShown(QAbstractScrollArea *scroll, const std::function<QRect()> &shown, const std::string &what)
{
    QWidget *viewport = scroll->viewport();
    QScrollBar *bar = scroll->verticalScrollBar();
    // What a user sees has been laid out: rows just added have their place
    // and the list its range.
    QCoreApplication::processEvents();
    for (;;) {
        const QRect rect = shown();
        const QRect inside = viewport->rect();
        if (rect.left() < inside.left() || rect.right() > inside.right()) {
            ADD_FAILURE() << what << " lies sideways out of view; the wheel scrolls up and down only";
            return false;
        }
        const bool fits = rect.height() <= inside.height();
        const int above = inside.top() - (fits ? rect.top() : rect.center().y());
        const int below = (fits ? rect.bottom() : rect.center().y()) - inside.bottom();
        if (above <= 0 && below <= 0)
            return true;
        const int before = bar->value();
        turnWheel(viewport, above > 0 ? 1 : -1);
        if (bar->value() == before) {
            ADD_FAILURE() << "the wheel does not bring " << what << " into view: it lies at " << rect.y() << ".."
                          << rect.bottom() << " of a view " << inside.height() << " high, scrolled to "
                          << bar->value() << " of " << bar->minimum() << ".." << bar->maximum();
            return false;
        }
    }
}

} // namespace

bool canReach(const QWidget *target, QPoint pos)
{
    if (!target) {
        ADD_FAILURE() << "no widget to reach";
        return false;
    }
    if (!target->isVisible()) {
        ADD_FAILURE() << describe(target) << " is not visible";
        return false;
    }
    if (!target->isEnabled()) {
        ADD_FAILURE() << describe(target) << " is disabled";
        return false;
    }
    const QWidget *window = target->window();
    if (!window->windowHandle()) {
        ADD_FAILURE() << describe(target) << " is in no shown window";
        return false;
    }
    const QPoint local = pointOf(target, pos);
    if (!target->rect().contains(local)) {
        ADD_FAILURE() << "the point (" << local.x() << ", " << local.y() << ") lies outside " << describe(target);
        return false;
    }
    const QPoint inWindow = target->mapTo(window, local);
    if (!window->rect().contains(inWindow)) {
        ADD_FAILURE() << describe(target) << " lies outside its window at that point";
        return false;
    }
    const QWidget *modal = QApplication::activeModalWidget();
    const bool blocked = modal && modal != window
                         && (modal->windowModality() == Qt::ApplicationModal
                             || (modal->parentWidget() && modal->parentWidget()->window() == window));
    if (blocked) {
        ADD_FAILURE() << "the dialog " << describe(modal) << " blocks the window of " << describe(target);
        return false;
    }
    if (const QWidget *popup = QApplication::activePopupWidget(); popup && popup != window) {
        ADD_FAILURE() << "the popup " << describe(popup) << " takes the click meant for " << describe(target);
        return false;
    }
    const QWidget *hit = window->childAt(inWindow);
    if (!hit)
        hit = window;
    // A widget transparent for the mouse lets the click through to its
    // parent, which handles it for it (a grid's cells).
    const QWidget *receiver = target;
    while (receiver->testAttribute(Qt::WA_TransparentForMouseEvents) && !receiver->isWindow())
        receiver = receiver->parentWidget();
    if (hit != receiver && !target->isAncestorOf(hit)) {
        ADD_FAILURE() << describe(hit) << " covers " << describe(target);
        return false;
    }
    return true;
}

bool waitUntilInView(const QWidget *widget)
{
    return widget && waitUntil([widget] {
               const QWidget *window = widget->window();
               return widget->isVisible()
                   && window->rect().contains(QRect(widget->mapTo(window, QPoint()), widget->size()));
           });
}

void click(QWidget *target, QPoint pos, Qt::KeyboardModifiers modifiers)
{
    if (canReach(target, pos))
        QTest::mouseClick(windowOf(target), Qt::LeftButton, modifiers, windowPoint(target, pos));
}

void rightClick(QWidget *target, QPoint pos)
{
    // Qt's widget window turns the press (or release, as the platform's
    // theme says) into the context menu event of the widget under it.
    if (canReach(target, pos))
        QTest::mouseClick(windowOf(target), Qt::RightButton, Qt::NoModifier, windowPoint(target, pos));
}

void doubleClick(QWidget *target, QPoint pos)
{
    if (canReach(target, pos))
        QTest::mouseDClick(windowOf(target), Qt::LeftButton, Qt::NoModifier, windowPoint(target, pos));
}

void drag(QWidget *target, QPoint from, QPoint to, int steps)
{
    if (!canReach(target, from))
        return;
    const QPoint start = pointOf(target, from);
    pressMouse(target, start);
    // The screen may redraw under the hand and delete what it drags: that
    // fails the test, and the button goes up where it last was.
    const QPointer<QWidget> dragged = target;
    const QPointer<QWindow> window = windowOf(target);
    QPoint last = windowPoint(target, start);
    const auto gone = [&] {
        if (dragged)
            return false;
        ADD_FAILURE() << "the dragged widget was deleted during the drag";
        if (window)
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, last);
        return true;
    };
    // A hand takes its time: a frame between moves, with the event loop
    // running (kinetic scrolling measures the speed in real time).
    for (int step = 1; step <= steps; ++step) {
        QTest::qWait(kFrameMilliseconds);
        if (gone())
            return;
        const QPoint at = start + (to - start) * step / steps;
        moveMouse(target, at);
        last = windowPoint(target, at);
    }
    QTest::qWait(kFrameMilliseconds);
    if (gone())
        return;
    releaseMouse(target, to);
}

void swipeOpen(SwipeableCell *row)
{
    ASSERT_NE(row, nullptr) << "not a swipeable row";
    const QPoint from(row->width() - 10, row->height() / 2);
    drag(row, from, from - QPoint(int(row->buttonTotalWidth()) + 20, 0));
    ASSERT_TRUE(waitUntil([row] { return !row->isAnimating() && row->contentOffset() < 0; })) << "the row did not open";
}

void swipeToDelete(SwipeableCell *row)
{
    swipeOpen(row);
    if (!::testing::Test::HasFatalFailure())
        click(row->button1());
}

void pressMouse(QWidget *target, QPoint pos)
{
    if (canReach(target, pos))
        QTest::mousePress(windowOf(target), Qt::LeftButton, Qt::NoModifier, windowPoint(target, pos));
}

void moveMouse(QWidget *target, QPoint pos)
{
    QTest::mouseMove(windowOf(target), target->mapTo(target->window(), pos));
}

void releaseMouse(QWidget *target, QPoint pos)
{
    QTest::mouseRelease(windowOf(target), Qt::LeftButton, Qt::NoModifier, target->mapTo(target->window(), pos));
}

void pressAndHold(QWidget *target, std::chrono::milliseconds duration, QPoint pos)
{
    if (!canReach(target, pos))
        return;
    const QPoint at = pointOf(target, pos);
    pressMouse(target, at);
    // The release waits for a timer of the hold's length to have fired, not
    // for the clock: a process kept from the processor as the widget's own
    // long-press timer falls due comes back past the hold with that timer
    // still pending, and the release would end it as a tap. Qt fires due
    // timers in the order of their deadlines, so a widget's timer that falls
    // due before the hold ends has fired by then.
    QTimer held;
    held.setSingleShot(true);
    held.setTimerType(Qt::PreciseTimer);
    held.start(duration);
    if (!waitUntil([&held] { return !held.isActive(); }, int(duration.count()) + 10000))
        ADD_FAILURE() << "the event loop never reached the end of a hold of " << duration.count() << " ms";
    releaseMouse(target, at);
}

void turnWheel(QWidget *target, qreal steps, QPoint pos)
{
    turnWheelBy(target, QPoint(0, qRound(120 * steps)), Qt::NoModifier, pos);
}

void turnWheelBy(QWidget *target, QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    if (!canReach(target, pos))
        return;
    QWidget *window = target->window();
    const QPoint inWindow = windowPoint(target, pos);
    const QPointF global = window->mapToGlobal(QPointF(inWindow));
    QWidget *under = window->childAt(inWindow);
    // A turn of the platform's wheel goes from the widget under the pointer
    // up to its parents until one takes it; an event a test sends would
    // stop at its receiver, so the handing up is done here as Qt does it.
    for (QWidget *widget = under ? under : window; widget; widget = widget->parentWidget()) {
        QWheelEvent event(widget->mapFrom(window, QPointF(inWindow)), global, QPoint(), angleDelta, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        const bool handled = QCoreApplication::sendEvent(widget, &event);
        if ((handled && event.isAccepted()) || widget->isWindow() || widget->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
    QCoreApplication::processEvents();
}

bool scrollIntoView(QWidget *target, QRect area)
{
    if (!target) {
        ADD_FAILURE() << "no widget to scroll to";
        return false;
    }
    const QRect wanted = area.isNull() ? target->rect() : area;
    for (QWidget *parent = target->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *scroll = qobject_cast<QAbstractScrollArea *>(parent);
        if (!scroll || !scroll->viewport()->isAncestorOf(target))
            continue;
        if (!scrollUntilShown(scroll, [&] { return QRect(target->mapTo(scroll->viewport(), wanted.topLeft()), wanted.size()); },
                              describe(target)))
            return false;
    }
    return true;
}

void clickItem(QAbstractItemView *view, const QModelIndex &index)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(index.isValid());
    if (scrollUntilShown(view, [&] { return view->visualRect(index); }, "the row"))
        click(view->viewport(), view->visualRect(index).center());
}

void doubleClickItem(QAbstractItemView *view, const QModelIndex &index)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(index.isValid());
    if (scrollUntilShown(view, [&] { return view->visualRect(index); }, "the row"))
        doubleClick(view->viewport(), view->visualRect(index).center());
}

void clickRow(QAbstractItemView *view, int row)
{
    ASSERT_NE(view, nullptr);
    clickItem(view, view->model()->index(row, 0, view->rootIndex()));
}

QMenu *waitForMenu()
{
    waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; });
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

bool chooseMenuEntry(const QString &text)
{
    QMenu *menu = waitForMenu();
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == text && action->isEnabled() && action->isVisible()) {
            const QPoint at = menu->actionGeometry(action).center();
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            return true;
        }
    }
    return false;
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWindow *window = focusWindow())
        QTest::keyClick(window, key, modifiers);
}

void typeText(const QString &text)
{
    QWindow *window = focusWindow();
    if (!window)
        return;
    for (const QChar character : text) {
        const ushort code = character.toUpper().unicode();
        const Qt::Key key = code < 0x80 && code >= 0x20 ? Qt::Key(code) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(character), Qt::NoModifier);
    }
}

void typeInto(QWidget *target, const QString &text)
{
    click(target);
    if (QApplication::focusWidget() != target && !target->isAncestorOf(QApplication::focusWidget())) {
        ADD_FAILURE() << "a click does not give " << describe(target) << " the keyboard focus";
        return;
    }
    typeText(text);
}

void typeOver(QWidget *target, const QString &text)
{
    typeInto(target, QString());
    pressKey(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        pressKey(Qt::Key_Backspace);
    else
        typeText(text);
}

bool waitForWindowActive(const QWidget *window)
{
    const QPointer<const QWidget> shown = window;
    const bool active = waitUntil([shown] {
        return shown && shown->windowHandle() && shown->windowHandle()->isExposed() && shown->isActiveWindow();
    });
    if (!active)
        ADD_FAILURE() << (shown ? describe(shown) : std::string("a closed window")) << " did not become active";
    return active;
}

bool chooseFile(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name) {
        ADD_FAILURE() << "no file dialog of Qt's own with a name field";
        return false;
    }
    const QPointer<QWidget> under = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QPointer<QFileDialog> shown = dialog;
    // A window manager makes a new dialog active; a bare X server does not,
    // and a click then moves no keyboard focus.
    if (!dialog->isActiveWindow()) {
        dialog->activateWindow();
        if (!waitForWindowActive(dialog)) {
            dialog->reject();
            return false;
        }
    }
    typeOver(name, path);
    // Enter on anything but the whole path would have the dialog ask in a
    // message box of its own, which waits for an answer no test gives.
    if (name->text() != path || QApplication::focusWidget() != name) {
        ADD_FAILURE() << "the file dialog's name field holds \"" << name->text().toStdString() << "\", not "
                      << path.toStdString();
        dialog->reject();
        return false;
    }
    pressKey(Qt::Key_Return);
    if (!waitUntil([shown] { return !shown || !shown->isVisible(); }))
        return false;
    // A window manager makes the window under a closed dialog active again;
    // the offscreen platform and a bare X server have none.
    if (!QApplication::activeWindow() && under) {
        under->activateWindow();
        return waitForWindowActive(under);
    }
    return true;
}

UIAlertView *waitForAlert()
{
    waitUntil([] { return UIAlertViewEx::visibleAlert() != nullptr; });
    return UIAlertViewEx::visibleAlert();
}

bool waitForAlertFocus()
{
    return waitUntil([] {
        const UIAlertView *alert = UIAlertViewEx::visibleAlert();
        return alert && qobject_cast<QPushButton *>(QApplication::focusWidget())
               && alert->isAncestorOf(QApplication::focusWidget());
    });
}

bool answerAlert(const QString &buttonTitle)
{
    UIAlertView *alert = waitForAlert();
    if (!alert)
        return false;
    for (QPushButton *button : alert->findChildren<QPushButton *>()) {
        if (button->text() == buttonTitle) {
            click(button);
            return true;
        }
    }
    return false;
}

QAbstractButton *backButton(const NavigationController *stack)
{
    if (!stack)
        return nullptr;
    const ViewController *top = stack->topViewController();
    if (QAbstractButton *own = top ? top->navigationItem()->leftBarButtonItem() : nullptr)
        return own;
    return stack->navigationBar()->backButton();
}

void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage screenshot(QWidget *widget, qreal scale)
{
    QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

bool canShowWebPages()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}
