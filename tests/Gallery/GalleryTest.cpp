// The gallery's fixture and the index of its pictures.
#include "Gallery/GalleryTest.h"

#include "Gallery/GalleryFocusTest.h"
#include "support/ContrastSweep.h"

#include "UI/Common/MallCell.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/ViewController.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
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

QString screenOfPicture(const QString &name)
{
    // Families whose second word names the screen, and screens named by
    // more words than their family's.
    static const QStringList families = {QStringLiteral("account"), QStringLiteral("kettles"), QStringLiteral("kit"),
                                         QStringLiteral("mode")};
    static const QStringList longNames = {QStringLiteral("kettles-add-existing"), QStringLiteral("kettles-add-kettle"),
                                          QStringLiteral("main-no-kettle")};
    for (const QString &screen : longNames) {
        if (name == screen || name.startsWith(screen + QLatin1Char('-')))
            return screen;
    }
    const QStringList words = name.split(QLatin1Char('-'));
    return families.contains(words.first()) && words.size() > 1 ? words.mid(0, 2).join(QLatin1Char('-'))
                                                                 : words.first();
}

namespace {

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
        // Each screen's pictures together, in the order of their names.
        QMap<QString, QStringList> screens;
        for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            const QString picture = name.chopped(4);
            screens[screenOfPicture(picture)].append(picture);
        }
        for (auto screen = screens.begin(); screen != screens.end(); ++screen) {
            html += QStringLiteral("<section><h2>%1</h2>\n").arg(screen.key().toHtmlEscaped());
            screen->sort();
            for (const QString &picture : std::as_const(*screen)) {
                html += QStringLiteral("<figure><img src=\"%1.png\"><figcaption>%2</figcaption></figure>\n")
                            .arg(picture, picture.toHtmlEscaped());
            }
            html += QStringLiteral("</section>\n");
        }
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
    ASSERT_TRUE(waitForWindowActive(window.get()));
}

void Gallery::TearDown()
{
    window.reset();
    processPostedEvents();
    BrokerCloudTest::TearDown();
}

void Gallery::show(ViewController *screen)
{
    // A message the screen before left (a "copied" toast) is no part of
    // this one's pictures.
    delete ToastView::visibleToast(window.get());
    window->setRootViewController(screen);
    processPostedEvents();
    // The old root goes, as the application's event loop destroys it once
    // the current event is handled: hidden, it would keep the focus.
    processDeferredDeletes();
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
    ASSERT_TRUE(waitUntil([this] { return focusSettled(window.get()); }))
        << "the focus stays on " << describe(QApplication::focusWidget());
    QImage picture = screenshot(window.get(), 2);
    // An open menu is a window of its own: drawn where it stands over this one.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        QPainter painter(&picture);
        popup->render(&painter, window->mapFromGlobal(popup->mapToGlobal(QPoint())));
    }
    const QString path = QDir(screensFolder()).filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    sweepContrast(window.get(), name);
    // What lies on top (an alert, a sheet, a popover) is walked with Tab:
    // the focus shows at each stop and stays within it. An open menu has
    // the keys to itself.
    if (!QApplication::activePopupWidget()) {
        SCOPED_TRACE("the focus on " + name.toStdString());
        walkFocus(window.get(), topLayer(window.get()));
    }
}

TEST(GalleryIndex, GroupsEachScreensPictures)
{
    const struct {
        const char *picture;
        const char *screen;
    } cases[] = {
        {"kettles-list", "kettles-list"},
        {"kettles-list-swiped", "kettles-list"},
        {"kettles-add-existing-no-code", "kettles-add-existing"},
        {"kettles-add-kettle", "kettles-add-kettle"},
        {"common-alert", "common"},
        {"common-single-input", "common"},
        {"common-bottom-sheet", "common"},
        {"main", "main"},
        {"main-side-menu", "main"},
        {"main-no-kettle", "main-no-kettle"},
        {"main-no-kettle-demo-sheet", "main-no-kettle"},
        {"home-3461H-idle", "home"},
        {"mode-info-3433H-too-many-common", "mode-info"},
        {"account-login-1-empty", "account-login"},
        {"chat-2-conversation", "chat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(screenOfPicture(QString::fromLatin1(c.picture)), QString::fromLatin1(c.screen)) << c.picture;
}
