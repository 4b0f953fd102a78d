// The application's style sheet: a base and one file per screen folder. A
// brace lost in a merge silently drops the whole look; a rule starting with
// a bare "#name" styles every widget of that outlet name on every screen.
#include "UI/Foundation/UIDefaultStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QStringList warnings;

void record(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        warnings.append(message);
}

TEST(StyleSheet, ParsesAndGivesTheStandardButtonItsColour)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(record);
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(UIDefaultStyle::styleSheet());
    QPushButton button(QStringLiteral("确定"));
    button.resize(100, 40);
    UIDefaultStyle::setButtonWithCornerRadius(&button, 4);
    const QColor edge = button.grab().toImage().pixelColor(6, 20);
    qApp->setStyleSheet(before);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("parse")).isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(edge, UIDefaultStyle::kButtonNormal);
}

// The selectors of every rule of a sheet, comments left out.
QStringList selectorsOf(QString sheet)
{
    sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
    QStringList selectors;
    for (const QString &block : sheet.split(QLatin1Char('}'))) {
        const QString head = block.section(QLatin1Char('{'), 0, 0);
        if (!block.contains(QLatin1Char('{')))
            continue;
        for (const QString &selector : head.split(QLatin1Char(',')))
            selectors.append(selector.simplified());
    }
    return selectors;
}

TEST(StyleSheet, EveryRuleStartsWithTheClassThatOwnsIt)
{
    const QMap<QString, QString> files = UIDefaultStyle::styleSheetFiles();
    ASSERT_TRUE(files.contains(QStringLiteral("base.qss")));
    EXPECT_GT(files.size(), 5) << "one file per screen folder";
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QStringList selectors = selectorsOf(file.value());
        EXPECT_FALSE(selectors.isEmpty()) << file.key().toStdString();
        for (const QString &selector : selectors)
            EXPECT_FALSE(selector.startsWith(QLatin1Char('#'))) << file.key().toStdString() << ": " << selector.toStdString();
    }
    // The check finds what it looks for.
    EXPECT_EQ(selectorsOf(QStringLiteral("/* #x {} */ A #b, #c { x: y; }")),
              (QStringList{QStringLiteral("A #b"), QStringLiteral("#c")}));
}

TEST(StyleSheet, ColoursAreTheDesignColoursByName)
{
    const QString sheet = UIDefaultStyle::styleSheet();
    const QRegularExpression unknown(QStringLiteral(R"(@\w+)"));
    EXPECT_FALSE(sheet.contains(unknown)) << sheet.mid(sheet.indexOf(unknown), 40).toStdString();
    // Longer names are not read as a shorter one and a tail.
    EXPECT_TRUE(sheet.contains(UIDefaultStyle::designColours().value(QStringLiteral("accentText")).name()));
    EXPECT_TRUE(UIDefaultStyle::styleSheetFiles().value(QStringLiteral("base.qss")).contains(QStringLiteral("@accent;")));
}

// A dark desktop theme gave typed text nearly white on the sheet's white
// fields: the application brings its own style and palette.
TEST(StyleSheet, TheLookIsTheSameUnderADarkDesktopTheme)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    QApplication::setPalette(dark);
    UIDefaultStyle::setUIAppearance(*qApp);

    QLineEdit field;
    field.resize(200, 40);
    field.setText(QStringLiteral("█████"));
    const QImage picture = field.grab().toImage();
    int darkest = 255;
    for (int x = 0; x < picture.width(); ++x)
        darkest = std::min(darkest, picture.pixelColor(x, picture.height() / 2).lightness());
    EXPECT_EQ(picture.pixelColor(picture.width() - 4, picture.height() / 2), QColor(Qt::white)) << "the field is white";
    EXPECT_LT(darkest, 100) << "its text is dark";
    EXPECT_EQ(field.palette().color(QPalette::Text), UIDefaultStyle::designColours().value(QStringLiteral("text")));
}

} // namespace
