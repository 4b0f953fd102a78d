#pragma once

#include "Platform/Disposable.h"
#include "Service/ModeTag.h"
#include "Service/ModeTagGroup.h"
#include "Service/WorkMode.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"
#include "UI/Kit/SwipeableCellDelegate.h"
#include "UI/Kit/UIGridTabBarDelegate.h"
#include "UI/Kit/UIScrollTabBarDelegate.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class FormSheetController;
class Kettle;
class ModeScenes;
class QListWidget;
class SwipeableCell;
class UIGridTabBar;
class UIScrollTabBar;
class WorkModeManager;
namespace Ui {
class SelectModeViewController;
}

// The work modes of one kettle's model by tag group and tag, the user's own
// modes ("自定义") and, for a model that has them, the favourites
// ("我的收藏"). Browsing (1) opens a chosen mode's detail; picking (0)
// hands it to submitBlock and stays. The own-modes tab ends with a row
// that creates a mode; an own mode's row slides open to delete and edit
// buttons (at most one row open, forgotten at every tab change and
// refresh), and a one-second press (or the context menu, or the Delete
// key) offers the same; a delete by the row's button, menu or key asks
// first. A row is chosen by a click or Enter.
class SelectModeViewController : public ViewController,
                                 public UIScrollTabBarDelegate,
                                 public UIGridTabBarDelegate,
                                 public SwipeableCellDelegate
{
    Q_OBJECT
public:
    enum SelectModeType { Pick = 0, Browse = 1 };
    using SubmitBlock = std::function<void(const WorkModePtr &)>;
    static constexpr int kLongPressMilliseconds = 1000;

    // The modes come from catalogue, their icons through images; the detail, search, editors and
    // the edit-or-delete sheet from scenes.
    SelectModeViewController(WorkModeManager &catalogue, ImageLoader images, ModeScenes &scenes,
                             QWidget *parent = nullptr);
    ~SelectModeViewController() override;

    void setKettle(const std::shared_ptr<Kettle> &kettle) { m_kettle = kettle; }
    std::shared_ptr<Kettle> kettle() const { return m_kettle; }
    void setSelectModeType(int type) { m_selectModeType = type; }
    int selectModeType() const { return m_selectModeType; }
    // Picking: what a chosen mode is handed to.
    void setSubmitBlock(SubmitBlock block) { m_submitBlock = std::move(block); }

    QList<ModeTagGroup> modeTagGroups() const { return m_modeTagGroups; }
    QList<ModeTag> modeTags() const { return m_modeTags; }
    QList<WorkModePtr> modes() const { return m_modes; }
    // The row whose buttons are open, if any.
    std::optional<int> currentEditingRow() const { return m_currentEditingRow; }
    bool isCustomTab() const;
    bool isFavoriteTab() const;

    UIScrollTabBar *scrollBar() const;
    QListWidget *tvMode() const;
    // The edit-or-delete sheet on screen, if any.
    FormSheetController *modeAlertSheet() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollTabBarDidSelectIndex(UIScrollTabBar *bar, unsigned index) override;
    void gridTabBarDidSelectIndex(UIGridTabBar *bar, unsigned index) override;
    void buttonDeleteAction(SwipeableCell *cell) override;
    void buttonEditAction(SwipeableCell *cell) override;
    void cellDidOpen(SwipeableCell *cell) override;
    void cellDidClose(SwipeableCell *cell) override;

    void reloadData();
    void refreshCustomModesData();
    void setGridBarHeight(qreal height);
    void actionSearch();
    // The row of the list's row; null for none or the create row.
    SwipeableCell *cellAt(int row) const;
    // The row the cell shows, or none.
    std::optional<int> rowOfCell(const SwipeableCell *cell) const;
    // A row chosen (a click, Enter): a mode opens or is handed back; the
    // create row opens the editor.
    void tableViewDidSelectRow(int row);
    // A one-second press on a row: own modes only.
    void tableViewCellLongPressed(int row);
    void setupUI();
    void reloadList();
    // The own mode on row, or null (another tab, the create row, no row).
    WorkModePtr ownModeAt(int row) const;
    void openEditor(const WorkModePtr &mode);
    // The mode's detail, on top of this screen.
    void showModeInfo(const WorkModePtr &mode);
    void deleteMode(const WorkModePtr &mode);
    void closeOpenRow();
    QString modelCode() const;

    WorkModeManager &m_catalogue;
    ImageLoader m_images;
    ModeScenes &m_scenes;
    std::unique_ptr<Ui::SelectModeViewController> ui;
    std::shared_ptr<Kettle> m_kettle;
    int m_selectModeType = Browse;
    SubmitBlock m_submitBlock;
    QList<ModeTagGroup> m_modeTagGroups;
    QList<ModeTag> m_modeTags;
    QList<WorkModePtr> m_modes;
    std::optional<int> m_currentEditingRow;
    bool m_hasFavorite = false;
    QTimer m_longPress;
    int m_longPressRow = -1;
    // The press under way has lasted long enough to be a long press.
    bool m_longPressed = false;
    QPoint m_longPressPoint;
    QPointer<FormSheetController> m_alertSheet;
};
