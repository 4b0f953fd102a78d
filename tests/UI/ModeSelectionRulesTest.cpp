// The mode selection screen's rules: which groups are tabs, the tab titles,
// the tag grid's height and which editor a model's own modes open in.
#include "UI/Mode/ModeSelectionRules.h"

#include <gtest/gtest.h>

namespace {

// Builds a group from a name and an optional type; passing std::nullopt leaves the group without a
// type, as the "未知" group below needs.
ModeTagGroup group(const QString &name, std::optional<qint64> type)
{
    ModeTagGroup g;
    g.setName(name);
    g.setType(type);
    return g;
}

TEST(ModeSelectionRules, OnlyGroupsOfTypeOneAreTabsThenOwnModesThenFavourites)
{
    // Only the three groups of type 1 are expected to survive, in their input order; type 2 and
    // the untyped group are dropped.
    const QList<ModeTagGroup> tabs = ModeSelectionRules::tabGroups(
        {group("功效", 1), group("推荐", 2), group("食材", 1), group("未知", std::nullopt), group("节日", 1)});
    EXPECT_EQ(ModeSelectionRules::tabTitles(tabs, false), (QStringList{"功效", "食材", "节日", "自定义"}));
    EXPECT_EQ(ModeSelectionRules::tabTitles(tabs, true), (QStringList{"功效", "食材", "节日", "自定义", "我的收藏"}));
    EXPECT_EQ(ModeSelectionRules::tabTitles({}, true), (QStringList{"自定义", "我的收藏"})) << "no catalogue";
}

TEST(ModeSelectionRules, GridHeightFollowsTheNumberOfTags)
{
    // Each pair is a tag count and its expected bar height: 0 or 1 tag gives 0, 2 to 4 give 40, 5
    // to 8 give 80.
    const std::pair<qsizetype, int> cases[] = {{0, 0}, {1, 0}, {2, 40}, {4, 40}, {5, 80}, {8, 80}};
    for (const auto &[tags, height] : cases)
        EXPECT_EQ(ModeSelectionRules::gridBarHeightForTagCount(tags), height) << tags << " tags";
}

TEST(ModeSelectionRules, TheSoakAndStewModelHasItsOwnEditor)
{
    using Editor = ModeSelectionRules::Editor;
    EXPECT_EQ(ModeSelectionRules::editorForModel("3433H"), Editor::SoakAndStew);
    // The model only needs to contain "3433H"; other models, and the empty string, get the heating
    // editor.
    EXPECT_EQ(ModeSelectionRules::editorForModel("x3433Hy"), Editor::SoakAndStew);
    for (const char *model : {"3461H", "3448H", "3417H", "3402H", ""})
        EXPECT_EQ(ModeSelectionRules::editorForModel(model), Editor::Heating) << model;
}

} // namespace
