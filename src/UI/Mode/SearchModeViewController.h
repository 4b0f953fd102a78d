#pragma once

#include "Service/KettleType.h"
#include "Service/WorkMode.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <functional>
#include <memory>

class Kettle;
class QListWidget;
class QLineEdit;
class WorkModeManager;
namespace Ui {
class SearchModeViewController;
}

// Finds a work mode of one kettle model by a part of its name or of its
// pinyin initials. The searchable modes are the model's public modes except
// those of the kettle's own panel buttons, then the user's own modes; the
// list shows those that match what is typed (case ignored), in that order,
// and all of them while the field is empty. The field filters as the user
// types, input-method composition included. Choosing a row (a click, or
// Enter in the field or the list on the highlighted row) hands the mode to
// submitBlock, which decides what it does. The arrow keys in the field move
// the highlight through the list; Enter with no row highlighted chooses
// nothing (a mode the user never pointed at would become, say, the
// kettle's preferred mode).
class SearchModeViewController : public ViewController
{
    Q_OBJECT
public:
    using SubmitBlock = std::function<void(const WorkModePtr &)>;
    enum SelectModeType { Pick = 0, Browse = 1 };

    // The modes come from catalogue, their icons through images.
    SearchModeViewController(const WorkModeManager &catalogue, ImageLoader images, QWidget *parent = nullptr);
    ~SearchModeViewController() override;

    void setKettle(const std::shared_ptr<Kettle> &kettle) { m_kettle = kettle; }
    void setSelectModeType(int type) { m_selectModeType = type; }
    void setSubmitBlock(SubmitBlock block) { m_submitBlock = std::move(block); }

    QList<WorkModePtr> modes() const { return m_modes; }
    QList<WorkModePtr> filterModes() const { return m_filterModes; }
    QLineEdit *searchBar() const;
    QListWidget *tableView() const;

    // The searchable modes, in list order: the public ones that are not a
    // panel button's, then every own mode.
    static QList<WorkModePtr> searchableModes(const QList<WorkModePtr> &publicModes,
                                              const QList<WorkModePtr> &privateModes,
                                              const QList<int> &panelModeCodes);
    // The mode's name or pinyin initials contain text, case ignored.
    static bool modeMatches(const WorkMode &mode, const QString &text);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchBarTextDidChange(const QString &text);
    void tableViewDidSelectRow(int row);
    void reloadData();
    // The row the user has highlighted, or -1 (a new list has none).
    int highlightedRow() const;
    // Moves the highlight by step rows, within the list.
    void moveHighlight(int step);

    const WorkModeManager &m_catalogue;
    ImageLoader m_images;
    std::unique_ptr<Ui::SearchModeViewController> ui;
    std::shared_ptr<Kettle> m_kettle;
    int m_selectModeType = Browse;
    SubmitBlock m_submitBlock;
    QList<WorkModePtr> m_modes;
    QList<WorkModePtr> m_filterModes;
};
