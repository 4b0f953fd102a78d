#pragma once

#include "UI/Foundation/NavigationController.h"
#include "support/EventLoop.h"

#include <QImage>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QWidget>

class SwipeableCell;

#include <chrono>
#include <string>
#include <gtest/gtest.h>

class QAbstractButton;
class QAbstractItemView;
class QFileDialog;
class QMenu;
class UIAlertView;

// Driving screens as a user would: find widgets by object name, click and
// type through the window, answer alerts, take pictures of what is shown.
//
// Every mouse helper acts through the target's top-level window, as a real
// pointer does: the target must be visible and enabled, the point is mapped
// into its window, the widget Qt finds there must be the target or inside
// it (otherwise the test fails naming what covers it), and the event goes in
// through the window so that Qt's own hit-testing picks the receiver. A
// widget that a user could not reach cannot be clicked by a test either.

// The descendant of root with that object name and class; fails the test
// (and answers null) when there is none.
template<class T = QWidget>
T *findWidget(const QWidget *root, const QString &objectName)
{
    T *widget = root ? root->findChild<T *>(objectName) : nullptr;
    if (!widget)
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named " << objectName.toStdString();
    return widget;
}

// The widget's class and object name, and its parents' up to its window
// ("QLineEdit \"txtAccount\" in QWidget \"content\" in ..."), for messages.
std::string describe(const QWidget *widget);

// Whether a pointer at pos of target (its middle when pos is null) would
// reach target; when not, a failure names what is in the way. The helpers
// below check this first and send nothing when it fails.
bool canReach(const QWidget *target, QPoint pos = QPoint());

// Waits until widget lies wholly inside its window (a sheet that slides in
// has arrived), as a user waits before clicking it.
bool waitUntilInView(const QWidget *widget);

// A left click at pos of target (its middle when pos is null).
void click(QWidget *target, QPoint pos = QPoint(), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A right click (a context menu's gesture).
void rightClick(QWidget *target, QPoint pos = QPoint());
void doubleClick(QWidget *target, QPoint pos = QPoint());
// Presses the left button at from, moves to to in steps a frame (16 ms)
// apart with the event loop running, as a hand does, and releases there.
void drag(QWidget *target, QPoint from, QPoint to, int steps = 10);
// Slides a swipeable row open with the mouse, as far as its buttons, and
// waits until it rests open.
void swipeOpen(SwipeableCell *row);
// Swipes the row open and clicks the delete button it uncovered.
void swipeToDelete(SwipeableCell *row);
// The parts of a gesture with a path of its own (a drag held still, a pan
// cancelled with Esc): the left button pressed at pos of target, which must
// be reachable; the pressed pointer moved to pos of target; the button
// released there. Moves and the release go in through the window where the
// press went, as a real pointer's do, and may leave target.
void pressMouse(QWidget *target, QPoint pos = QPoint());
void moveMouse(QWidget *target, QPoint pos);
void releaseMouse(QWidget *target, QPoint pos);
// Presses the left button at pos, holds it for duration with the event loop
// running, and releases it. A widget's timer of a shorter interval (a long
// press; a coarse timer may fire 5% late) has fired before the release,
// however late the process gets the processor.
void pressAndHold(QWidget *target, std::chrono::milliseconds duration, QPoint pos = QPoint());
// Turns the mouse wheel over target by steps notches (positive: away from
// the user, which scrolls up; 0.5 is half a notch of a fine wheel).
void turnWheel(QWidget *target, qreal steps, QPoint pos = QPoint());
// A turn of the wheel by angleDelta (eighths of a degree, 120 a notch; x
// sideways, positive to the left) with modifiers held.
void turnWheelBy(QWidget *target, QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint pos = QPoint());
// Turns the wheel over the scroll areas around target, innermost first,
// until area of target (all of it when null) lies in their viewports, as a
// user scrolls to what is to be clicked; fails the test, answering false,
// when the wheel cannot bring it there.
bool scrollIntoView(QWidget *target, QRect area = QRect());

// A click in the middle of the row or item at index of a list, table or
// tree, scrolled into view with the wheel first.
void clickItem(QAbstractItemView *view, const QModelIndex &index);
void doubleClickItem(QAbstractItemView *view, const QModelIndex &index);
// The row of a one-column list.
void clickRow(QAbstractItemView *view, int row);

// The menu on screen (a context menu or a drop-down), waiting for it as
// long as waitUntil does; null when none comes.
QMenu *waitForMenu();
// Clicks the entry of the shown menu whose text is text; answers whether
// there was such a menu and an enabled entry.
bool chooseMenuEntry(const QString &text);

// Keys go to the widget that has the keyboard focus, through its window.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text into the focus widget, a key at a time.
void typeText(const QString &text);
// Gives target the keyboard focus by clicking it (a field) and types text.
void typeInto(QWidget *target, const QString &text);
// The same, over what target holds: Ctrl+A selects it first, so text
// replaces it (an empty text erases it).
void typeOver(QWidget *target, const QString &text);
// Waits, as long as waitUntil does, until window is exposed and active
// (holds the keyboard): under xcb activation takes a round trip to the X
// server, which a busy machine answers late. Fails the test naming the
// window, and answers false, when it does not come.
bool waitForWindowActive(const QWidget *window);
// Answers Qt's own file dialog (not the platform's) with the file at path:
// types the path into its name field and presses Enter; answers whether
// the dialog took it.
bool chooseFile(QFileDialog *dialog, const QString &path);

// The alert on screen, waiting for it as long as waitUntil does: it is shown
// through the event loop, often after a peer's answer, which a loaded
// machine under a sanitizer brings late. Null when none comes.
UIAlertView *waitForAlert();
// Waits until the alert shown holds the keyboard focus on one of its
// buttons, as it takes it once it is up; answers whether it does.
bool waitForAlertFocus();
// The screen on top of stack once it is of class T, its push brought to
// its end: a push can follow a click late (after a reply, or on a loaded
// machine), so this waits as long as waitUntil does. Fails the test naming
// T, and answers null, when none comes.
template<class T>
T *waitForTopScreen(NavigationController *stack)
{
    T *screen = nullptr;
    const bool came = stack && waitUntil([stack, &screen] {
        stack->finishTransition();
        screen = qobject_cast<T *>(stack->topViewController());
        return screen != nullptr;
    });
    if (!came)
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came on top of the navigation stack";
    return screen;
}

// What takes the user back from the top screen of stack: the screen's own
// left button where its stack gave it one (the "nav_back" of the
// application's stacks), else the bar's back button. Null without a stack.
QAbstractButton *backButton(const NavigationController *stack);

// Clicks the button of the shown alert whose title is buttonTitle; answers
// whether there was such an alert and button.
bool answerAlert(const QString &buttonTitle);

// Destroys the objects whose deleteLater() has been called (a test body is
// outside any event loop, where they would wait for ever).
void processDeferredDeletes();

// What the widget shows, drawn at scale pixels per point.
QImage screenshot(QWidget *widget, qreal scale = 1);

// Whether web pages (Qt WebEngine) can load in this process: not under
// AddressSanitizer, which stops inside Chromium's own code as soon as a page
// loads (new-delete-type-mismatch). A test that shows a web page skips
// itself when this is false; the release run covers it.
bool canShowWebPages();
