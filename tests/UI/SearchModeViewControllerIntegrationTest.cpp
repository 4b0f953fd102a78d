// The mode search against the stand-in's catalogue: which modes can be
// found, matching by name or pinyin initials as the user types (input-method
// composition included), and choosing a row.
#include "Service/KettleManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "UI/Mode/SearchModeViewController.h"
#include "devcloud/ModeEndpoints.h"
#include "support/EventLoop.h"
#include "support/ModeScreenCloud.h"
#include "support/WidgetHelpers.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QGuiApplication>

namespace {

class SearchMode : public ModeScreenCloud
{
protected:
    SearchModeViewController *open(const KettlePtr &kettle, int selectModeType = SearchModeViewController::Browse)
    {
        auto *screen = static_cast<SearchModeViewController *>(
            installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
                QStringLiteral("SearchModeViewController"), QStringLiteral("Mode")));
        screen->setKettle(kettle);
        screen->setSelectModeType(selectModeType);
        screen->setSubmitBlock([this](const WorkModePtr &mode) { chosen.append(mode); });
        show(screen);
        return screen;
    }

    static QStringList shownNames(const SearchModeViewController *screen)
    {
        QStringList names;
        for (int row = 0; row < screen->tableView()->count(); ++row)
            names.append(screen->tableView()->item(row)->data(Qt::AccessibleTextRole).toString());
        return names;
    }

    static QStringList namesOf(const QList<WorkModePtr> &modes)
    {
        QStringList names;
        for (const WorkModePtr &mode : modes)
            names.append(mode->name().value_or(QString()));
        return names;
    }

    // Replaces what the field holds with text, typed.
    static void retype(SearchModeViewController *screen, const QString &text)
    {
        click(screen->searchBar());
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Backspace);
        typeText(text);
    }

    static QList<qint64> codesOf(const QList<WorkModePtr> &modes)
    {
        QList<qint64> codes;
        for (const WorkModePtr &mode : modes)
            codes.append(mode->code().value_or(-1));
        return codes;
    }

    QList<WorkModePtr> chosen;
};

TEST_F(SearchMode, PanelButtonModesAreLeftOutOfThePublicModesOnly)
{
    const KettlePtr kettle = addKettle(services(), kettleGuid);
    auto *screen = open(kettle);
    // 3461H: public 11-14, 101, 102 with panel buttons 11, 12, 13; own 温水.
    EXPECT_EQ(codesOf(screen->modes()), (QList<qint64>{14, 101, 102, devcloud::ModeEndpoints::firstOwnCode + 2}));
    EXPECT_EQ(shownNames(screen), namesOf(screen->modes()));

    // The rule itself: an own mode keeps a panel button's code.
    const auto mode = [](qint64 code) {
        WorkModePtr m = WorkMode::create();
        m->setCode(code);
        return m;
    };
    const QList<WorkModePtr> searchable =
        SearchModeViewController::searchableModes({mode(11), mode(15), mode(12)}, {mode(11), mode(4)}, {11, 12, 13});
    EXPECT_EQ(codesOf(searchable), (QList<qint64>{15, 11, 4}));
}

TEST_F(SearchMode, TypingFindsByPinyinInitialsOrPartOfTheName)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    // An own mode whose initials hold "SD": 酸豆奶 (SDN).
    WorkModePtr own = WorkMode::create();
    own->setName(QStringLiteral("酸豆奶"));
    own->setBelongKettleType(QStringLiteral("3433H"));
    ASSERT_EQ(run(WorkModeManager::defaultInstance().rac_addPrivateMode(own)).values(), QList<bool>{true});

    auto *screen = open(kettle);
    const QStringList everything = shownNames(screen);
    ASSERT_TRUE(everything.contains(QStringLiteral("酸豆奶")));
    EXPECT_FALSE(everything.contains(QStringLiteral("烧水"))) << "a panel button's mode";

    struct Case
    {
        QString typed;
        QStringList found;
    };
    const Case cases[] = {
        {QStringLiteral("sd"), {QStringLiteral("酸豆奶")}},
        {QStringLiteral("SD"), {QStringLiteral("酸豆奶")}},
        {QStringLiteral("豆"), {QStringLiteral("绿豆汤"), QStringLiteral("酸豆奶")}},
        {QStringLiteral("炖汤"), {QStringLiteral("周末炖汤")}},
        {QStringLiteral("zm"), {QStringLiteral("周末炖汤")}},
        {QStringLiteral("xyz"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        retype(screen, c.typed);
        EXPECT_EQ(screen->searchBar()->text(), c.typed);
        EXPECT_EQ(shownNames(screen), c.found);
        EXPECT_EQ(namesOf(screen->filterModes()), c.found);
    }

    // Clearing the field shows every mode again, in the first order.
    retype(screen, QString());
    EXPECT_EQ(shownNames(screen), everything);
}

TEST_F(SearchMode, ComposingTextFiltersBeforeItIsCommitted)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    auto *screen = open(kettle);
    // An input method hands its text to the object with the focus.
    click(screen->searchBar());
    ASSERT_EQ(QGuiApplication::focusObject(), screen->searchBar());
    QInputMethodEvent composing(QStringLiteral("绿"), {});
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composing);
    ASSERT_TRUE(waitUntil([&] { return shownNames(screen) == QStringList{QStringLiteral("绿豆汤")}; }));

    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("菊"));
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &committed);
    ASSERT_TRUE(waitUntil([&] { return shownNames(screen) == QStringList{QStringLiteral("菊花茶")}; }));
    EXPECT_EQ(screen->searchBar()->text(), QStringLiteral("菊"));
}

// A click chooses a row, as a tap does (a double click is one choice);
// Enter chooses the selected row, in the field or the list.
TEST_F(SearchMode, OneClickOrEnterChoosesTheMode)
{
    const KettlePtr kettle = addKettle(services(), soupKettleGuid);
    auto *screen = open(kettle, SearchModeViewController::Pick);
    typeInto(screen->searchBar(), QStringLiteral("菊花"));
    ASSERT_FALSE(screen->filterModes().isEmpty());
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(chosen.isEmpty()) << "no row highlighted, nothing chosen";
    // The arrow keys in the field move the highlight through the list.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first(), modeOf(kettle, 304)) << "the catalogue's own object";
    // Chosen, the row is no longer highlighted; typing makes a new list
    // without a highlight either.
    pressKey(Qt::Key_Return);
    typeText(QStringLiteral("茶"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(chosen.size(), 1);

    retype(screen, QString());
    QListWidget *list = screen->tableView();
    clickRow(list, 1);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.last(), screen->modes().at(1));
    doubleClickItem(list, list->model()->index(0, 0));
    ASSERT_EQ(chosen.size(), 3) << "a double click is one choice";
    EXPECT_EQ(chosen.last(), screen->modes().at(0));

    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 4);
    EXPECT_EQ(chosen.last(), screen->modes().at(1));
    EXPECT_EQ(topScreen(), screen) << "the caller decides what a choice does";
}

// Every model's field, browsing or picking, has its clear button: typed
// text brings it, a click on it empties the field and lists every mode.
TEST_F(SearchMode, TheClearButtonEmptiesTheFieldForEveryModel)
{
    for (const QString &guid : {soupKettleGuid, kettleGuid}) {
        const KettlePtr kettle = addKettle(services(), guid);
        for (const int type : {SearchModeViewController::Browse, SearchModeViewController::Pick}) {
            SCOPED_TRACE(testing::Message() << guid.toStdString() << (type == SearchModeViewController::Browse ? " browse" : " pick"));
            auto *screen = open(kettle, type);
            const QStringList everything = shownNames(screen);
            ASSERT_FALSE(everything.isEmpty());
            auto *clear = screen->searchBar()->findChild<QToolButton *>();
            ASSERT_NE(clear, nullptr) << "no clear button";
            typeInto(screen->searchBar(), QStringLiteral("茶"));
            ASSERT_NE(shownNames(screen), everything);
            // It fades in as the text comes.
            ASSERT_TRUE(waitUntil([clear] { return clear->isVisible() && clear->property("opacity").toReal() == 1; }));
            click(clear);
            EXPECT_TRUE(screen->searchBar()->text().isEmpty());
            EXPECT_EQ(shownNames(screen), everything);
            EXPECT_EQ(namesOf(screen->filterModes()), everything);
            EXPECT_TRUE(chosen.isEmpty());
        }
    }
}

TEST_F(SearchMode, NoCatalogueForTheModelListsNothing)
{
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(QStringLiteral("drev3448H100000000003"));
    auto *screen = open(kettle);
    EXPECT_TRUE(screen->modes().isEmpty());
    typeInto(screen->searchBar(), QStringLiteral("w"));
    EXPECT_EQ(screen->tableView()->count(), 0);
}

} // namespace
