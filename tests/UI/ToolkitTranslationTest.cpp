// Qt's own words read in the application's language.
#include "support/TextContrast.h"
#include "support/WidgetHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A text field's menu, opened as a user opens it with a right click, offers
// its entries in Chinese: none reads as Qt's English source text, each
// holds a Chinese character.
TEST(ToolkitTranslation, ATextFieldsMenuReadsInChinese)
{
    std::unique_ptr<QWidget> window = groundWindow(80, Qt::white);
    auto *field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("账号"));
    window->layout()->addWidget(field);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window.get()));
    typeInto(field, QStringLiteral("kettle"));
    const QStringList english{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Cut"), QStringLiteral("Copy"),
                              QStringLiteral("Paste"), QStringLiteral("Delete"), QStringLiteral("Select All")};
    const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
    rightClick(field);
    QMenu *menu = waitForMenu();
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            entries.append(action->text().remove(QLatin1Char('&')));
    }
    EXPECT_GE(entries.size(), english.size()) << entries.join(QStringLiteral(", ")).toStdString();
    for (const QString &entry : std::as_const(entries)) {
        EXPECT_TRUE(entry.contains(chinese)) << entry.toStdString();
        EXPECT_FALSE(english.contains(entry.section(QLatin1Char('\t'), 0, 0))) << entry.toStdString();
    }
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
}

} // namespace
