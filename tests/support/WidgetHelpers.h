#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

class UIAlertView;

// Driving screens as a user would: find widgets by object name, click them,
// answer alerts, take pictures of what is shown.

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

// A left click in the middle of the button.
void click(QAbstractButton *button);

// The alert on screen, waiting a moment for it to come (it is shown through
// the event loop); null when none comes.
UIAlertView *waitForAlert();
// Taps the button of the shown alert whose title is buttonTitle; answers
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
