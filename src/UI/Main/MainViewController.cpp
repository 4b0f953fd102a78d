/*
 * Shows one of two child screens from MainScenes over a full-size background ImageView. It
 * switches between them whenever KettleManager announces a new current kettle. viewDidLoad creates
 * both children hidden and loaded, subscribes to the current-kettle and toast streams, then
 * applies the current kettle. kettleChanged hides the old child, sets the background, title and
 * title tap, shows the new child and follows the kettle's name. Switches send appearance
 * transitions only while this screen is on screen. The bar turns translucent while the screen
 * shows and opaque when it leaves, and bodyTop decides whether the child starts under the bar.
 */
#include "UI/Main/MainViewController.h"

#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PopoverView.h"
#include "UI/Main/HasKettlesViewController.h"
#include "UI/Main/MainScenes.h"
#include "UI/Main/NoKettlesViewController.h"
#include "UI/Main/TipsViewController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MainViewController::MainViewController(KettleManager &kettles, MainScenes &scenes, QWidget *parent)
    : ViewController(parent)
    , m_kettles(kettles)
    , m_scenes(scenes)
    , m_bgImageView(new ImageView(this))
    , m_titleView(new QPushButton)
    , m_lblTitle(new QLabel(m_titleView))
    , m_arrowImageView(new QLabel(m_titleView))
{
    setObjectName(QStringLiteral("MainViewController"));
    m_bgImageView->setObjectName(QStringLiteral("bgImageView"));

    // The title is a flat button holding the label and the arrow, so a tap anywhere on it clicks
    // the button.
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setFlat(true);
    m_titleView->setFocusPolicy(Qt::NoFocus);
    m_titleView->setAccessibleName(tr("选择水壶"));
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setTextFormat(Qt::PlainText);
    // Label and arrow let mouse events through to the button beneath them.
    m_lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Watched for font changes, which eventFilter answers by measuring the title again.
    m_lblTitle->installEventFilter(this);
    m_arrowImageView->setObjectName(QStringLiteral("arrowImageView"));
    m_arrowImageView->setPixmap(BundleImage::imageNamed(QStringLiteral("nav_arrow")));
    m_arrowImageView->setFixedSize(12, 12);
    m_arrowImageView->setScaledContents(true);
    m_arrowImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *titleLayout = new QHBoxLayout(m_titleView);
    titleLayout->setContentsMargins(4, 0, 4, 0);
    titleLayout->setSpacing(4);
    titleLayout->addWidget(m_lblTitle);
    titleLayout->addWidget(m_arrowImageView);
    // The height is fixed to the bar's; fitTitle sets the width.
    m_titleView->setFixedHeight(NavigationBar::kHeight);
    navigationItem()->setTitleView(m_titleView);

    QAbstractButton *menu = NavigationItem::barButtonWithImage(QStringLiteral("nav_menu"), tr("菜单"));
    connect(menu, &QAbstractButton::clicked, this, &MainViewController::actionShowMenu);
    navigationItem()->setLeftBarButtonItem(menu);
    QAbstractButton *tips = NavigationItem::barButtonWithImage(QStringLiteral("nav_tips"), tr("小贴士"));
    connect(tips, &QAbstractButton::clicked, this, &MainViewController::actionShowTips);
    navigationItem()->setRightBarButtonItem(tips);
}

MainViewController::~MainViewController() = default;

QWidget *MainViewController::titleView() const
{
    return m_titleView;
}

HasKettlesViewController *MainViewController::hasKettlesVC() const
{
    return m_hasKettlesVC;
}

NoKettlesViewController *MainViewController::noKettlesVC() const
{
    return m_noKettlesVC;
}

void MainViewController::viewDidLoad()
{
    m_noKettlesVC = m_scenes.noKettles();
    m_hasKettlesVC = m_scenes.hasKettles();
    // Both children are made once and kept, and kettleChanged shows one at a time. Their views
    // load now so setKettle can reach the home screen before it first shows.
    for (ViewController *child : {static_cast<ViewController *>(m_noKettlesVC), static_cast<ViewController *>(m_hasKettlesVC)}) {
        child->setParent(this);
        child->hide();
        child->loadViewIfNeeded();
    }

    // Subscribed only after both children exist, because setKettle shows one of them.
    subscribe(m_kettles.sigCurrentKettleChanged().signal(), [this](const KettlePtr &kettle) { setKettle(kettle); });
    // The kettles' event messages, for as long as the main shell is shown.
    subscribe(m_kettles.sigToast().signal(), [this](const QString &text) { ToastView::showInView(this, text); });
    // Chooses the first child from the kettle that is current at load time.
    setKettle(m_kettles.currentKettle());
}

void MainViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // showBarOverPicture must come first: layoutChild reads the bar's translucency through
    // bodyTop.
    showBarOverPicture();
    layoutChild();
}

void MainViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Screens pushed over this one find the bar as every other screen does.
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

QList<ViewController *> MainViewController::childViewControllersForAppearance() const
{
    // The shown child comes first, ahead of any children from the base list.
    QList<ViewController *> children = ViewController::childViewControllersForAppearance();
    if (m_currentVC)
        children.prepend(m_currentVC.data());
    return children;
}

void MainViewController::setKettle(const KettlePtr &kettle)
{
    m_kettle = kettle;
    kettleChanged();
}

void MainViewController::kettleChanged()
{
    // Read once. A screen that is not on screen gives its children no appearance transitions, so
    // they are only hidden or shown.
    const bool onScreen = isOnScreen();
    ViewController *next = m_kettle ? static_cast<ViewController *>(m_hasKettlesVC)
                                    : static_cast<ViewController *>(m_noKettlesVC);
    ViewController *previous = m_currentVC;
    // When the same child stays, as when one kettle replaces another, nothing is hidden or shown;
    // only its data changes.
    if (previous && previous != next) {
        if (onScreen)
            previous->beginAppearanceTransition(false, false);
        previous->hide();
        if (onScreen)
            previous->endAppearanceTransition();
    }
    // Ends the previous kettle's name subscription, so a late name of that kettle cannot overwrite
    // the new title.
    m_kettleNameSubscription = ScopedDisposable();

    if (m_kettle) {
        const KettleTypePtr type = m_kettle->type();
        // A kettle without a type gets an empty image as background.
        m_bgImageView->setImage(type ? type->backImage() : QImage());
        // The arrow first: the title's width counts it.
        m_arrowImageView->show();
        setTitleText(m_kettle->name().value_or(QString()));
        setTitleTapEnabled(true);
        // Only the home screen is told the kettle; the no-kettle screen takes none.
        m_hasKettlesVC->setKettle(m_kettle);
    } else {
        // The size is at least the default window size, so a screen not laid out yet (0x0) still
        // gets a full picture.
        m_bgImageView->setImage(BundleImage::imageNamedToCover(QStringLiteral("background_classic.jpg"),
                                                              size().expandedTo(AppWindow::kDefaultSize)));
        m_arrowImageView->hide();
        setTitleText(tr("添加水壶"));
        setTitleTapEnabled(false);
    }
    // Set before layoutChild so the new child gets the geometry and bodyTop compares against it.
    m_currentVC = next;
    // Off screen the bar is left as it is; viewWillAppear sets it when this screen comes in.
    if (onScreen)
        showBarOverPicture();
    layoutChild();
    if (previous != next) {
        if (onScreen)
            next->beginAppearanceTransition(true, false);
        next->show();
        if (onScreen)
            next->endAppearanceTransition();
    }

    if (m_kettle) {
        // startWith gives the current name at once, then each change. The weak pointer and the
        // check drop names of a kettle that is no longer current.
        const std::weak_ptr<Kettle> shown = m_kettle;
        subscribe(m_kettleNameSubscription, m_kettle->sigName().signal().startWith(m_kettle->name()),
                  [this, shown](const std::optional<QString> &name) {
                      if (m_kettle == shown.lock())
                          setTitleText(name.value_or(QString()));
                  });
    }
}

void MainViewController::showBarOverPicture()
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // See-through: the home screen draws its model's panel colour behind
    // the bar (the white title does not read over every model's picture:
    // the milk one is light).
    UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), true);
}

void MainViewController::setTitleText(const QString &text)
{
    m_lblTitle->setText(text);
    fitTitle();
}

void MainViewController::fitTitle()
{
    // The title takes the room its text needs, within what the bar buttons
    // leave: the arrow's too where it shows, none where it is hidden.
    m_titleView->layout()->invalidate();
    // invalidate makes the hint count the new text and the arrow's visibility. With the arrow, a
    // 150-point text needs 4+150+4+12+4 = 174 and keeps it; a 160-point text needs 184 and is held
    // to 176.
    m_titleView->setFixedWidth(qMin(m_titleView->layout()->sizeHint().width(), kTitleMaxWidth));
}

bool MainViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The sheet gives the words their font once the title lies in the bar.
    if (watched == m_lblTitle && event->type() == QEvent::FontChange)
        fitTitle();
    return ViewController::eventFilter(watched, event);
}

void MainViewController::setTitleTapEnabled(bool enabled)
{
    // The old connection is cut first, so repeated calls never connect the click twice; when
    // disabled, the button still clicks but nothing follows.
    disconnect(m_titleViewTap);
    m_titleView->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (enabled)
        m_titleViewTap = connect(m_titleView, &QPushButton::clicked, this, &MainViewController::actionSelectKettle);
}

void MainViewController::actionSelectKettle()
{
    // The names are in the same order as kettles, so a popover index is an index into kettles; a
    // kettle without a name lists as an empty line.
    const QList<KettlePtr> kettles = m_kettles.getNoDeleteKettles();
    QStringList titles;
    for (const KettlePtr &kettle : kettles)
        titles.append(kettle->name().value_or(QString()));
    NavigationController *navigation = navigationController();
    // Nothing opens without a navigation stack to show it in, or with no kettles to list.
    if (!navigation || kettles.isEmpty())
        return;
    PopoverView *popover = PopoverView::popoverViewMaxWithContentSizeTitles(QSize(150, 400), titles);
    popover->setObjectName(QStringLiteral("kettlePopover"));
    // Marked before anyone listens: nothing is chosen yet.
    popover->setSelectedIndex(int(kettles.indexOf(m_kettle)));
    // Weak pointers keep the open popover from holding the kettles alive. A kettle gone by the
    // time of the choice, or an out-of-range index (value gives an empty pointer), is ignored.
    const QList<std::weak_ptr<Kettle>> listed(kettles.cbegin(), kettles.cend());
    popover->setDidSelectedBlock(guarded([this, listed](int index) {
        // The registry announces the new kettle; this screen follows it.
        if (const KettlePtr chosen = listed.value(index).lock())
            m_kettles.setCurrentKettle(chosen);
    }));
    // 10 points above the bottom centre of the title.
    const QPoint anchor = m_titleView->mapTo(navigation, QPoint(m_titleView->width() / 2, m_titleView->height() - 10));
    popover->showAtAnchorPointInViewAnimated(anchor, navigation, true);
}

void MainViewController::actionShowMenu()
{
    NavigationController *navigation = navigationController();
    // The side menu is the navigation controller's parent widget; without one the button does
    // nothing.
    if (auto *menu = qobject_cast<SideMenuViewController *>(navigation ? navigation->parentWidget() : nullptr))
        menu->presentLeftMenuViewController();
}

void MainViewController::actionShowTips()
{
    // MainScenes makes a new tips screen on each tap.
    push(m_scenes.tips());
}

void MainViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The background and the child follow the new size.
    layoutChild();
}

void MainViewController::layoutChild()
{
    // The background always fills the whole screen, under the bar too.
    m_bgImageView->setGeometry(rect());
    const int top = bodyTop();
    if (m_currentVC)
        m_currentVC->setGeometry(0, top, width(), height() - top);
}

int MainViewController::bodyTop() const
{
    // Under a translucent bar the screen starts at the window's top. The
    // home screen starts there too: its heights fill the window, its panel
    // colour lying behind the bar. The no-kettle screen starts below it.
    NavigationController *navigation = navigationController();
    const bool underBar =
        navigation && navigation->navigationBar()->isTranslucent() && !navigation->isNavigationBarHidden();
    // Only the no-kettle screen under a shown translucent bar starts NavigationBar::kHeight down,
    // and its height shrinks by the same amount; every other case starts at 0.
    return underBar && m_currentVC != m_hasKettlesVC ? NavigationBar::kHeight : 0;
}
