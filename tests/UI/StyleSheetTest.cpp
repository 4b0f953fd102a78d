// The application's style sheet is one file that every screen's block is
// appended to: a brace lost in a merge silently drops the whole look.
#include "UI/Common/UIDefaultStyle.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>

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

} // namespace
