#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>

class FormSheetController;
class NavigationBar;
class QAbstractButton;
class QApplication;
class QWidget;
class ViewController;

// The application's look in one place. setUIAppearance gives the whole
// application its widget style (Fusion), a palette of the design colours,
// the style sheet (resources/style: base.qss, then one file per screen
// folder), the Chinese font and Qt's own words in Chinese, so that every
// platform and desktop theme draws the same. Screens only name the look a widget takes (standard or
// grey button, bar translucent or not).
//
// The design colours are named once, in designColours(); the sheets write
// them as "@name".
class UIDefaultStyle
{
public:
    static const QColor kButtonNormal;        // rgb(13, 220, 239)
    static const QColor kButtonHighlighted;   // rgb(9, 193, 210)
    static const QColor kGrayNormal;          // rgb(217, 217, 217)
    static const QColor kGrayHighlighted;     // rgb(176, 176, 176)
    // The family the application's texts are set in.
    static const QString kFontFamily;
    // Where emoji come from (Debian: fonts-noto-color-emoji).
    static const QString kEmojiFontFamily;
    // What a value shows that has not been read yet (or was never reported):
    // a blank would look like a value that is empty.
    static const QString kNoValue;

    // One point of the standard colour and of its highlighted form, which a
    // button stretches over its background.
    static QImage buttonNormalBgImage();
    static QImage buttonHightLightBgImage();
    // The standard backgrounds, clipped to the corner radius (0: square;
    // the sheet has the radii 2, 3, 4, 5 and 8).
    static void setButtonWithCornerRadius(QAbstractButton *button, qreal radius);
    // The standard backgrounds only; corners as they were.
    static void setButtonNormal(QAbstractButton *button);
    static void setButtonGray(QAbstractButton *button);
    // Title white, light grey while pressed.
    static void setButtonTitleColor(QAbstractButton *button);

    // Translucent: nothing behind the bar and the screen starts under it;
    // opaque: "nav_bg" and the screen below it. Never a line under the bar.
    static void setNavigationBarTranslucent(NavigationBar *bar, bool translucent);
    static void setNavigationBarBackColor(NavigationBar *bar, const QColor &color);
    // The picture behind the bar, and the bar opaque.
    static void setNavigationBarBackImage(NavigationBar *bar, const QPixmap &image);
    // The screen background "background_classic.jpg" behind every child of
    // view, filling it as it is now.
    static void insertSubBgViewInView(QWidget *view);

    // The style sheet and font of every widget of the application, and Qt's
    // own translations.
    static void setUIAppearance(QApplication &application);
    // Whether the Chinese font is installed; logs how to install it when not.
    // Reads the system's fonts: not before the first screen is shown.
    static bool checkChineseFont();
    // The sheets, base first, with the design colours filled in.
    static QString styleSheet();
    // Each sheet file by name ("base.qss", "main.qss", ...), as written.
    static QMap<QString, QString> styleSheetFiles();
    // The design colours by the name the sheets use ("accent" for @accent).
    static const QMap<QString, QColor> &designColours();
    // The palette of the design colours: what a widget the sheet does not
    // style shows, whatever the desktop's theme.
    static QPalette palette();

    // The bottom sheet holding screen, made but not shown; its lower edge on
    // the target's (the pickers use the target's width and 280 points).
    static FormSheetController *bottomAppearSheetCtrlWithSizeViewControllerTargetView(const QSize &size,
                                                                                     ViewController *screen,
                                                                                     QWidget *target);
    // The same sheet, presented sliding up.
    static FormSheetController *presentSheetCtrlFromBottomWithSizeViewControllerTargetView(const QSize &size,
                                                                                          ViewController *screen,
                                                                                          QWidget *target);

private:
    static void setButtonLook(QAbstractButton *button, const char *look);
};
