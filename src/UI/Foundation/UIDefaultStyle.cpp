#include "UI/Foundation/UIDefaultStyle.h"

#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/ToolkitTranslation.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/ImageView.h"
#include "Utils/Categories/ImageMabrel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

const QColor UIDefaultStyle::kButtonNormal{13, 220, 239};
const QColor UIDefaultStyle::kButtonHighlighted{9, 193, 210};
const QColor UIDefaultStyle::kGrayNormal{217, 217, 217};
const QColor UIDefaultStyle::kGrayHighlighted{176, 176, 176};
const QString UIDefaultStyle::kFontFamily = QStringLiteral("WenQuanYi Micro Hei");
const QString UIDefaultStyle::kEmojiFontFamily = QStringLiteral("Noto Color Emoji");
const QString UIDefaultStyle::kNoValue = QStringLiteral("--");

const QMap<QString, QColor> &UIDefaultStyle::designColours()
{
    static const QMap<QString, QColor> colours{
        {QStringLiteral("accent"), kButtonNormal},
        {QStringLiteral("accentPressed"), kButtonHighlighted},
        {QStringLiteral("gray"), kGrayNormal},
        {QStringLiteral("grayPressed"), kGrayHighlighted},
        // Text on white, on the light ground and on a pressed row; links and
        // values. The accent's hue, dark enough to read (4.5:1) on all three.
        {QStringLiteral("accentText"), QColor(0x07, 0x70, 0x7f)},
        // A segment's edge: the accent's hue, dark enough to make out (3:1)
        // on white and on the light ground.
        {QStringLiteral("accentEdge"), QColor(0x09, 0x9b, 0xa9)},
        // The title of a live button, on the standard and the grey
        // backgrounds alike, pressed or not: white would not read on them.
        {QStringLiteral("buttonText"), QColor(0x33, 0x33, 0x33)},
        {QStringLiteral("text"), QColor(0x33, 0x33, 0x33)},
        {QStringLiteral("textStrong"), QColor(0x22, 0x22, 0x22)},
        // Lighter than the text, still readable on the grounds (4.5:1).
        {QStringLiteral("textSecondary"), QColor(0x66, 0x66, 0x66)},
        {QStringLiteral("textDisabled"), QColor(0x70, 0x70, 0x70)},
        // A disabled button: no fill colour, a dashed edge.
        {QStringLiteral("disabledGround"), QColor(Qt::white)},
        {QStringLiteral("disabledBorder"), QColor(0x9a, 0x9a, 0x9a)},
        // A pressed title over a coloured or dark ground.
        {QStringLiteral("textPressed"), QColor(0xd3, 0xd3, 0xd3)},
        {QStringLiteral("ground"), QColor(0xf4, 0xf6, 0xf7)},
        // The ground of grouped lists (about, service request, coupons, chat).
        {QStringLiteral("groupedGround"), QColor(0xef, 0xef, 0xf4)},
        {QStringLiteral("surface"), QColor(Qt::white)},
        {QStringLiteral("pressedSurface"), QColor(0xe6, 0xe6, 0xe6)},
        {QStringLiteral("fieldBorder"), QColor(0xd9, 0xd9, 0xd9)},
        // A text field's edge, its only mark on a white row or a light
        // ground: 3:1 on white, the ground and the grouped ground.
        {QStringLiteral("fieldEdge"), QColor(0x8a, 0x8a, 0x8a)},
        {QStringLiteral("separator"), QColor(0xe5, 0xe5, 0xe5)},
        // Red, dark enough for a white title.
        {QStringLiteral("danger"), QColor(234, 12, 0)},
        // What shows where a kettle model has no background picture.
        {QStringLiteral("night"), QColor(38, 84, 112)},
    };
    return colours;
}

QPalette UIDefaultStyle::palette()
{
    const auto &colour = designColours();
    QPalette palette;
    palette.setColor(QPalette::Window, colour["ground"]);
    palette.setColor(QPalette::WindowText, colour["text"]);
    palette.setColor(QPalette::Base, colour["surface"]);
    palette.setColor(QPalette::AlternateBase, colour["ground"]);
    palette.setColor(QPalette::Text, colour["text"]);
    palette.setColor(QPalette::PlaceholderText, colour["textSecondary"]);
    palette.setColor(QPalette::Button, colour["surface"]);
    palette.setColor(QPalette::ButtonText, colour["text"]);
    palette.setColor(QPalette::BrightText, colour["surface"]);
    // Selected text is white: on the accent itself it would not read.
    palette.setColor(QPalette::Highlight, colour["accentText"]);
    palette.setColor(QPalette::HighlightedText, colour["surface"]);
    palette.setColor(QPalette::Link, colour["accentText"]);
    palette.setColor(QPalette::LinkVisited, colour["accentText"]);
    palette.setColor(QPalette::ToolTipBase, colour["surface"]);
    palette.setColor(QPalette::ToolTipText, colour["text"]);
    palette.setColor(QPalette::Light, colour["surface"]);
    palette.setColor(QPalette::Midlight, colour["separator"]);
    palette.setColor(QPalette::Mid, colour["fieldBorder"]);
    palette.setColor(QPalette::Dark, colour["textSecondary"]);
    palette.setColor(QPalette::Shadow, colour["text"]);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, colour["textDisabled"]);
    return palette;
}

QImage UIDefaultStyle::buttonNormalBgImage()
{
    return ImageMabrel::mabrel_imageWithColor(kButtonNormal);
}

QImage UIDefaultStyle::buttonHightLightBgImage()
{
    return ImageMabrel::mabrel_imageWithColor(kButtonHighlighted);
}

void UIDefaultStyle::setButtonWithCornerRadius(QAbstractButton *button, qreal radius)
{
    // The radius is the button's own; its colours come from the look.
    button->setProperty("corner", qRound(radius));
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

void UIDefaultStyle::setButtonTitleColor(QAbstractButton *button)
{
    button->setProperty("title", QStringLiteral("light"));
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void UIDefaultStyle::setButtonLook(QAbstractButton *button, const char *look)
{
    button->setProperty("look", QString::fromLatin1(look));
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void UIDefaultStyle::setNavigationBarTranslucent(NavigationBar *bar, bool translucent)
{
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
    bar->setTranslucent(false);
}

void UIDefaultStyle::insertSubBgViewInView(QWidget *view)
{
    auto *background = new ImageView(view);
    background->setObjectName(QStringLiteral("subBgView"));
    background->setImage(BundleImage::imageNamed(QStringLiteral("background_classic.jpg")).toImage());
    background->setGeometry(view->rect());
    background->lower();
    background->show();
}

QMap<QString, QString> UIDefaultStyle::styleSheetFiles()
{
    QMap<QString, QString> files;
    const QDir folder(QStringLiteral(":/style"));
    for (const QString &name : folder.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, QString::fromUtf8(file.readAll()));
    }
    return files;
}

QString UIDefaultStyle::styleSheet()
{
    QMap<QString, QString> files = styleSheetFiles();
    // The base (Qt's own types, the application-wide looks) first, so that
    // a screen's rule wins over it.
    QString sheet = files.take(QStringLiteral("base.qss"));
    for (const QString &text : std::as_const(files))
        sheet += QLatin1Char('\n') + text;
    // The longest name first: "@accentText" is not "@accent" + "Text".
    QStringList names = designColours().keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : std::as_const(names))
        sheet.replace(QLatin1Char('@') + name, designColours().value(name).name());
    return sheet;
}

void UIDefaultStyle::setUIAppearance(QApplication &application)
{
    // The same style and palette on every platform, whatever the desktop's
    // theme (a dark one would give white text on the sheet's white fields).
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette());
    // Naming the family reads no font yet: the launch screen shows before
    // the system's fonts are scanned.
    // Emoji in names and messages come from the colour emoji font: the
    // Chinese font has none, and the system's own fallback may pick a font
    // without them (an empty box) or a plain one. Also for a font made
    // from the family's name alone.
    QFont::insertSubstitution(kFontFamily, kEmojiFontFamily);
    QFont font(kFontFamily);
    font.setFamilies({kFontFamily, kEmojiFontFamily});
    font.setPixelSize(14);
    QApplication::setFont(font);
    application.setStyleSheet(styleSheet());
    // What Qt draws itself (a field's menu, the file chooser) speaks the
    // same language as the screens.
    ToolkitTranslation::install(application);
}

bool UIDefaultStyle::checkChineseFont()
{
    if (QFontDatabase::families().contains(kFontFamily))
        return true;
    qWarning("The Chinese font \"%s\" is missing (Debian: fonts-wqy-microhei): texts may show as boxes",
             qPrintable(kFontFamily));
    return false;
}

FormSheetController *UIDefaultStyle::bottomAppearSheetCtrlWithSizeViewControllerTargetView(const QSize &size,
                                                                                          ViewController *screen,
                                                                                          QWidget *target)
{
    return new FormSheetController(size, screen, target);
}

FormSheetController *UIDefaultStyle::presentSheetCtrlFromBottomWithSizeViewControllerTargetView(const QSize &size,
                                                                                           ViewController *screen,
                                                                                           QWidget *target)
{
    FormSheetController *sheet = bottomAppearSheetCtrlWithSizeViewControllerTargetView(size, screen, target);
    sheet->presentAnimated(true);
    return sheet;
}
