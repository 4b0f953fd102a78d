/*
 * Switches a mode list screen between its browsing and picking looks. apply sets three things
 * together: the navigation bar, the content's top margin and the background picture. styleList
 * tags the list so the application's style sheet picks the row background.
 */
#include "UI/Mode/ModeListAppearance.h"

#include "Service/KettleType.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Foundation/ImageView.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QStyle>

void ModeListAppearance::apply(ViewController *screen, bool browsing, const KettleType *type, ImageView *background,
                               QBoxLayout *content)
{
    NavigationController *navigation = screen->navigationController();
    NavigationBar *bar = navigation ? navigation->navigationBar() : nullptr;
    // A screen outside a navigation stack has no bar; then only the margin and the background
    // change.
    if (bar)
        UIDefaultStyle::setNavigationBarTranslucent(bar, browsing);
    // Browsing pushes the content down by the bar's height because the see-through bar overlaps
    // it; picking starts at zero.
    content->setContentsMargins(0, browsing ? NavigationBar::kHeight : 0, 0, 0);
    if (browsing) {
        // Without a kettle type the background is empty even while browsing.
        background->setImage(type ? type->backImage() : QImage());
        if (bar)
            UIDefaultStyle::setNavigationBarBackColor(bar, QColor(0, 0, 0, 128));
    } else {
        background->setImage(QImage());
    }
}

void ModeListAppearance::styleList(QListWidget *list, bool browsing)
{
    // The looks are in the application's style sheet.
    list->setProperty("modeList", browsing ? QStringLiteral("browse") : QStringLiteral("pick"));
    // Unpolish then polish makes the style sheet read the changed property again; otherwise the
    // list keeps its earlier look.
    list->style()->unpolish(list);
    list->style()->polish(list);
}
