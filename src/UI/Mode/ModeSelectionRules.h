#pragma once

#include "Service/ModeTagGroup.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the mode selection screen apart from the screen: which tag
// groups become tabs, the tabs' titles, the tag grid's height and which
// editor edits a model's own modes.
class ModeSelectionRules
{
public:
    // The groups of type 1, in catalogue order (other types are not tabs).
    static QList<ModeTagGroup> tabGroups(const QList<ModeTagGroup> &groups);
    // The groups' names, "自定义" (own modes), then "我的收藏" (favourites)
    // for a model that has favourites.
    static QStringList tabTitles(const QList<ModeTagGroup> &tabGroups, bool hasFavorite);

    // The tag grid's height for a group's number of tags: two rows above 4
    // tags, one row for 2 to 4, hidden for one tag or none (the only tag's
    // modes are listed without the grid).
    static constexpr int kGridItemHeight = 40;
    static constexpr int kGridItemsInRow = 4;
    static int gridBarHeightForTagCount(qsizetype tags);

    // The editor of a mode of this model: the soak-and-stew editor for
    // 3433H, the heating editor for every other model.
    enum class Editor { Heating, SoakAndStew };
    static Editor editorForModel(const QString &model);
};
