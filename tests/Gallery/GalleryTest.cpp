// The gallery's fixture and the index of its pictures.
#include "Gallery/GalleryTest.h"

#include "UI/Common/MallCell.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/ViewController.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

QString screensFolder()
{
    QString folder = qEnvironmentVariableIsSet("KETTLE_SCREENS_DIR") ? qEnvironmentVariable("KETTLE_SCREENS_DIR")
                                                                     : QStringLiteral(KETTLE_SCREENS_DIR);
    // The pictures users see come from a real window; the offscreen ones
    // lie beside them, for comparison.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        folder += QStringLiteral("/") + QGuiApplication::platformName();
    QDir().mkpath(folder);
    return folder;
}

namespace {

// The screen a picture shows, from its name: "kettles-edit-owner" is the
// kettle edit screen, "home-3461H-idle" the home screen.
QString screenOfPicture(const QString &name)
{
    static const QStringList families = {QStringLiteral("account"), QStringLiteral("kit"), QStringLiteral("common"),
                                         QStringLiteral("mode"),    QStringLiteral("kettles"), QStringLiteral("main")};
    const QStringList words = name.split(QLatin1Char('-'));
    return families.contains(words.first()) && words.size() > 2 ? words.mid(0, 2).join(QLatin1Char('-'))
                                                                  : words.first();
}

// index.html: every picture of the folder, side by side, one row a screen,
// after the tests.
class GalleryIndex : public ::testing::Environment
{
public:
    void TearDown() override
    {
        const QDir folder(screensFolder());
        QString html = QStringLiteral(
            "<!doctype html><meta charset=\"utf-8\"><title>Screens (%1)</title>\n"
            "<style>body{font-family:sans-serif;background:#eee}section{border-top:1px solid #ccc}"
            "h2{font-size:16px;margin:12px}figure{display:inline-block;margin:12px;vertical-align:top;"
            "text-align:center}img{width:320px;box-shadow:0 2px 8px #0004}</style>\n")
                           .arg(QGuiApplication::platformName());
        QString screen;
        for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            const QString picture = name.chopped(4);
            if (screenOfPicture(picture) != screen) {
                html += QStringLiteral("%1<section><h2>%2</h2>\n")
                            .arg(screen.isEmpty() ? QString() : QStringLiteral("</section>\n"),
                                 screenOfPicture(picture).toHtmlEscaped());
                screen = screenOfPicture(picture);
            }
            html += QStringLiteral("<figure><img src=\"%1\"><figcaption>%2</figcaption></figure>\n")
                        .arg(name, picture.toHtmlEscaped());
        }
        if (!screen.isEmpty())
            html += QStringLiteral("</section>\n");
        QFile file(folder.filePath(QStringLiteral("index.html")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(html.toUtf8());
    }
};

[[maybe_unused]] ::testing::Environment *const galleryIndex = ::testing::AddGlobalTestEnvironment(new GalleryIndex);

// Whether the clear buttons of the fields have faded in or out with their
// text (they fade when the first letter comes or the last goes).
bool clearButtonsSettled(const QWidget *window)
{
    const QList<QLineEdit *> fields = window->findChildren<QLineEdit *>();
    return std::all_of(fields.cbegin(), fields.cend(), [](const QLineEdit *field) {
        if (!field->isVisible() || !field->isClearButtonEnabled())
            return true;
        const qreal opacity = field->text().isEmpty() ? 0 : 1;
        const QList<QToolButton *> buttons = field->findChildren<QToolButton *>();
        return std::all_of(buttons.cbegin(), buttons.cend(), [opacity](const QToolButton *button) {
            const QVariant shown = button->property("opacity");
            return !button->isVisible() || !shown.isValid() || qFuzzyCompare(shown.toReal() + 1, opacity + 1);
        });
    });
}

} // namespace

void Gallery::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(BrokerCloudTest::SetUp());
    window = std::make_unique<AppWindow>();
    window->makeKeyAndVisible();
    // The desktop gives the new window the keyboard, as it does to a
    // started application (under xcb that takes a round trip).
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void Gallery::TearDown()
{
    window.reset();
    processPostedEvents();
    BrokerCloudTest::TearDown();
}

void Gallery::show(ViewController *screen)
{
    window->setRootViewController(screen);
    processPostedEvents();
}

bool Gallery::goodsPicturesIn(const QWidget *screen)
{
    const QList<MallCell *> cells = screen->findChildren<MallCell *>();
    return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [](const MallCell *cell) {
        return !cell->findChild<ImageView *>(QStringLiteral("ivGoods"))->image().isNull();
    });
}

NavigationController *Gallery::pushOnStack(ViewController *screen, const QString &rootTitle)
{
    auto *navigation = new NavigationController(new PlaceholderViewController(rootTitle));
    show(navigation);
    navigation->pushViewController(screen, false);
    navigation->finishTransition();
    processPostedEvents();
    return navigation;
}

void Gallery::shoot(const QString &name)
{
    processPostedEvents();
    ASSERT_TRUE(waitUntil([this] { return clearButtonsSettled(window.get()); })) << "a clear button keeps fading";
    QImage picture = screenshot(window.get(), 2);
    // An open menu is a window of its own: drawn where it stands over this one.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        QPainter painter(&picture);
        popup->render(&painter, window->mapFromGlobal(popup->mapToGlobal(QPoint())));
    }
    const QString path = QDir(screensFolder()).filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
}
