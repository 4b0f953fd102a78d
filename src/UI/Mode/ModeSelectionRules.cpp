/*
 * Pure functions the selection screen calls with catalogue data. No state is kept, so each answer
 * depends only on its arguments.
 */
#include "UI/Mode/ModeSelectionRules.h"

#include <QCoreApplication>

QList<ModeTagGroup> ModeSelectionRules::tabGroups(const QList<ModeTagGroup> &groups)
{
    QList<ModeTagGroup> tabs;
    for (const ModeTagGroup &group : groups) {
        if (group.type() == 1)
            tabs.append(group);
    }
    return tabs;
}

QStringList ModeSelectionRules::tabTitles(const QList<ModeTagGroup> &tabGroups, bool hasFavorite)
{
    QStringList titles;
    for (const ModeTagGroup &group : tabGroups)
        titles.append(group.name().value_or(QString()));
    // The titles are translated under the selection screen's context. With n group tabs, own modes
    // sit at index n and favourites at n + 1.
    titles.append(QCoreApplication::translate("SelectModeViewController", "自定义"));
    if (hasFavorite)
        titles.append(QCoreApplication::translate("SelectModeViewController", "我的收藏"));
    return titles;
}

int ModeSelectionRules::gridBarHeightForTagCount(qsizetype tags)
{
    // Worked: 5 tags give 80, any count from 2 to 4 gives 40, and 1 or 0 gives 0.
    if (tags > kGridItemsInRow)
        return 2 * kGridItemHeight;
    if (tags >= 2)
        return kGridItemHeight;
    return 0;
}

ModeSelectionRules::Editor ModeSelectionRules::editorForModel(const QString &model)
{
    // A substring test: any model string containing 3433H anywhere gets the soak-and-stew editor.
    return model.contains(QLatin1String("3433H")) ? Editor::SoakAndStew : Editor::Heating;
}
