/*
 * Shows the first-launch guide: viewDidLoad loads three pictures, puts one ImageView per picture
 * side by side inside ui->pages, sets the dot count and hooks the dots and the paging gesture to
 * scrollToPage. layoutPages sizes every page to the guide and runs again on each resize once the
 * view is loaded. A swipe that comes to rest and a click on a dot both end in scrollToPage, which
 * moves the dot at once and animates the scroll bar. The two buttons push screens made by
 * GuideScenes; the navigation bar is hidden while the guide appears and shown again as it goes.
 */
#include "UI/Guide/GuideViewController.h"

#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Guide/GuideScenes.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PagingScroller.h"
#include "ui_GuideViewController.h"

#include <QPropertyAnimation>
#include <QScrollBar>

// scenes is kept by reference, so it must outlive the guide.
GuideViewController::GuideViewController(GuideScenes &scenes, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::GuideViewController>()), m_scenes(scenes)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("GuideViewController"));
    connect(ui->btnLogin, &QPushButton::clicked, this, &GuideViewController::btnLoginClick);
    connect(ui->btnRegister, &QPushButton::clicked, this, &GuideViewController::btnRegisterClick);
}

GuideViewController::~GuideViewController() = default;

QScrollArea *GuideViewController::scrollView() const
{
    return ui->scrollView;
}

PageControl *GuideViewController::pageControl() const
{
    return ui->pageControl;
}

QPushButton *GuideViewController::btnLogin() const
{
    return ui->btnLogin;
}

void GuideViewController::viewDidLoad()
{
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnLogin, 8);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnRegister, 8);

    // The names carry a suffix, so no ".png" is added; a missing picture still gets a page,
    // showing a null image.
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
        m_images.append(BundleImage::imageNamed(QString::fromLatin1(name)).toImage());
    for (int page = 0; page < m_images.size(); ++page) {
        auto *view = new ImageView(ui->pages);
        // This object name is how layoutPages finds each page view again.
        view->setObjectName(QStringLiteral("page%1").arg(page));
        view->setImage(m_images.at(page));
    }
    ui->pageControl->setNumberOfPages(int(m_images.size()));
    // A click on a dot turns to its page.
    connect(ui->pageControl, &PageControl::currentPageClicked, this, &GuideViewController::scrollToPage);

    // Swiped with the mouse, a finger or the arrow keys; it comes to rest on
    // a page.
    PagingScroller::grabPagingGesture(ui->scrollView, this, [this] { scrollViewDidEndDecelerating(); });
    // The first layout; later ones come from resizeEvent.
    layoutPages();
}

void GuideViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Hidden with the same animation as the transition that shows the guide.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void GuideViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The login and registration screens pushed from here have their bar.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void GuideViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Resizes before viewDidLoad are skipped: there are no pages yet, and viewDidLoad lays them
    // out itself.
    if (isViewLoaded())
        layoutPages();
}

void GuideViewController::layoutPages()
{
    // A page is as large as the screen.
    m_pageWidth = std::max(1, width());
    // At least 1, so the division in scrollViewDidEndDecelerating never divides by zero while the
    // guide has no size yet.
    m_pageHeight = std::max(1, height());
    // The page is read before the resize so the guide stays on it: page 2 at width 320 is offset
    // 640, and after a resize to 400 it becomes 800.
    const int page = ui->pageControl->currentPage();
    ui->pages->resize(m_pageWidth * int(m_images.size()), m_pageHeight);
    for (int index = 0; index < m_images.size(); ++index) {
        if (auto *view = ui->pages->findChild<ImageView *>(QStringLiteral("page%1").arg(index)))
            view->setGeometry(index * m_pageWidth, 0, m_pageWidth, m_pageHeight);
    }
    PagingScroller::setPages(ui->scrollView, m_pageWidth, int(m_images.size()));
    // Set at once, without animation, so the pages follow the resize directly.
    ui->scrollView->horizontalScrollBar()->setValue(page * m_pageWidth);
}

void GuideViewController::scrollViewDidEndDecelerating()
{
    // For example, offset 500 with pages 320 wide gives page 1, and the pages then slide back to
    // 320.
    scrollToPage(ui->scrollView->horizontalScrollBar()->value() / m_pageWidth);
}

void GuideViewController::scrollToPage(int page)
{
    QScrollBar *bar = ui->scrollView->horizontalScrollBar();
    // The dot moves at once, before the slide ends.
    ui->pageControl->setCurrentPage(page);
    // Parented to the guide and deleted when it stops; with no start value it starts from the
    // bar's current value.
    auto *move = new QPropertyAnimation(bar, "value", this);
    move->setDuration(200);
    move->setEndValue(page * m_pageWidth);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void GuideViewController::btnLoginClick()
{
    // push takes the new screen; viewWillDisappear then shows the bar again for it.
    push(m_scenes.login());
}

void GuideViewController::btnRegisterClick()
{
    push(m_scenes.registerUser());
}
