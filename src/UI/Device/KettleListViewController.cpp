/*
 * Shows the registry's kettles as rows of one section of the table, rebuilt from scratch each time
 * the screen appears, so the row index and the index into m_kettles always match. Choosing a row
 * hands that kettle to the edit scene and pushes it. A delete first asks for confirmation, then
 * deletes by guid and reads the list again on success. The bar's add button opens a single action
 * sheet whose answer pushes either the Wi-Fi configuration or the existing-kettle scene. A deleted
 * kettle's cell has its own button that pushes the add scene with that kettle.
 */
#include "UI/Device/KettleListViewController.h"

#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ConfigExistKettleViewController.h"
#include "UI/Device/DeviceScenes.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Device/KettleEditViewController.h"
#include "UI/Device/WifiConfigViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

KettleListViewController::KettleListViewController(KettleManager &kettles, DeviceScenes &scenes, QWidget *parent)
    : ViewController(parent), m_kettleManager(kettles), m_scenes(scenes), m_tableView(new GroupedTableView(this))
{
    setObjectName(QStringLiteral("KettleListViewController"));
    navigationItem()->setTitle(tr("我的Tirro"));
    m_tableView->setAccessibleName(tr("水壶列表"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    // The section is ignored because there is only one. The bounds check drops a row that no
    // longer lies within the list.
    connect(m_tableView, &GroupedTableView::didSelectRow, this, [this](int, int row) {
        if (row < 0 || row >= m_kettles.size())
            return;
        // The edit scene is given the row's kettle before it is pushed, so it opens on that
        // kettle.
        auto *edit = m_scenes.kettleEdit();
        edit->setKettle(m_kettles.at(row));
        push(edit);
    });
    connect(m_tableView, &GroupedTableView::commitDeleteRow, this,
            [this](int, int row) { deleteKettleAtRow(row); });
}

KettleListViewController::~KettleListViewController() = default;

void KettleListViewController::viewDidLoad()
{
    setupUI();
}

void KettleListViewController::setupUI()
{
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarBackImage(navigation->navigationBar(), BundleImage::imageNamed(QStringLiteral("nav_bg")));
    QAbstractButton *add = NavigationItem::barButtonWithImage(QStringLiteral("add_kettle"), tr("添加水壶"));
    add->setObjectName(QStringLiteral("btnAddKettle"));
    connect(add, &QAbstractButton::clicked, this, &KettleListViewController::actionAddKettle);
    navigationItem()->setRightBarButtonItem(add);
}

void KettleListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
    reloadData();
}

void KettleListViewController::reloadData()
{
    // The old rows are cleared before the single section is added again. Deleted kettles get false
    // as the last argument of addRow, and deleteKettleAtRow refuses them as well.
    m_kettles = m_kettleManager.getAllKettles();
    m_tableView->clearTable();
    m_tableView->addSection();
    for (const KettlePtr &kettle : m_kettles)
        m_tableView->addRow(cellForKettle(kettle), true, !kettle->isDelete());
}

QWidget *KettleListViewController::cellForKettle(const KettlePtr &kettle)
{
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(16, 8, 12, 8);
    // A kettle without a name shows an empty name instead of failing.
    const QString name = kettle->name().value_or(QString());
    // The two cell kinds use the same tags for different parts: a deleted cell has 10 for the
    // name, 20 for the number and 30 for the button, while a normal cell has 10 for the icon, 20
    // for the name and 30 for the guid. The object name tells which kind a cell is.
    if (kettle->isDelete()) {
        cell->setObjectName(QStringLiteral("DeleteKettleCell"));
        auto *texts = new QVBoxLayout;
        texts->addWidget(GroupedTableView::labelWithTag(cell, 10, name));
        texts->addWidget(GroupedTableView::labelWithTag(cell, 20, kettle->number()));
        layout->addLayout(texts, 1);
        auto *again = new QPushButton(tr("重新添加"), cell);
        again->setObjectName(QStringLiteral("btnAddAgain"));
        again->setAccessibleName(tr("重新添加"));
        GroupedTableView::setTag(again, 30);
        UIDefaultStyle::setButtonWithCornerRadius(again, 8);
        // The kettle is captured by pointer, so the button re-adds this kettle even after the list
        // has been read again.
        connect(again, &QPushButton::clicked, this, [this, kettle] {
            auto *add = m_scenes.addKettle();
            add->setKettle(kettle);
            push(add);
        });
        layout->addWidget(again);
    } else {
        cell->setObjectName(QStringLiteral("NormalKettleCell"));
        auto *image = new QLabel(cell);
        image->setObjectName(QStringLiteral("ivConnect"));
        GroupedTableView::setTag(image, 10);
        const bool connected = kettle->isConnected();
        image->setPixmap(BundleImage::imageNamed(connected ? QStringLiteral("connect") : QStringLiteral("notconnect"))
                             .scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        image->setAccessibleName(connected ? tr("已连接") : tr("未连接"));
        // The property records which picture is shown, so it can be read back without comparing
        // pixmaps.
        image->setProperty("imageName", connected ? QStringLiteral("connect") : QStringLiteral("notconnect"));
        layout->addWidget(image);
        auto *texts = new QVBoxLayout;
        texts->addWidget(GroupedTableView::labelWithTag(cell, 20, name));
        texts->addWidget(GroupedTableView::labelWithTag(cell, 30, tr("ID:%1").arg(kettle->guid())));
        layout->addLayout(texts, 1);
    }
    return cell;
}

void KettleListViewController::actionAddKettle()
{
    // The QPointer becomes null once the sheet is destroyed. While a sheet is shown, another press
    // of the add button does nothing.
    if (m_actionSheet)
        return;
    m_actionSheet = new UIActionSheet(std::nullopt, tr("取消"), {tr("配置新壶"), tr("添加已有壶")});
    connect(m_actionSheet, &UIActionSheet::clickedButtonAtIndex, this,
            &KettleListViewController::actionSheetClickedButtonAtIndex);
    m_actionSheet->showInView(this);
}

void KettleListViewController::actionSheetClickedButtonAtIndex(int buttonIndex)
{
    // The pointer is cleared on every answer so the add button works again. Index 0 configures a
    // new kettle and 1 adds an existing one; any other index pushes nothing.
    m_actionSheet = nullptr;
    if (buttonIndex == 0)
        push(m_scenes.wifiConfig());
    else if (buttonIndex == 1)
        push(m_scenes.configExistKettle());
}

void KettleListViewController::deleteKettleAtRow(int row)
{
    if (row < 0 || row >= m_kettles.size() || m_kettles.at(row)->isDelete())
        return;
    // Deleting cannot be undone (a kettle shared with the user then needs a
    // new code from its owner): the user confirms first. The name is the
    // user's own text; the alert shows it as plain text.
    const KettlePtr &kettle = m_kettles.at(row);
    // The guid is captured rather than the row, because the rows can be rebuilt while the question
    // is open.
    confirm(std::nullopt, tr("确定删除水壶%1吗？").arg(kettle->name().value_or(QString())),
            [this, guid = kettle->guid()] { deleteKettle(guid); });
}

void KettleListViewController::deleteKettle(const QString &guid)
{
    // The list may have been read again while the question was shown.
    const auto found = std::find_if(m_kettles.cbegin(), m_kettles.cend(),
                                    [&guid](const KettlePtr &kettle) { return kettle->guid() == guid; });
    // This also stops a kettle that was marked deleted meanwhile from being deleted twice.
    if (found == m_kettles.cend() || (*found)->isDelete())
        return;
    subscribe(
        m_kettleManager.rac_deleteKettle(*found),
        [this](bool deleted) {
            // Only success reads the list again. A false result and an error each show an alert
            // and leave the rows as they are.
            if (deleted)
                reloadData();
            else
                UIAlertViewEx::show(tr("删除水壶失败"));
        },
        [](const Error &error) { UIAlertViewEx::show(error.description); });
}
