/*
 * Holds the app's shared look. Two button looks are applied through a dynamic "look" property,
 * which rules appended to the bundled stylesheet match. It also has helpers for the navigation bar
 * background, sets the application font, checks that the Chinese font is installed, and makes
 * bottom sheets. The colour constants reach buttons only through styleSheet, so setUIAppearance
 * has to be called on the application for the looks to show.
 */
#include "UI/Common/UIDefaultStyle.h"

#include "UI/Common/FormSheetController.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Kit/BundleImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStyle>

// Each look has a colour at rest and a colour while pressed; styleSheet pairs them with the
// :pressed selector.
const QColor UIDefaultStyle::kButtonNormal{13, 220, 239};
const QColor UIDefaultStyle::kButtonHighlighted{9, 193, 210};
const QColor UIDefaultStyle::kGrayNormal{217, 217, 217};
const QColor UIDefaultStyle::kGrayHighlighted{176, 176, 176};
const QString UIDefaultStyle::kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

void UIDefaultStyle::setButtonWithCornerRadius(QAbstractButton *button, qreal radius)
{
    // The radius is the button's own; its colours come from the look.
    button->setStyleSheet(QStringLiteral("border-radius: %1px;").arg(radius));
    setButtonLook(button, "standard");
}

void UIDefaultStyle::setButtonNormal(QAbstractButton *button)
{
    setButtonLook(button, "standard");
}

void UIDefaultStyle::setButtonGray(QAbstractButton *button)
{
    setButtonLook(button, "gray");
}

void UIDefaultStyle::setButtonLook(QAbstractButton *button, const char *look)
{
    button->setProperty("look", QString::fromLatin1(look));
    // Qt stylesheets do not re-match property selectors on their own when a dynamic property
    // changes; without unpolish and polish, the button would keep its old colours.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void UIDefaultStyle::setNavigationBarTranslucent(NavigationBar *bar, bool translucent)
{
    // Translucent uses the "transparent" image; opaque uses "nav_bg".
    bar->setBackgroundImage(translucent ? BundleImage::imageNamed(QStringLiteral("transparent"))
                                        : BundleImage::imageNamed(QStringLiteral("nav_bg")));
    bar->setTranslucent(translucent);
}

void UIDefaultStyle::setNavigationBarBackColor(NavigationBar *bar, const QColor &color)
{
    bar->setBackgroundColor(color);
}

void UIDefaultStyle::setNavigationBarBackImage(NavigationBar *bar, const QPixmap &image)
{
    bar->setBackgroundImage(image);
    // A full background image implies an opaque bar.
    bar->setTranslucent(false);
}

QString UIDefaultStyle::styleSheet()
{
    QFile file(QStringLiteral(":/style/default.qss"));
    // If the resource cannot be opened, the base is empty and only the look rules apply.
    const QString base = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const auto rule = [](const QString &selector, const QColor &color) {
        // QColor::name gives "#rrggbb", which a stylesheet accepts.
        return QStringLiteral("%1 { background-color: %2; }\n").arg(selector, color.name());
    };
    return base + rule(QStringLiteral("QAbstractButton[look=\"standard\"]"), kButtonNormal)
           + rule(QStringLiteral("QAbstractButton[look=\"standard\"]:pressed"), kButtonHighlighted)
           + rule(QStringLiteral("QAbstractButton[look=\"gray\"]"), kGrayNormal)
           + rule(QStringLiteral("QAbstractButton[look=\"gray\"]:pressed"), kGrayHighlighted);
}

void UIDefaultStyle::setUIAppearance(QApplication &application)
{
    // Naming the family reads no font yet: the launch screen shows before
    // the system's fonts are scanned.
    QFont font(kFontFamily);
    font.setPixelSize(14);
    QApplication::setFont(font);
    // The font is set first and the stylesheet after it.
    application.setStyleSheet(styleSheet());
}

bool UIDefaultStyle::checkChineseFont()
{
    // Asking for the families scans the installed fonts, which is why this check is separate from
    // setUIAppearance.
    if (QFontDatabase::families().contains(kFontFamily))
        return true;
    // It only warns and returns false; the caller decides what follows.
    qWarning("The Chinese font \"%s\" is missing (Debian: fonts-wqy-microhei): texts may show as boxes",
             qPrintable(kFontFamily));
    return false;
}

FormSheetController *UIDefaultStyle::bottomAppearSheetCtrlWithSizeViewControllerTargetView(const QSize &size,
                                                                                          ViewController *screen,
                                                                                          QWidget *target)
{
    // Passes the sheet's size, the screen it shows, and the widget it appears over straight to the
    // new controller.
    return new FormSheetController(size, screen, target);
}
