/*
 * Builds the screen for a user without a kettle: two buttons each open an action sheet, and a list
 * below shows the goods read from the sale manager. Choices on the add sheet push the new-kettle
 * or existing-kettle screen from MainScenes. Choices on the virtual sheet build a VirtualKettle
 * from a fixed row table and push the add-kettle screen for it. Goods rows are MallCell widgets
 * kept in the list and reused across reloads, and their taps open the goods' web page or coupons.
 */
#include "UI/Main/NoKettlesViewController.h"

#include "Service/SaleManager.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Common/MallCell.h"
#include "Service/User.h"
#include "Service/UserManager.h"
#include "Service/VirtualKettle.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Main/MainScenes.h"
#include "UI/Common/WebPage.h"
#include "ui_NoKettlesViewController.h"

#include <QCoreApplication>
#include <QListWidget>

namespace {

// One demo kettle: the guid text it is given and its name, which is marked for translation but
// translated only when the kettle is made.
struct VirtualKettleRow
{
    const char *guid;
    const char *name;
};

// The row index matches the button index of the virtual sheet, so the three titles there and these
// rows must stay in the same order.
const VirtualKettleRow virtualKettles[NoKettlesViewController::kVirtualKettleCount] = {
    {"drev3461H201400000000", QT_TRANSLATE_NOOP("NoKettlesViewController", "虚拟经典壶")},
    {"drev3448H201400000000", QT_TRANSLATE_NOOP("NoKettlesViewController", "虚拟青春壶")},
    {"drev3433H201400000000", QT_TRANSLATE_NOOP("NoKettlesViewController", "虚拟养生壶")},
};

} // namespace

NoKettlesViewController::NoKettlesViewController(SaleManager &sales, UserManager &users, ImageLoader loadImage,
                                                 MainScenes &scenes, QWidget *parent)
    : ViewController(parent)
    , m_sales(sales)
    , m_users(users)
    , m_scenes(scenes)
    , m_loadImage(std::move(loadImage))
    , ui(std::make_unique<Ui::NoKettlesViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("NoKettlesViewController"));
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnAddKettle, 8);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnAddVirtualKettle, 8);
    connect(ui->btnAddKettle, &QPushButton::clicked, this, &NoKettlesViewController::btnAddKettleClick);
    connect(ui->btnAddVirtualKettle, &QPushButton::clicked, this, &NoKettlesViewController::btnAddVirtualKettle);
}

NoKettlesViewController::~NoKettlesViewController() = default;

MallCell *NoKettlesViewController::cellAtRow(int row) const
{
    QListWidgetItem *item = ui->tableView->item(row);
    // Null for a row past the end or for an item without a MallCell.
    return item ? qobject_cast<MallCell *>(ui->tableView->itemWidget(item)) : nullptr;
}

void NoKettlesViewController::viewDidLoad()
{
    // A failed read changes nothing and says nothing.
    subscribe(m_sales.rac_readGoods(), [this](const QList<Goods> &goods) { setSaleGoodes(goods); });
}

void NoKettlesViewController::setSaleGoodes(const QList<Goods> &goods)
{
    m_saleGoodes = goods;
    reloadData();
}

void NoKettlesViewController::reloadData()
{
    QListWidget *table = ui->tableView;
    // Extra rows left from a longer earlier list are removed from the end first.
    while (table->count() > m_saleGoodes.size())
        delete table->takeItem(table->count() - 1);
    // Each row is a third of the screen's width, e.g. 120 for a width of 360.
    const int rowHeight = width() / 3;
    for (int row = 0; row < m_saleGoodes.size(); ++row) {
        MallCell *cell = cellAtRow(row);
        if (!cell) {
            auto *item = new QListWidgetItem(table);
            cell = new MallCell(m_loadImage);
            // A row acts for the goods it shows at the time of the tap.
            connect(cell, &MallCell::tapped, this, [this, row] { openGoodsPage(m_saleGoodes.value(row)); });
            connect(cell, &MallCell::detailTapped, this, [this, row] { openGoodsPage(m_saleGoodes.value(row)); });
            connect(cell, &MallCell::couponTapped, this, [this, row] { openCoupons(m_saleGoodes.value(row)); });
            table->setItemWidget(item, cell);
        }
        cell->setGoods(m_saleGoodes.at(row));
        table->item(row)->setSizeHint(QSize(0, rowHeight));
        table->item(row)->setData(Qt::AccessibleTextRole, m_saleGoodes.at(row).title());
    }
}

void NoKettlesViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Row heights follow the width, so they are set again on every resize.
    const int rowHeight = width() / 3;
    for (int row = 0; row < ui->tableView->count(); ++row)
        ui->tableView->item(row)->setSizeHint(QSize(0, rowHeight));
}

void NoKettlesViewController::btnAddKettleClick()
{
    showSheet(AddKettleSheet, {tr("配置新壶"), tr("添加已有壶")});
}

void NoKettlesViewController::btnAddVirtualKettle()
{
    showSheet(VirtualKettleSheet, {tr("Tirro经典壶"), tr("Tirro青春壶"), tr("Tirro养生壶")});
}

void NoKettlesViewController::showSheet(SheetTag tag, const QStringList &titles)
{
    auto *sheet = new UIActionSheet(std::nullopt, tr("取消"), titles);
    sheet->setObjectName(tag == AddKettleSheet ? QStringLiteral("addKettleSheet") : QStringLiteral("virtualKettleSheet"));
    // The tag travels in the lambda, so one handler serves both sheets.
    connect(sheet, &UIActionSheet::clickedButtonAtIndex, this,
            [this, tag](int index) { actionSheetClickedButtonAtIndex(tag, index); });
    sheet->showInView(this);
}

void NoKettlesViewController::actionSheetClickedButtonAtIndex(int tag, int buttonIndex)
{
    if (tag == AddKettleSheet) {
        // Any other index, such as the cancel button at 2, leaves the screen as it is.
        if (buttonIndex == 0)
            push(m_scenes.configureNewKettle());
        else if (buttonIndex == 1)
            push(m_scenes.addExistingKettle());
        return;
    }
    // The virtual sheet's cancel button has index 3, which is out of range and gives a null
    // kettle.
    const KettlePtr kettle = virtualKettleAtIndex(buttonIndex, m_users.currentUser());
    if (!kettle)
        return;
    push(m_scenes.addKettle(kettle));
}

KettlePtr NoKettlesViewController::virtualKettleAtIndex(int index, const std::shared_ptr<User> &owner)
{
    if (index < 0 || index >= kVirtualKettleCount)
        return nullptr;
    auto kettle = std::make_shared<VirtualKettle>();
    kettle->setGuid(QString::fromLatin1(virtualKettles[index].guid));
    kettle->setName(QCoreApplication::translate("NoKettlesViewController", virtualKettles[index].name));
    // Without a signed-in user the demo kettle has no owner id or name.
    if (owner) {
        kettle->setOwnerId(owner->userId());
        kettle->setOwnerName(owner->detailName());
    }
    return kettle;
}

void NoKettlesViewController::openGoodsPage(const Goods &goods)
{
    // Passes a lambda that makes the page from the common scenes, not a ready page.
    WebPage::open(this, [this] { return m_scenes.common().webPage(); }, goods.title(), goods.webUrl());
}

void NoKettlesViewController::openCoupons(const Goods &goods)
{
    push(m_scenes.coupons(goods));
}
