#include "support/WidgetHelpers.h"

#include "UI/Common/UIAlertView.h"
#include "UI/Common/UIAlertViewEx.h"
#include "support/EventLoop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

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
    if (const QWidget *popup = QApplication::activePopupWidget(); popup && popup != window) {
        ADD_FAILURE() << "the popup " << describe(popup) << " takes the click meant for " << describe(target);
        return false;
    }
    const QWidget *hit = window->childAt(inWindow);
    if (!hit)
        hit = window;
    if (hit != target && !target->isAncestorOf(hit)) {
        ADD_FAILURE() << describe(hit) << " covers " << describe(target);
        return false;
    }
    return true;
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
    QWindow *window = windowOf(target);
    const QPoint start = windowPoint(target, from);
    const QPoint end = target->mapTo(target->window(), to);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= steps; ++step) {
        QTest::qWait(10);
        QTest::mouseMove(window, start + (end - start) * step / steps);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
}

void pressAndHold(QWidget *target, std::chrono::milliseconds duration, QPoint pos)
{
    if (!canReach(target, pos))
        return;
    QWindow *window = windowOf(target);
    const QPoint at = windowPoint(target, pos);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(int(duration.count()));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
}

void turnWheel(QWidget *target, int steps, QPoint pos)
{
    if (!canReach(target, pos))
        return;
    QWindow *window = windowOf(target);
    const QPointF at = windowPoint(target, pos);
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}

void clickItem(QAbstractItemView *view, const QModelIndex &index)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(index.isValid());
    view->scrollTo(index);
    click(view->viewport(), view->visualRect(index).center());
}

void doubleClickItem(QAbstractItemView *view, const QModelIndex &index)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(index.isValid());
    view->scrollTo(index);
    doubleClick(view->viewport(), view->visualRect(index).center());
}

void clickRow(QAbstractItemView *view, int row)
{
    ASSERT_NE(view, nullptr);
    clickItem(view, view->model()->index(row, 0, view->rootIndex()));
}

QMenu *waitForMenu()
{
    waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000);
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

UIAlertView *waitForAlert()
{
    waitUntil([] { return UIAlertViewEx::visibleAlert() != nullptr; }, 5000);
    return UIAlertViewEx::visibleAlert();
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
