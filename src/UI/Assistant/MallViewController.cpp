/*
 * Builds the store screen from two subscriptions to the sales service, both started when the view
 * loads. The first fills a strip of banner pictures that pages sideways, with a page indicator.
 * The second fills a column of goods rows below it. Each banner list deletes the old banner views,
 * makes new ones and restarts their picture loads. Each goods list rebuilds every row and shows a
 * notice when the list is empty or could not be read. The indicator's current page is the state
 * the strip's code shares: the strip sets it when it comes to rest, layout scrolls back to it, and
 * a tap opens the banner it names.
 */
#include "UI/Assistant/MallViewController.h"

#include "Service/SaleManager.h"
#include "UI/Assistant/AssistantScenes.h"
#include "UI/Assistant/CouponsViewController.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Common/MallCell.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/PageControl.h"
#include "UI/Kit/PagingScroller.h"
#include "UI/Common/WebPage.h"
#include "ui_MallViewController.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace {

// A press and release further apart than this is a swipe, not a tap.
constexpr int kMallTapSlop = 8;

} // namespace

MallViewController::MallViewController(SaleManager &sales, ImageLoader images, AssistantScenes &scenes, QWidget *parent)
    : ViewController(parent)
    , ui(std::make_unique<Ui::MallViewController>())
    , m_sales(sales)
    , m_loadImage(std::move(images))
    , m_scenes(scenes)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("MallViewController"));
}

MallViewController::~MallViewController()
{
    // m_bannerPictures is a plain Disposable, unlike the scoped subscriptions, so its picture
    // loads are disposed by hand here.
    m_bannerPictures.dispose();
}

int MallViewController::pageWidth() const
{
    // Kept at least 1 so the strip's width and the page offsets stay positive before the viewport
    // has been laid out; a viewport 0 wide counts as 1.
    return std::max(1, ui->scrollView->viewport()->width());
}

void MallViewController::viewDidLoad()
{
    navigationItem()->setTitle(tr("商城"));
    ui->bgImageView->setImage(BundleImage::imageNamed(QStringLiteral("background_classic.jpg")).toImage());
    ui->tableView->viewport()->setAutoFillBackground(false);
    // The filter watches the viewport for resizes, to lay out the banners again, and for press and
    // release pairs, to tell a tap from a swipe.
    ui->scrollView->viewport()->installEventFilter(this);

    // Swiped or turned with the arrow keys; a tap or Enter opens the page.
    PagingScroller::grabPagingGesture(
        ui->scrollView, this, [this] { scrollViewDidEndDecelerating(); }, [this] { imageClick(); });

    // Banner lists are not merged: each list replaces the banners shown, and a failed read leaves
    // the old ones in place.
    subscribe(
        m_readImages, m_sales.rac_readMallImages(),
        [this](const QList<MallImage> &images) {
            m_images = images;
            m_bannerPictures.dispose();
            // A fresh Disposable follows the dispose, so the new list's loads are gathered in a
            // live set and not added to one already disposed.
            m_bannerPictures = Disposable();
            qDeleteAll(m_bannerViews);
            m_bannerViews.clear();
            for (const MallImage &image : images) {
                auto *view = new ImageView(ui->pages);
                // The size is read before the append, so the views are named banner0, banner1 and
                // so on by position.
                view->setObjectName(QStringLiteral("banner%1").arg(m_bannerViews.size()));
                // The strip is a third of the screen high, not the banner's
                // own shape: the picture is shown whole (its words reach its
                // edges), as on the home screen, not cut to fill it.
                view->setShowsWhole(true);
                view->setCursor(Qt::PointingHandCursor);
                view->show();
                m_bannerViews.append(view);
                // Each load is tied to its own view; a load that fails leaves that banner blank.
                m_bannerPictures.add(subscribeWhileAlive(
                    view, m_loadImage(image.imageUrl()), [view](const QImage &picture) { view->setImage(picture); },
                    [](const Error &) {}));
            }
            // The indicator starts on page 0, and layoutBanners then scrolls the strip back to the
            // first banner.
            ui->pageControl->setNumberOfPages(int(images.size()));
            ui->pageControl->setCurrentPage(0);
            layoutBanners();
        },
        [](const Error &) {});
    // A success with goods hides the notice by passing an empty text; a failure shows the error's
    // description and leaves the rows from an earlier list as they were.
    subscribe(
        m_readGoods, m_sales.rac_readGoods(),
        [this](const QList<Goods> &goods) {
            m_saleGoodes = goods;
            reloadData();
            showGoodsNotice(goods.isEmpty() ? tr("暂无商品") : QString());
        },
        [this](const Error &error) { showGoodsNotice(error.description); });
}

void MallViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void MallViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The strip is as high as a third of the screen; the rows as a third of its width.
    ui->banner->setFixedHeight(std::max(1, height() / 3));
    for (MallCell *cell : std::as_const(m_cells))
        cell->setFixedHeight(std::max(1, width() / 3));
    // Before the view has loaded the banners are not laid out here; the viewport's own resize
    // event, seen by the filter, covers them later.
    if (isViewLoaded())
        layoutBanners();
}

bool MallViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->scrollView->viewport()) {
        if (event->type() == QEvent::Resize) {
            layoutBanners();
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The press position is remembered so that the release can be measured against it.
            m_pressPosition = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A click, not a swipe, opens the banner.
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            // Distance is measured in Manhattan terms: a release 3 right and 4 down (7) is a tap,
            // while one 5 right and 5 down (10) is a swipe.
            if ((position - m_pressPosition).manhattanLength() <= kMallTapSlop)
                imageClick();
        }
    }
    // The events are passed on and not consumed, so the scroll area still scrolls with them.
    return ViewController::eventFilter(watched, event);
}

void MallViewController::layoutBanners()
{
    const int width = pageWidth();
    const int height = std::max(1, ui->scrollView->viewport()->height());
    // Banners sit side by side, one page wide each: three banners at width 400 make a strip 1200
    // wide, with banner i at x = 400·i.
    ui->pages->resize(width * int(m_bannerViews.size()), height);
    for (int index = 0; index < m_bannerViews.size(); ++index)
        m_bannerViews.at(index)->setGeometry(index * width, 0, width, height);
    PagingScroller::setPages(ui->scrollView, width, int(m_bannerViews.size()));
    // This keeps the current page in view after a resize; page 2 at a new width of 500 scrolls to
    // 1000.
    ui->scrollView->horizontalScrollBar()->setValue(ui->pageControl->currentPage() * width);
}

void MallViewController::scrollViewDidEndDecelerating()
{
    QScrollBar *bar = ui->scrollView->horizontalScrollBar();
    // The page is taken from the left edge's offset: an offset of 950 at width 400 gives page 2
    // when there are at least three banners.
    const int page = PagingScroller::pageAtOffset(bar->value(), pageWidth(), int(m_images.size()));
    ui->pageControl->setCurrentPage(page);
    // The animation is parented to the screen and deletes itself when it stops; it slides the
    // scroll bar's value to the page's left edge in 200 ms.
    auto *move = new QPropertyAnimation(bar, "value", this);
    move->setDuration(200);
    move->setEndValue(page * pageWidth());
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void MallViewController::imageClick()
{
    const int page = ui->pageControl->currentPage();
    // This guards the case of no banners, where no current page names a banner.
    if (page < 0 || page >= m_images.size())
        return;
    WebPage::open(this, [this] { return m_scenes.common().webPage(); }, navigationItem()->title(), m_images.at(page).webUrl());
}

void MallViewController::reloadData()
{
    // The rows are rebuilt from nothing; deleting a row also takes it out of the layout.
    qDeleteAll(m_cells);
    m_cells.clear();
    for (qsizetype row = 0; row < m_saleGoodes.size(); ++row) {
        const Goods &goods = m_saleGoodes.at(row);
        auto *cell = new MallCell(m_loadImage, ui->rows);
        cell->setGoods(goods);
        cell->setFixedHeight(std::max(1, width() / 3));
        // A tap on a row and a tap on its detail button both open the goods' web page; row is
        // captured by value.
        connect(cell, &MallCell::tapped, this, [this, row] { tableViewDidSelectRow(int(row)); });
        connect(cell, &MallCell::detailTapped, this, [this, row] { tableViewDidSelectRow(int(row)); });
        // goods is captured by value, so the coupon screen still gets it after m_saleGoodes has
        // been replaced.
        connect(cell, &MallCell::couponTapped, this, [this, goods] { openCoupon(goods); });
        ui->rowsLayout->insertWidget(int(row), cell);
        m_cells.append(cell);
    }
}

void MallViewController::showGoodsNotice(const QString &notice)
{
    // The notice label is made on first use and put at the top of the rows. It is set to plain
    // text, so that an error description is shown exactly as written.
    if (!m_lblGoodsNotice) {
        m_lblGoodsNotice = new QLabel(ui->rows);
        m_lblGoodsNotice->setObjectName(QStringLiteral("lblGoodsNotice"));
        m_lblGoodsNotice->setTextFormat(Qt::PlainText);
        m_lblGoodsNotice->setAlignment(Qt::AlignCenter);
        m_lblGoodsNotice->setWordWrap(true);
        ui->rowsLayout->insertWidget(0, m_lblGoodsNotice);
    }
    m_lblGoodsNotice->setText(notice);
    m_lblGoodsNotice->setVisible(!notice.isEmpty());
}

void MallViewController::tableViewDidSelectRow(int row)
{
    if (row < 0 || row >= m_saleGoodes.size())
        return;
    const Goods &goods = m_saleGoodes.at(row);
    WebPage::open(this, [this] { return m_scenes.common().webPage(); }, goods.title(), goods.webUrl());
}

void MallViewController::openCoupon(const Goods &goods)
{
    // The goods are set on the new coupon screen before it is pushed.
    CouponsViewController *coupon = m_scenes.coupons();
    coupon->setGoods(goods);
    push(coupon);
}
