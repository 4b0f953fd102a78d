// The gallery's mode screens.
#include "Gallery/GalleryTest.h"

#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Mode/CustomModeEditor.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/ModeCellView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/SearchModeViewController.h"
#include "UI/Mode/SelectModeViewController.h"
#include "UI/Mode/StaticTableRows.h"
#include "support/ModeScreenCloud.h"
#include "support/PlainHttp.h"
#include "support/WidgetHelpers.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QToolButton>
#include <QUrlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// --- The mode screens, for a model with favourites (3433H) and one without (3461H) ---

class ModeGallery : public Gallery
{
protected:
    // Gallery's SetUp runs first so the window and cloud exist before the demo user signs in;
    // ASSERT_NO_FATAL_FAILURE leaves SetUp at the first fatal failure, and gtest then skips the
    // test body.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Gallery::SetUp());
        ASSERT_NO_FATAL_FAILURE(ModeScreenCloud::signInDemoUser());
    }

    // Builds the screen with this identifier from the "Mode" storyboard. The static_cast is
    // unchecked, so T must be the identifier's real class.
    template<class T>
    static T *scene(const char *identifier)
    {
        return static_cast<T *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QStringLiteral("Mode")));
    }

    // A stack whose root stands for the kettle home, with screen pushed on it.
    NavigationController *push(ViewController *screen) { return pushOnStack(screen, QStringLiteral("首页")); }

    // The mode selection of the kettle's model, browsing or picking.
    SelectModeViewController *showSelection(const KettlePtr &kettle, int type)
    {
        // The kettle and the browse or pick type are set before the screen goes onto the stack.
        auto *select = scene<SelectModeViewController>("SelectModeViewController");
        select->setKettle(kettle);
        select->setSelectModeType(type);
        // push goes through show, which replaces the window's root, so the stack of any earlier
        // call is destroyed here.
        push(select);
        return select;
    }

    // Runs the event loop until every mode row of root shows its icon.
    static bool waitForIcons(const QWidget *root)
    {
        // True once no mode cell has a null pixmap. With no ModeCellView at all, all_of is true at
        // once, so an empty list passes immediately.
        return waitUntil([root] {
            const QList<ModeCellView *> cells = root->findChildren<ModeCellView *>();
            return std::all_of(cells.begin(), cells.end(),
                               [](const ModeCellView *cell) {
                                   // findChild is dereferenced without a check: every cell must
                                   // hold a QLabel named modeIcon.
                                   return !cell->findChild<QLabel *>("modeIcon")->pixmap().isNull();
                               });
        });
    }

    // The service's next answer for the tags of model: its own, with the
    // tag group of that name holding its first tag only.
    static void serveOneTagIn(const QString &model, const QString &groupName)
    {
        // Resolves path against the cloud's base URL, adds deviceType=model as the query, and
        // returns the JSON body of the answer.
        const auto fetch = [&model](const char *path) {
            QUrl url = cloud().baseUrl().resolved(QUrl(QString::fromLatin1(path)));
            url.setQuery(QUrlQuery{{QStringLiteral("deviceType"), model}});
            return httpFetch(url).json();
        };
        // -1 marks "not found". The loop does not break, so if several groups share the name, the
        // last one's id wins.
        qint64 group = -1;
        for (const QJsonValue &entry : fetch("api/mode/taggroup/get").value(QStringLiteral("modeTagGroups")).toArray()) {
            if (entry[QStringLiteral("name")].toString() == groupName)
                group = entry[QStringLiteral("id")].toInteger();
        }
        // A failed ASSERT only returns from this helper, which is why the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(group, -1) << "no group " << groupName.toStdString();
        QJsonObject reply = fetch("api/mode/tag/get");
        QJsonArray tags;
        bool kept = false;
        for (const QJsonValue &tag : reply.value(QStringLiteral("modeTags")).toArray()) {
            // Tags of other groups are always kept. For the group's tags, std::exchange returns
            // the old flag and sets it: with tags a, b, c in the group, a sees false and is kept,
            // while b and c see true and are dropped.
            if (tag[QStringLiteral("modeTagGroup")].toInteger() != group || !std::exchange(kept, true))
                tags.append(tag);
        }
        // The rest of the reply stays as the service sent it; only the modeTags array is replaced.
        reply.insert(QStringLiteral("modeTags"), tags);
        // The edited reply is what the screen receives when it asks for tags.
        cloud().replyWith(QStringLiteral("api/mode/tag/get"), devcloud::CloudReply::json(reply));
    }

    // Runs the event loop until the page shows its picture at the top and
    // its button below (a minute: the first page of the process starts the
    // engine, slow under the sanitizers).
    static bool waitForPage(const WebViewController *page)
    {
        // Colours compared against the middle column of the grabbed page.
        const QColor ground(0xf7, 0xf7, 0xf7);
        const QColor button(0x08, 0x83, 0x8f);
        return waitUntil([page, ground, button] {
            // Until the page has a web view there is no image, and the check retries.
            const QImage picture = page->webView() ? page->webView()->grab().toImage() : QImage();
            // Row 20 still in the ground colour means the picture at the top has not been drawn
            // yet.
            if (picture.isNull() || picture.pixelColor(picture.width() / 2, 20) == ground)
                return false;
            // Scans every second row, top to bottom, for the button's colour.
            for (int y = 0; y < picture.height(); y += 2) {
                if (picture.pixelColor(picture.width() / 2, y) == button)
                    return true;
            }
            return false;
        }, 60000);
    }

    static const QStringList &modelGuids()
    {
        // Built once, on the first call. The soup kettle comes first, so every loop over it shoots
        // that model before the other.
        static const QStringList guids{ModeScreenCloud::soupKettleGuid, ModeScreenCloud::kettleGuid};
        return guids;
    }
};

// For each model, a fresh search screen for each of browse and pick. Only browse also gets the
// typed and no-match shots.
TEST_F(ModeGallery, ModeSearch)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        for (const int type : {SearchModeViewController::Browse, SearchModeViewController::Pick}) {
            auto *search = scene<SearchModeViewController>("SearchModeViewController");
            search->setKettle(kettle);
            search->setSelectModeType(type);
            push(search);
            ASSERT_TRUE(waitForIcons(search));
            // Names the picture, e.g. mode-search-3433H-browse.
            const QString use = type == SearchModeViewController::Browse ? QStringLiteral("browse") : QStringLiteral("pick");
            shoot(QStringLiteral("mode-search-%1-%2").arg(model, use));
            if (type == SearchModeViewController::Browse) {
                typeInto(search->searchBar(), QStringLiteral("茶"));
                // The results reload after typing, so the icons are awaited again.
                ASSERT_TRUE(waitForIcons(search));
                shoot(QStringLiteral("mode-search-%1-typed").arg(model));
                // A word no mode of the model has.
                typeOver(search->searchBar(), QStringLiteral("咖啡豆"));
                // Waits for an empty table rather than for icons: waitForIcons passes at once when
                // there are no cells.
                ASSERT_TRUE(waitUntil([search] { return search->tableView()->count() == 0; }));
                shoot(QStringLiteral("mode-search-%1-no-match").arg(model));
            }
        }
    }
}

TEST_F(ModeGallery, ModeDetailAndAlert)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        // A recipe with a purchase page where the model has one.
        const qint64 code = model == QStringLiteral("3433H") ? 301 : 101;
        // A detail screen for the chosen mode code, then its order sheet, then the alert for the
        // model's first own mode.
        auto *info = scene<ModeInfoViewController>("ModeInfoViewController");
        info->setWorkMode(ModeScreenCloud::modeOf(kettle, code));
        push(info);
        ASSERT_TRUE(waitUntil([info] { return !info->findChild<ImageView *>("imageView")->image().isNull(); }));
        shoot(QStringLiteral("mode-info-%1").arg(model));
        click(info->btnOrder());
        // The order button's sheet is looked up as a child of the window.
        auto *order = window->findChild<FormSheetController *>();
        ASSERT_NE(order, nullptr);
        ASSERT_TRUE(waitUntil([order] { return order->viewController()->isOnScreen(); }));
        shoot(QStringLiteral("mode-info-%1-order").arg(model));
        // Dismissed without animation and deleted before the next model's turn; otherwise
        // findChild could return this stale sheet instead of the new one.
        order->dismissAnimated(false);
        processDeferredDeletes();

        // An empty optional becomes an empty list, which the ASSERT below turns into a failure.
        const QList<WorkModePtr> own = services().modes().privateModesOfKettleType(model).value_or(QList<WorkModePtr>());
        ASSERT_FALSE(own.isEmpty());
        auto *alert = scene<ModeAlertViewController>("ModeAlertViewController");
        alert->setMode(own.first());
        // The alert is put in a centred 300×190 sheet by hand, parented to the window.
        auto *sheet = new FormSheetController(QSize(300, 190), alert, window.get());
        sheet->setCentered(true);
        sheet->presentAnimated(false);
        shoot(QStringLiteral("mode-alert-%1").arg(model));
        sheet->dismissAnimated(false);
        // Lets the dismissed sheet be deleted before the next iteration looks for
        // FormSheetController again.
        processDeferredDeletes();
    }
}

TEST_F(ModeGallery, ModeSelection)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        for (const int type : {SelectModeViewController::Browse, SelectModeViewController::Pick}) {
            SelectModeViewController *select = showSelection(kettle, type);
            ASSERT_TRUE(waitForIcons(select));
            const QString use = type == SelectModeViewController::Browse ? QStringLiteral("browse") : QStringLiteral("pick");
            shoot(QStringLiteral("mode-select-%1-%2").arg(model, use));
            // Pick only gets its first shot; the own-modes tab and the swipe are shot in browse.
            if (type == SelectModeViewController::Pick)
                continue;
            // The own modes, one row open.
            click(select->scrollBar()->itemAt(int(select->modeTagGroups().size())));
            ASSERT_TRUE(waitForIcons(select));
            SwipeableCell *own = ModeScreenCloud::cellAt(select, 0);
            // A 150-pixel drag leftwards, from 70 to 220 pixels inside the right edge, at half
            // height, swipes the first own mode open.
            drag(own, QPoint(own->width() - 70, own->height() / 2), QPoint(own->width() - 220, own->height() / 2));
            // Ends the slide at once so the shot shows the row fully open.
            own->finishAnimation();
            shoot(QStringLiteral("mode-select-%1-own").arg(model));
        }
    }
}

TEST_F(ModeGallery, ModeEditors)
{
    for (const QString &guid : modelGuids()) {
        const KettlePtr kettle = ModeScreenCloud::addKettle(services(), guid);
        const QString model = kettle->type()->name();
        // The storyboard identifier of the editor depends on the model: 3433H uses
        // CustomMode2ViewController and the other uses CustomMode1ViewController.
        const QString scene = model == QStringLiteral("3433H") ? QStringLiteral("CustomMode2ViewController")
                                                                : QStringLiteral("CustomMode1ViewController");
        const QList<WorkModePtr> own = services().modes().privateModesOfKettleType(model).value_or(QList<WorkModePtr>());
        ASSERT_FALSE(own.isEmpty());
        // A null mode gives the "new" editor and the first own mode the "edit" one, as the picture
        // suffix below shows.
        for (const WorkModePtr &mode : {WorkModePtr(), own.first()}) {
            auto *editor = static_cast<CustomModeEditor *>(
                installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(scene, QStringLiteral("Mode")));
            editor->setKettle(kettle);
            editor->setWorkMode(mode);
            push(editor);
            shoot(QStringLiteral("mode-editor-%1-%2").arg(model, mode ? QStringLiteral("edit") : QStringLiteral("new")));
        }
        // Each wheel over the editor on top: the first as "-picker", then
        // the others by their row.
        auto *editor = static_cast<NavigationController *>(window->rootViewController())->topViewController();
        // Row indexes of the editor's wheels, by model.
        const QList<int> wheels = model == QStringLiteral("3433H") ? QList<int>{3, 4, 6, 7, 9, 10} : QList<int>{3, 5};
        for (const int row : wheels) {
            SCOPED_TRACE(row);
            // row() can give null for an index the table lacks, and that is asserted next.
            QWidget *target = editor->findChild<StaticTableRows *>()->row(row);
            ASSERT_NE(target, nullptr);
            ASSERT_TRUE(scrollIntoView(target));
            click(target);
            // A click either opens the wheel's sheet or brings an alert; both are awaited.
            ASSERT_TRUE(waitUntil([this] {
                return window->findChild<FormSheetController *>() != nullptr || UIAlertViewEx::visibleAlert();
            }));
            if (UIAlertViewEx::visibleAlert()) {
                // The row refuses while its setting is off (dechlorination
                // without boiling first): the alert, then the setting on.
                shoot(QStringLiteral("mode-editor-%1-alert-%2").arg(model).arg(row));
                // Answering first closes the alert, so the checkbox can be reached.
                ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
                auto *boil = editor->findChild<QCheckBox *>(QStringLiteral("swIsBoil"));
                ASSERT_NE(boil, nullptr);
                ASSERT_TRUE(scrollIntoView(boil));
                click(boil);
                ASSERT_TRUE(scrollIntoView(target));
                click(target);
                // After boiling is switched on, the same row must now open its sheet.
                ASSERT_TRUE(waitUntil([this] { return window->findChild<FormSheetController *>() != nullptr; }));
            }
            auto *sheet = window->findChild<FormSheetController *>();
            ASSERT_TRUE(waitUntil([sheet] { return sheet->viewController()->isOnScreen(); }));
            // Row 3 is named "-picker" and the other rows by number, e.g.
            // mode-editor-3461H-wheel-5.
            shoot(row == 3 ? QStringLiteral("mode-editor-%1-picker").arg(model)
                           : QStringLiteral("mode-editor-%1-wheel-%2").arg(model).arg(row));
            sheet->dismissAnimated(false);
            // Deletes the dismissed sheet so the next row's findChild does not return it.
            processDeferredDeletes();
        }
    }
}

TEST_F(ModeGallery, ModeEditorAlerts)
{
    // One new mode in CustomMode1ViewController, taken through each alert in turn, so the order of
    // the steps matters.
    const KettlePtr kettle = ModeScreenCloud::addKettle(services(), ModeScreenCloud::kettleGuid);
    const QString model = kettle->type()->name();
    auto *editor = static_cast<CustomModeEditor *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("CustomMode1ViewController"), QStringLiteral("Mode")));
    editor->setKettle(kettle);
    editor->setWorkMode(nullptr);
    push(editor);
    auto *save = findWidget<QPushButton>(editor, "btnSave");
    auto *keepWarm = findWidget<QCheckBox>(editor, "swIsKeepWarm");
    // Shoots the alert that the step brought, then answers it.
    const auto shootAlert = [this](const QString &name) {
        ASSERT_NE(waitForAlert(), nullptr) << name.toStdString();
        shoot(name);
        ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
    };

    // Saved without a name.
    click(save);
    shootAlert(QStringLiteral("mode-editor-%1-alert-no-name").arg(model));

    // Keeping warm, then a target above 95 °C: keeping warm goes off.
    ASSERT_TRUE(scrollIntoView(keepWarm));
    click(keepWarm);
    // Confirms the click turned keeping warm on, which the later alert depends on.
    ASSERT_TRUE(keepWarm->isChecked());
    QWidget *target = editor->findChild<StaticTableRows *>()->row(3);
    ASSERT_TRUE(scrollIntoView(target));
    click(target);
    // Filled inside the wait below, so after the ASSERT it is the sheet that is on screen.
    FormSheetController *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = window->findChild<FormSheetController *>();
        return sheet && sheet->viewController()->isOnScreen();
    }));
    // qobject_cast, unlike the static casts above, gives null when the sheet holds some other
    // screen.
    auto *wheel = qobject_cast<TextPickerViewController *>(sheet->viewController());
    ASSERT_NE(wheel, nullptr);
    // Pages the wheel down until it shows 100°C; the 100-page bound keeps the loop finite, and the
    // ASSERT after it reports a wheel that never got there.
    for (int page = 0; page < 100 && wheel->selectText() != QStringLiteral("100°C"); ++page)
        pressKey(Qt::Key_PageDown);
    ASSERT_EQ(wheel->selectText(), QStringLiteral("100°C"));
    click(wheel->btnOK());
    // The wheel's sheet slides away under the alert.
    ASSERT_TRUE(waitUntil([this] {
        // A dismissed sheet stays a child of the window until its deferred delete runs, so deletes
        // are processed on each poll.
        processDeferredDeletes();
        return window->findChild<FormSheetController *>() == nullptr;
    }));
    shootAlert(QStringLiteral("mode-editor-%1-alert-keep-warm-off").arg(model));
    // The alert came with keeping warm switched off.
    ASSERT_FALSE(keepWarm->isChecked());

    // Keeping warm asked for at 100 °C.
    ASSERT_TRUE(scrollIntoView(keepWarm));
    // The target is still 100°C, so turning keeping warm on is refused with an alert.
    click(keepWarm);
    shootAlert(QStringLiteral("mode-editor-%1-alert-no-keep-warm").arg(model));

    // Named, and refused by the service.
    cloud().forceRc(QStringLiteral("api/mode/private/add"), 1);
    auto *name = findWidget<QLineEdit>(editor, "txtName");
    ASSERT_TRUE(scrollIntoView(name));
    // A name is typed first so the no-name alert does not come before the service's refusal.
    typeInto(name, QStringLiteral("晨起温水"));
    ASSERT_TRUE(scrollIntoView(save));
    click(save);
    shootAlert(QStringLiteral("mode-editor-%1-alert-save-failed").arg(model));
}

TEST_F(ModeGallery, FavouritesAndAOneTagGroup)
{
    // Stops the test if the helper failed, since an ASSERT inside it only leaves the helper.
    ASSERT_NO_FATAL_FAILURE(serveOneTagIn(QStringLiteral("3433H"), QStringLiteral("食材")));
    const KettlePtr kettle = ModeScreenCloud::addKettle(services(), ModeScreenCloud::soupKettleGuid);
    SelectModeViewController *select = showSelection(kettle, SelectModeViewController::Browse);

    ModeScreenCloud::chooseTab(select, QStringLiteral("我的收藏"));
    // The tab must be the favourites tab and have modes before it is shot.
    ASSERT_TRUE(select->isFavoriteTab());
    ASSERT_FALSE(select->modes().isEmpty());
    ASSERT_TRUE(waitForIcons(select));
    shoot(QStringLiteral("mode-select-3433H-favourites"));

    // One tag: its modes, no grid to choose from.
    ModeScreenCloud::chooseTab(select, QStringLiteral("食材"));
    // With one tag left in the group, there is nothing to choose from.
    ASSERT_EQ(select->modeTags().size(), 1);
    // EXPECT, so the shot is still taken if the grid shows.
    EXPECT_TRUE(findWidget<UIGridTabBar>(select, "gridBar")->isHidden());
    ASSERT_FALSE(select->modes().isEmpty());
    ASSERT_TRUE(waitForIcons(select));
    shoot(QStringLiteral("mode-select-3433H-one-tag"));
}

TEST_F(ModeGallery, OwnModeHeldOpensItsSheet)
{
    const KettlePtr kettle = ModeScreenCloud::addKettle(services(), ModeScreenCloud::soupKettleGuid);
    SelectModeViewController *select = showSelection(kettle, SelectModeViewController::Browse);
    ModeScreenCloud::chooseTab(select, QStringLiteral("自定义"));
    ASSERT_TRUE(waitForIcons(select));
    SwipeableCell *own = ModeScreenCloud::cellAt(select, 0);
    ASSERT_NE(own, nullptr);
    // Held 200 ms past the long-press threshold so the press counts as long.
    pressAndHold(own, std::chrono::milliseconds(SelectModeViewController::kLongPressMilliseconds + 200));
    // The sheet must exist before its screen is awaited, or the wait would dereference null.
    ASSERT_NE(select->modeAlertSheet(), nullptr);
    ASSERT_TRUE(waitUntil([select] { return select->modeAlertSheet()->viewController()->isOnScreen(); }));
    shoot(QStringLiteral("mode-select-3433H-own-sheet"));
}

TEST_F(ModeGallery, TooManyCommonModes)
{
    const KettlePtr kettle = ModeScreenCloud::addKettle(services(), ModeScreenCloud::soupKettleGuid);
    const QString model = kettle->type()->name();
    // Mode after mode made common from its detail, until the detail refuses.
    const QList<WorkModePtr> modes = services().modes().publicModesOfKettleType(model).value_or(QList<WorkModePtr>());
    // Marks each public mode common from its own detail screen, skipping those that already are.
    for (const WorkModePtr &mode : modes) {
        if (mode->isCommon())
            continue;
        auto *info = scene<ModeInfoViewController>("ModeInfoViewController");
        info->setWorkMode(mode);
        push(info);
        click(findWidget<QToolButton>(info, "btnCommon"));
        // Either the mode becomes common or the detail refuses with an alert.
        ASSERT_TRUE(waitUntil([&] { return UIAlertViewEx::visibleAlert() || mode->isCommon(); }));
        if (UIAlertViewEx::visibleAlert()) {
            ASSERT_NE(waitForAlert(), nullptr);
            ASSERT_TRUE(waitUntil([info] { return !info->findChild<ImageView *>("imageView")->image().isNull(); }));
            shoot(QStringLiteral("mode-info-%1-too-many-common").arg(model));
            ASSERT_TRUE(answerAlert(QStringLiteral("确定")));
            // Stops at the first refusal; reaching the end of the loop means nothing was refused.
            return;
        }
    }
    // Fails the test when no mode was refused.
    ADD_FAILURE() << "every mode became common";
}

TEST_F(ModeGallery, BuyPage)
{
    if (!canShowWebPages())
        GTEST_SKIP() << "web pages do not load under AddressSanitizer";
    const KettlePtr kettle = ModeScreenCloud::addKettle(services(), ModeScreenCloud::soupKettleGuid);
    auto *info = scene<ModeInfoViewController>("ModeInfoViewController");
    info->setWorkMode(ModeScreenCloud::modeOf(kettle, 301));
    NavigationController *navigation = push(info);
    // The detail shows this button only when the mode has a purchase page, hence the check.
    QAbstractButton *buy = info->navigationItem()->rightBarButtonItem();
    ASSERT_NE(buy, nullptr) << "no purchase page";
    click(buy);
    auto *page = waitForTopScreen<WebViewController>(navigation);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForPage(page));
    shoot(QStringLiteral("mode-info-%1-buy").arg(kettle->type()->name()));

    // A purchase page on a server that does not answer: the screen's own
    // words instead of the page.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The mode from partialCopy gets a buy URL on the closed port.
    const WorkModePtr unreachable = ModeScreenCloud::modeOf(kettle, 301)->partialCopy();
    unreachable->setBuyUrl(QStringLiteral("http://127.0.0.1:%1/shop").arg(port));
    auto *again = scene<ModeInfoViewController>("ModeInfoViewController");
    again->setWorkMode(unreachable);
    // push builds a new stack, so navigation is taken again.
    navigation = push(again);
    buy = again->navigationItem()->rightBarButtonItem();
    ASSERT_NE(buy, nullptr);
    click(buy);
    page = waitForTopScreen<WebViewController>(navigation);
    ASSERT_NE(page, nullptr);
    // The screen's failure label shows instead of the page.
    ASSERT_TRUE(waitUntil([page] { return page->lblLoadFailed()->isVisible(); })) << "the page did not fail";
    shoot(QStringLiteral("mode-info-%1-buy-failed").arg(kettle->type()->name()));
}

} // namespace
