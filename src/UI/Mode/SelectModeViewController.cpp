/*
 * Shows one kettle model's modes in tabs: one tab per tag group, then the own modes, then the
 * favourites when the model has them. Choosing a scroll tab fills m_modes from the catalogue,
 * through the tag grid for tag-group tabs, and reloadList rebuilds the list from m_modes. Press,
 * move and release events on cells drive a single-shot timer that turns a held press into the
 * edit-or-delete sheet. Swipe callbacks keep m_currentEditingRow so that at most one row is open.
 * Editors, the detail screen and the search screen come from m_scenes and are pushed onto the
 * navigation stack.
 */
#include "UI/Mode/SelectModeViewController.h"

#include "Service/Kettle.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/SwipeableCell.h"
#include "UI/Kit/UIGridTabBar.h"
#include "UI/Kit/UIScrollTabBar.h"
#include "UI/Mode/CustomMode1ViewController.h"
#include "UI/Mode/CustomMode2ViewController.h"
#include "UI/Mode/ModeAlertViewController.h"
#include "UI/Mode/ModeCellView.h"
#include "UI/Mode/ModeInfoViewController.h"
#include "UI/Mode/ModeListAppearance.h"
#include "UI/Mode/ModeScenes.h"
#include "UI/Mode/ModeSelectionRules.h"
#include "UI/Mode/SearchModeViewController.h"
#include "ui_SelectModeViewController.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Pixels, as a Manhattan distance, that a held press may drift before it stops counting as a long
// press.
constexpr int kLongPressSlop = 8;
// Fixed size of the edit-or-delete sheet.
const QSize kModeAlertSize(300, 190);
} // namespace

SelectModeViewController::SelectModeViewController(WorkModeManager &catalogue, ImageLoader images, ModeScenes &scenes,
                                                   QWidget *parent)
    : ViewController(parent), m_catalogue(catalogue), m_images(std::move(images)), m_scenes(scenes),
      ui(std::make_unique<Ui::SelectModeViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SelectModeViewController"));
    // The timer only measures one press; each press restarts it and it fires at most once per
    // press.
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMilliseconds);
    // m_longPressed is set before the sheet opens, so the release that ends this press is not also
    // taken as a tap on the row.
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        tableViewCellLongPressed(m_longPressRow);
    });
}

SelectModeViewController::~SelectModeViewController() = default;

UIScrollTabBar *SelectModeViewController::scrollBar() const
{
    return ui->scrollBar;
}

QListWidget *SelectModeViewController::tvMode() const
{
    return ui->tvMode;
}

FormSheetController *SelectModeViewController::modeAlertSheet() const
{
    return m_alertSheet;
}

QString SelectModeViewController::modelCode() const
{
    // With no kettle or no kettle type this is an empty model code, and the catalogue queries
    // below use it as it is.
    return m_kettle && m_kettle->type() ? m_kettle->type()->name() : QString();
}

bool SelectModeViewController::isCustomTab() const
{
    // The own-modes tab comes right after the tag-group tabs. With 3 groups it is index 3, and the
    // favourites tab, when present, is index 4.
    return ui->scrollBar->count() > 0 && ui->scrollBar->selectItemIndex() == unsigned(m_modeTagGroups.size());
}

bool SelectModeViewController::isFavoriteTab() const
{
    return m_hasFavorite && ui->scrollBar->selectItemIndex() == unsigned(m_modeTagGroups.size() + 1);
}

void SelectModeViewController::viewDidLoad()
{
    setupUI();
    reloadData();
}

void SelectModeViewController::setupUI()
{
    QAbstractButton *search = NavigationItem::barButtonWithImage(QStringLiteral("search"), tr("搜索模式"));
    connect(search, &QAbstractButton::clicked, this, &SelectModeViewController::actionSearch);
    navigationItem()->setRightBarButtonItem(search);
    navigationItem()->setTitle(m_selectModeType == Browse ? tr("模式") : tr("选择模式"));

    ui->scrollBar->setTabBarDelegate(this);
    ui->gridBar->setItemHeight(ModeSelectionRules::kGridItemHeight);
    ui->gridBar->setItemNumInRow(ModeSelectionRules::kGridItemsInRow);
    ui->gridBar->setTabBarDelegate(this);
    ui->tvMode->installEventFilter(this);
}

void SelectModeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    const bool browsing = m_selectModeType == Browse;
    ModeListAppearance::apply(this, browsing, m_kettle ? m_kettle->type().get() : nullptr, ui->bgImageView,
                              ui->contentLayout);
    ModeListAppearance::styleList(ui->tvMode, browsing);
    // The mode cells take the keyboard and show it; the list is no stop.
    ui->tvMode->setFocusPolicy(Qt::NoFocus);
}

void SelectModeViewController::reloadData()
{
    // The scroll bar's titles and m_modeTagGroups come from the same list, so the index arithmetic
    // in the tab callbacks lines up with the titles shown.
    const QString model = modelCode();
    m_modeTagGroups =
        ModeSelectionRules::tabGroups(m_catalogue.modeTagGroupsOfKettleType(model).value_or(QList<ModeTagGroup>()));
    m_hasFavorite = m_kettle && m_kettle->type() && m_kettle->type()->hasFavorite();
    ui->scrollBar->addItems(ModeSelectionRules::tabTitles(m_modeTagGroups, m_hasFavorite));
    ui->scrollBar->setSelectItemIndex(0);
}

void SelectModeViewController::scrollTabBarDidSelectIndex(UIScrollTabBar *, unsigned index)
{
    const QString model = modelCode();
    const auto groups = qsizetype(m_modeTagGroups.size());
    // The index is compared with the group count, not a fixed number, because the number of
    // tag-group tabs varies by model.
    if (index == groups) {
        m_modes = m_catalogue.privateModesOfKettleType(model).value_or(QList<WorkModePtr>());
        reloadList();
        setGridBarHeight(0);
    } else if (m_hasFavorite && index == groups + 1) {
        m_modes = m_catalogue.favoriteModesOfKettleType(model);
        reloadList();
        setGridBarHeight(0);
    } else if (index < groups) {
        m_modeTags = m_catalogue.modeTagsOfKettleTypeInTagGroups(model, m_modeTagGroups.at(index));
        ui->gridBar->removeAllItems();
        QStringList names;
        for (const ModeTag &tag : m_modeTags)
            names.append(tag.name().value_or(QString()));
        ui->gridBar->addItems(names);
        // A group with no tags has nothing to pick in the grid, so the list is emptied instead of
        // keeping the previous tab's modes.
        if (m_modeTags.isEmpty())
            m_modes.clear();
        else
            ui->gridBar->setSelectItemIndex(0);
        // The grid's height follows its tag count, and a height of 0 hides it on the own-modes and
        // favourites tabs.
        setGridBarHeight(ModeSelectionRules::gridBarHeightForTagCount(m_modeTags.size()));
        reloadList();
    }
}

void SelectModeViewController::gridTabBarDidSelectIndex(UIGridTabBar *, unsigned index)
{
    // Guards against an index the current m_modeTags does not have, for example after a tab change
    // that shrank the tags.
    if (index >= unsigned(m_modeTags.size()))
        return;
    m_modes = m_catalogue.modesWithTagOfKettleType(m_modeTags.at(index), modelCode());
    reloadList();
}

void SelectModeViewController::setGridBarHeight(qreal height)
{
    ui->gridBar->setFixedHeight(qRound(height));
    // The grid and the row that holds it are hidden together, so no empty band is left above the
    // list.
    ui->gridBar->setHidden(height == 0);
    ui->gridRow->setHidden(height == 0);
}

void SelectModeViewController::refreshCustomModesData()
{
    // Only the own-modes tab lists private modes. An editor or a delete finishing while another
    // tab is shown must not replace that tab's list.
    if (!isCustomTab())
        return;
    m_modes = m_catalogue.privateModesOfKettleType(modelCode()).value_or(QList<WorkModePtr>());
    reloadList();
    setGridBarHeight(0);
}

void SelectModeViewController::reloadList()
{
    // A new list: no row is open any more (the rows are new), and a row
    // number recorded for the old list must not act on the new one.
    m_currentEditingRow.reset();
    m_longPress.stop();
    ui->tvMode->clear();
    const bool custom = isCustomTab();
    for (const WorkModePtr &mode : m_modes) {
        auto *item = new QListWidgetItem(ui->tvMode);
        item->setSizeHint(QSize(0, ModeCellView::kRowHeight));
        item->setData(Qt::AccessibleTextRole, mode->name().value_or(QString()));
        auto *cell = new SwipeableCell;
        cell->setObjectName(QStringLiteral("ModeCell"));
        auto *content = new ModeCellView(m_images);
        content->setMode(mode);
        auto *layout = new QHBoxLayout(cell->myContentView());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        // Only an own mode on the own-modes tab can slide open. Favourites or tagged modes never
        // offer the delete and edit buttons, even custom ones.
        cell->setIsSwipe(custom && mode->type() == WorkMode::customType);
        cell->setDelegate(this);
        // The filter watches each cell for the press, move and release events that time a long
        // press.
        cell->installEventFilter(this);
        // A click is the desktop's tap: it chooses the row, except the
        // release that ends a long press.
        connect(cell, &SwipeableCell::tapped, this, [this, cell] {
            // The row is looked up at tap time instead of being captured, so the tap acts on where
            // the cell sits now.
            const std::optional<int> row = rowOfCell(cell);
            if (row && !m_longPressed && isOnScreen())
                tableViewDidSelectRow(*row);
        });
        ui->tvMode->setItemWidget(item, cell);
    }
    if (custom) {
        auto *item = new QListWidgetItem(ui->tvMode);
        item->setSizeHint(QSize(0, ModeCellView::kRowHeight));
        item->setData(Qt::AccessibleTextRole, tr("新建模式"));
        auto *add = new QPushButton(tr("＋ 新建模式"));
        add->setObjectName(QStringLiteral("AddCell"));
        add->setAccessibleName(tr("新建模式"));
        add->setFlat(true);
        // The create row's index equals m_modes.size(), which tableViewDidSelectRow recognises as
        // the create row.
        const int row = ui->tvMode->count() - 1;
        connect(add, &QPushButton::clicked, this, [this, row] { tableViewDidSelectRow(row); });
        ui->tvMode->setItemWidget(item, add);
    }
}

SwipeableCell *SelectModeViewController::cellAt(int row) const
{
    QListWidgetItem *item = ui->tvMode->item(row);
    // The create row holds a QPushButton, so the cast yields null there and callers treat that row
    // as having no cell.
    return item ? qobject_cast<SwipeableCell *>(ui->tvMode->itemWidget(item)) : nullptr;
}

std::optional<int> SelectModeViewController::rowOfCell(const SwipeableCell *cell) const
{
    // A linear scan over the rows. It returns none for a cell that no longer belongs to the list.
    for (int row = 0; row < ui->tvMode->count(); ++row) {
        if (cellAt(row) == cell)
            return row;
    }
    return std::nullopt;
}

WorkModePtr SelectModeViewController::ownModeAt(int row) const
{
    if (!isCustomTab() || row < 0 || row >= m_modes.size())
        return nullptr;
    const WorkModePtr &mode = m_modes.at(row);
    // Own-mode tab rows are expected to be custom, but the type is still checked, so only custom
    // modes can be edited or deleted.
    return mode->type() == WorkMode::customType ? mode : nullptr;
}

void SelectModeViewController::tableViewDidSelectRow(int row)
{
    // Any open row is closed before acting, so no swipe buttons are left open behind the screen
    // being pushed.
    closeOpenRow();
    if (row >= 0 && row < m_modes.size()) {
        const WorkModePtr mode = m_modes.at(row);
        if (m_selectModeType == Browse) {
            showModeInfo(mode);
        } else if (m_submitBlock) {
            m_submitBlock(mode);
        }
    } else if (isCustomTab() && row == m_modes.size()) {
        openEditor(nullptr);
    }
}

void SelectModeViewController::showModeInfo(const WorkModePtr &mode)
{
    ModeInfoViewController *info = m_scenes.modeInfo();
    info->setWorkMode(mode);
    push(info);
}

void SelectModeViewController::openEditor(const WorkModePtr &mode)
{
    // An existing mode is edited with the editor of the model it belongs to. A new mode uses the
    // kettle's own model.
    const QString model = mode ? mode->belongKettleType().value_or(QString()) : modelCode();
    CustomModeEditor *editor = nullptr;
    switch (ModeSelectionRules::editorForModel(model)) {
    case ModeSelectionRules::Editor::Heating:
        editor = m_scenes.customMode1();
        break;
    case ModeSelectionRules::Editor::SoakAndStew:
        editor = m_scenes.customMode2();
        break;
    }
    editor->setKettle(m_kettle);
    editor->setWorkMode(mode);
    // After a save, the own-modes list is reloaded, provided that tab is still showing.
    editor->setCustomActionBlock(guarded([this] { refreshCustomModesData(); }));
    push(editor);
}

void SelectModeViewController::deleteMode(const WorkModePtr &mode)
{
    subscribe(
        m_catalogue.rac_deletePrivateMode(mode),
        [this](bool deleted) {
            // The list is refreshed whether or not the delete succeeded, so it matches the
            // service. A delivered error only shows its description and leaves the list as it is.
            if (!deleted)
                UIAlertViewEx::show(tr("删除模式失败"));
            refreshCustomModesData();
        },
        [](const Error &error) { UIAlertViewEx::show(error.description); });
}

void SelectModeViewController::closeOpenRow()
{
    if (!m_currentEditingRow)
        return;
    // The recorded row may hold no cell any more, for example the create row, so closing is
    // skipped and the record is still cleared.
    if (SwipeableCell *open = cellAt(*m_currentEditingRow))
        open->closeCell();
    m_currentEditingRow.reset();
}

void SelectModeViewController::tableViewCellLongPressed(int row)
{
    const WorkModePtr mode = ownModeAt(row);
    // Nothing opens for rows that are not own modes, nor while a sheet is already showing.
    // QPointer turns m_alertSheet null once that sheet is destroyed.
    if (!mode || m_alertSheet)
        return;
    ModeAlertViewController *alert = m_scenes.modeAlert();
    alert->setMode(mode);
    QWidget *target = navigationController();
    // The sheet is parented to the navigation controller when there is one, so it outlives this
    // screen being popped.
    auto *sheet = new FormSheetController(kModeAlertSize, alert, target ? target : this);
    sheet->setCentered(true);
    m_alertSheet = sheet;
    // The sheet lies on the navigation stack and closes on an answer even
    // when this screen has gone meanwhile.
    auto answered = std::make_shared<bool>(false);
    const auto answer = [sheet, answered](const std::function<void()> &act) {
        // std::exchange returns the old flag, so only the first answer dismisses the sheet and
        // acts. A second button press is ignored.
        if (std::exchange(*answered, true))
            return;
        sheet->dismissAnimated(true);
        act();
    };
    // The sheet is the connections' context, so they end when the sheet is destroyed.
    connect(alert, &ModeAlertViewController::btnEditClick, sheet,
            [answer, edit = guarded([this, mode] { openEditor(mode); })] { answer(edit); });
    connect(alert, &ModeAlertViewController::btnDeleteClick, sheet,
            [answer, remove = guarded([this, mode] { deleteMode(mode); })] { answer(remove); });
    sheet->presentAnimated(true);
}

void SelectModeViewController::buttonDeleteAction(SwipeableCell *cell)
{
    const std::optional<int> row = rowOfCell(cell);
    // Only own modes can be deleted. A cell no longer in the list, or a mode of another kind,
    // returns without asking.
    const WorkModePtr mode = row ? ownModeAt(*row) : nullptr;
    if (!mode)
        return;
    closeOpenRow();
    // The swipe button, the menu entry and the Delete key are one step
    // each; a mode deleted on the service cannot come back: ask first.
    confirm(std::nullopt, tr("确定删除\"%1\"模式?").arg(mode->name().value_or(QString())),
            [this, mode] { deleteMode(mode); });
}

void SelectModeViewController::buttonEditAction(SwipeableCell *cell)
{
    const std::optional<int> row = rowOfCell(cell);
    const WorkModePtr mode = row ? ownModeAt(*row) : nullptr;
    if (!mode)
        return;
    // The editor is pushed before the row closes, and closeOpenRow then only folds the old row's
    // buttons away.
    openEditor(mode);
    closeOpenRow();
}

void SelectModeViewController::cellDidOpen(SwipeableCell *cell)
{
    // Only own modes open: a row opened any other way closes again once
    // its opening is done (the cell tells before it moves).
    if (!cell->isSwipe()) {
        // The close is queued so that it runs after the opening the cell is still performing,
        // instead of being undone by it.
        QMetaObject::invokeMethod(cell, &SwipeableCell::closeCell, Qt::QueuedConnection);
        return;
    }
    const std::optional<int> row = rowOfCell(cell);
    // Opening a second row closes the first, which keeps at most one row open.
    if (m_currentEditingRow && m_currentEditingRow != row) {
        if (SwipeableCell *open = cellAt(*m_currentEditingRow))
            open->closeCell();
    }
    m_currentEditingRow = row;
}

void SelectModeViewController::cellDidClose(SwipeableCell *cell)
{
    // Only a close of the recorded row clears the record. A late close of an earlier row leaves
    // the newly opened one recorded.
    if (m_currentEditingRow && m_currentEditingRow == rowOfCell(cell))
        m_currentEditingRow.reset();
}

bool SelectModeViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->tvMode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // currentRow is -1 when nothing is highlighted, and tableViewDidSelectRow then does
            // nothing.
            tableViewDidSelectRow(ui->tvMode->currentRow());
            return true;
        }
        return ViewController::eventFilter(watched, event);
    }
    auto *cell = qobject_cast<SwipeableCell *>(watched);
    if (!cell)
        return ViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const std::optional<int> row = rowOfCell(cell);
        if (mouse->button() == Qt::LeftButton && row) {
            // The pressed row becomes current, so a later Enter acts on the row the user touched
            // last.
            ui->tvMode->setCurrentRow(*row);
            m_longPressRow = *row;
            m_longPressPoint = mouse->globalPosition().toPoint();
            m_longPressed = false;
            m_longPress.start();
        }
        break;
    }
    case QEvent::MouseMove:
        // For example, a drift of (5, 4) gives 9, which is more than 8, so the press no longer
        // counts as long.
        if ((static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_longPressPoint).manhattanLength()
            > kLongPressSlop)
            m_longPress.stop();
        break;
    case QEvent::MouseButtonRelease:
        m_longPress.stop();
        break;
    case QEvent::MouseButtonDblClick:
        // Its first click has chosen the row already.
        m_longPress.stop();
        // The double click is consumed so it does not reach the cell and act a second time.
        return true;
    default:
        break;
    }
    return ViewController::eventFilter(watched, event);
}

void SelectModeViewController::actionSearch()
{
    SearchModeViewController *search = m_scenes.searchMode();
    search->setKettle(m_kettle);
    search->setSelectModeType(m_selectModeType);
    search->setSubmitBlock(guarded([this](const WorkModePtr &mode) {
        // With no navigation controller the chosen mode is dropped, because neither a push nor a
        // pop is possible.
        NavigationController *navigation = navigationController();
        if (!navigation)
            return;
        if (m_selectModeType == Browse) {
            showModeInfo(mode);
        } else {
            // While picking, the search screen is popped without animation before the mode is
            // handed on, so the pick lands on this screen. While browsing, the detail opens on top
            // of the search.
            navigation->popViewControllerAnimated(false);
            if (m_submitBlock)
                m_submitBlock(mode);
        }
    }));
    push(search);
}
