/*
 * Keeps a growing list of tips, oldest first, and shows one TipsCell per tip in a scroll area
 * below a refresh control. viewDidLoad records the opening time and reads the first page. Each
 * later pull of the refresh control reads the page before the earliest dated tip shown. New tips
 * are added at the top, skipping ids already listed, and every read rebuilds all cells; clicking a
 * cell opens its article in the web page screen.
 */
#include "UI/Main/TipsViewController.h"

#include "Service/KettleManager.h"
#include "Service/TipsManager.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Kit/RefreshControl.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Common/WebPage.h"
#include "UI/Main/MainScenes.h"
#include "UI/Main/TipsCell.h"
#include "ui_TipsViewController.h"

#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The number of tips asked for per read.
constexpr quint64 kTipsPageSize = 3;

} // namespace

TipsViewController::TipsViewController(KettleManager &kettles, TipsManager &tips, ImageLoader loadImage,
                                       MainScenes &scenes, QWidget *parent)
    : ViewController(parent)
    , m_kettles(kettles)
    , m_tips(tips)
    , m_scenes(scenes)
    , m_loadImage(std::move(loadImage))
    , ui(std::make_unique<Ui::TipsViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TipsViewController"));
}

TipsViewController::~TipsViewController() = default;

ImageView *TipsViewController::bgImageView() const
{
    return ui->bgImageView;
}

QScrollArea *TipsViewController::tableView() const
{
    return ui->tableView;
}

void TipsViewController::viewDidLoad()
{
    navigationItem()->setTitle(tr("小贴士"));
    const KettlePtr kettle = m_kettles.currentKettle();
    // A current kettle shows its type's back image, or nothing when it has no type; with no kettle
    // the bundled classic background shows.
    ui->bgImageView->setImage(kettle ? (kettle->type() ? kettle->type()->backImage() : QImage())
                                     : BundleImage::imageNamed(QStringLiteral("background_classic.jpg")).toImage());
    ui->tableView->viewport()->setAutoFillBackground(false);
    ui->tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Touch drags scroll the list, which has no scroll bar.
    QScroller::grabGesture(ui->tableView->viewport(), QScroller::TouchGesture);

    m_refreshControl = new RefreshControl(tr("查看更早的小贴士"), ui->rows);
    m_refreshControl->setOnDarkBackground(true);
    // Index 0 of the rows layout is the refresh control, and the cells go after it.
    ui->rowsLayout->insertWidget(0, m_refreshControl);
    connect(m_refreshControl, &RefreshControl::valueChanged, this, &TipsViewController::refresh);
    // Set before the first refresh, which anchors on it while the list is empty.
    m_openedAt = QDateTime::currentDateTime();
    refresh();
}

void TipsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController()) {
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), true);
        // Half-transparent black: alpha 128 of 255.
        UIDefaultStyle::setNavigationBarBackColor(navigation->navigationBar(), QColor(0, 0, 0, 128));
    }
    // The list starts below the bar the screen runs under.
    ui->rowsLayout->setContentsMargins(0, NavigationBar::kHeight, 0, 8);
}

void TipsViewController::refresh()
{
    // The page before the earliest date shown. A tip without a date tells
    // nothing of where the feed goes on: taken as "now", it would bring the
    // newest page again.
    std::optional<QDateTime> oldest;
    for (const Tips &tip : std::as_const(m_tipses)) {
        if (tip.date() && (!oldest || *tip.date() < *oldest))
            oldest = tip.date();
    }
    // An empty list reads from the opening time; a list of only undated tips stops with an error.
    if (!m_tipses.isEmpty() && !oldest) {
        m_refreshControl->endRefreshingWithError(tr("找不到更早的小贴士"));
        return;
    }
    // Stepping back one second keeps the anchor strictly before the earliest date shown: with an
    // earliest tip at 10:00:00, the read asks for tips before 09:59:59.
    const QDateTime anchor = oldest.value_or(m_openedAt).addSecs(-1);
    m_refreshControl->beginRefreshing();
    subscribe(
        m_read, m_tips.rac_readTipsBeforeDateMaxCount(anchor, kTipsPageSize),
        [this](const QList<Tips> &page) {
            // Newest first from the service: each goes on top, so the
            // oldest stands first. A tip shown already stays where it is.
            const qsizetype shownBefore = m_tipses.size();
            for (const Tips &tip : page) {
                // Example: a page C, B, A, newest to oldest, ends up as A, B, C, followed by what
                // was shown before.
                if (!isShown(tip))
                    m_tipses.prepend(tip);
            }
            // A click that brings nothing says so, or the user clicks on.
            if (m_tipses.size() > shownBefore)
                m_refreshControl->endRefreshing();
            else
                m_refreshControl->endRefreshingWithNotice(m_tipses.isEmpty() ? tr("暂无小贴士")
                                                                             : tr("没有更早的小贴士了"));
            reloadData();
        },
        [this](const Error &error) { m_refreshControl->endRefreshingWithError(error.description); });
}

bool TipsViewController::isShown(const Tips &tip) const
{
    // A tip without an id is never counted as shown, so it can be listed twice.
    return tip.aid() && std::any_of(m_tipses.cbegin(), m_tipses.cend(),
                                    [&tip](const Tips &shown) { return shown.aid() == tip.aid(); });
}

QString TipsViewController::getDateFormatString(const QDateTime &date)
{
    // Month and day have no leading zeros; hours and minutes do, in local time.
    return date.toLocalTime().toString(QStringLiteral("M-d HH:mm"));
}

void TipsViewController::reloadData()
{
    // Every cell is deleted and made again from the list, so a cell's row always matches its tip.
    qDeleteAll(m_cells);
    m_cells.clear();
    for (qsizetype row = 0; row < m_tipses.size(); ++row) {
        const Tips &tip = m_tipses.at(row);
        auto *cell = new TipsCell(m_loadImage, ui->rows);
        cell->setTips(tip, tip.date() ? getDateFormatString(*tip.date()) : QString());
        connect(cell, &TipsCell::tapped, this, [this, row] { tableViewDidSelectRow(int(row)); });
        // Below the refresh control, above the closing space.
        ui->rowsLayout->insertWidget(int(row) + 1, cell);
        m_cells.append(cell);
    }
}

void TipsViewController::tableViewDidSelectRow(int row)
{
    // A row outside the list does nothing.
    if (row < 0 || row >= m_tipses.size())
        return;
    const Tips &tip = m_tipses.at(row);
    WebPage::open(this, [this] { return m_scenes.common().webPage(); }, tip.title(), tip.webUrl());
}
