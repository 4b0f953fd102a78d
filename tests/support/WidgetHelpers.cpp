#include "support/WidgetHelpers.h"

#include "UI/Common/UIAlertView.h"
#include "UI/Common/UIAlertViewEx.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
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
