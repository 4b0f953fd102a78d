/*
 * Searches the current kettle model's modes by name or pinyin. viewDidLoad gathers the searchable
 * modes once. Each text change or input-method composition refilters them into m_filterModes and
 * rebuilds the rows in the same order, so a row index is an index into m_filterModes. The keyboard
 * highlight is the list's current item when it is selected. The arrow keys in the field move it,
 * and Return in the field or the list hands the highlighted mode to the submit block.
 */
#include "UI/Mode/SearchModeViewController.h"

#include "Service/Kettle.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Mode/ModeCellView.h"
#include "UI/Mode/ModeListAppearance.h"
#include "ui_SearchModeViewController.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

SearchModeViewController::SearchModeViewController(const WorkModeManager &catalogue, ImageLoader images,
                                                   QWidget *parent)
    : ViewController(parent), m_catalogue(catalogue), m_images(std::move(images)),
      ui(std::make_unique<Ui::SearchModeViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SearchModeViewController"));
    navigationItem()->setTitle(tr("搜索模式"));
}

SearchModeViewController::~SearchModeViewController() = default;

QLineEdit *SearchModeViewController::searchBar() const
{
    return ui->searchBar;
}

QListWidget *SearchModeViewController::tableView() const
{
    return ui->tableView;
}

// Public modes whose code is a panel mode code are dropped, then every private mode is appended.
// Example: public codes 1, 2, 3 with panel codes [2] and one private mode give 1, 3, then the
// private one.
QList<WorkModePtr> SearchModeViewController::searchableModes(const QList<WorkModePtr> &publicModes,
                                                             const QList<WorkModePtr> &privateModes,
                                                             const QList<int> &panelModeCodes)
{
    QList<WorkModePtr> modes;
    for (const WorkModePtr &mode : publicModes) {
        // A public mode without a code is always kept.
        const bool panelMode = mode->code() && panelModeCodes.contains(*mode->code());
        if (!panelMode)
            modes.append(mode);
    }
    modes.append(privateModes);
    return modes;
}

// Case-insensitive substring match on either field; a mode with neither field matches only empty
// text.
bool SearchModeViewController::modeMatches(const WorkMode &mode, const QString &text)
{
    return mode.name().value_or(QString()).contains(text, Qt::CaseInsensitive)
           || mode.pinyin().value_or(QString()).contains(text, Qt::CaseInsensitive);
}

void SearchModeViewController::viewDidLoad()
{
    // The kettle must be set before the view loads; without it or its type the list stays empty.
    const KettleTypePtr type = m_kettle ? m_kettle->type() : nullptr;
    if (type) {
        m_modes = searchableModes(m_catalogue.publicModesOfKettleType(type->name()).value_or(QList<WorkModePtr>()),
                                  m_catalogue.privateModesOfKettleType(type->name()).value_or(QList<WorkModePtr>()),
                                  type->panelModeCodes());
    }
    // The list starts unfiltered.
    m_filterModes = m_modes;

    connect(ui->searchBar, &QLineEdit::textChanged, this, &SearchModeViewController::searchBarTextDidChange);
    // Returns nothing when no row is highlighted, since tableViewDidSelectRow ignores -1.
    connect(ui->searchBar, &QLineEdit::returnPressed, this, [this] { tableViewDidSelectRow(highlightedRow()); });
    // What an input method is composing filters too, before it is committed.
    ui->searchBar->installEventFilter(this);
    // A click is the desktop's tap; a double click's second press chooses
    // nothing more (the list reports one click for it).
    connect(ui->tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { tableViewDidSelectRow(ui->tableView->row(item)); });
    // The list is watched so that Return or Enter chooses the highlighted row there as well.
    ui->tableView->installEventFilter(this);
    reloadData();
}

void SearchModeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    const KettleTypePtr type = m_kettle ? m_kettle->type() : nullptr;
    const bool browsing = m_selectModeType == Browse;
    ModeListAppearance::apply(this, browsing, type.get(), ui->bgImageView, ui->contentLayout);
    ModeListAppearance::styleList(ui->tableView, browsing);
    // Tab leads past the list: the field's arrow keys move its highlight. A
    // click on a row hands the keys to the list, where they go on from it.
    ui->tableView->setFocusPolicy(Qt::ClickFocus);
}

void SearchModeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // The user came to type a name: the keyboard goes to the field at once.
    ui->searchBar->setFocus(Qt::OtherFocusReason);
}

bool SearchModeViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->searchBar && event->type() == QEvent::InputMethod) {
        // Filter by what is committed plus what is being composed, once the
        // field has taken the event.
        const QString preedit = static_cast<QInputMethodEvent *>(event)->preeditString();
        // Queued so it runs after the field has handled the event and its text and cursor include
        // anything just committed.
        QMetaObject::invokeMethod(
            this,
            [this, preedit] {
                QString composing = ui->searchBar->text();
                // The composed text goes in at the cursor: committed "ab" with the cursor at 1 and
                // "x" being composed filters by "axb".
                composing.insert(ui->searchBar->cursorPosition(), preedit);
                searchBarTextDidChange(composing);
            },
            Qt::QueuedConnection);
    }
    if (watched == ui->searchBar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            moveHighlight(key == Qt::Key_Down ? 1 : -1);
            // The arrow is consumed so the field does not handle it too.
            return true;
        }
    }
    if (watched == ui->tableView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            tableViewDidSelectRow(highlightedRow());
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

void SearchModeViewController::searchBarTextDidChange(const QString &text)
{
    // Rebuilding the rows drops any highlight, so a new search starts the arrows from the ends
    // again.
    m_filterModes.clear();
    if (text.isEmpty()) {
        m_filterModes = m_modes;
    } else {
        for (const WorkModePtr &mode : m_modes) {
            if (modeMatches(*mode, text))
                m_filterModes.append(mode);
        }
    }
    reloadData();
}

void SearchModeViewController::reloadData()
{
    // clear deletes the items and the cell widgets set on them.
    ui->tableView->clear();
    for (const WorkModePtr &mode : m_filterModes) {
        auto *item = new QListWidgetItem(ui->tableView);
        // Each row gets its own cell and its own copy of the loader; setItemWidget gives the list
        // ownership of the cell.
        auto *cell = new ModeCellView(m_images);
        cell->setMode(mode);
        // A width of 0 leaves the width to the list; only the row height is fixed.
        item->setSizeHint(QSize(0, ModeCellView::kRowHeight));
        item->setData(Qt::AccessibleTextRole, mode->name().value_or(QString()));
        ui->tableView->setItemWidget(item, cell);
    }
}

int SearchModeViewController::highlightedRow() const
{
    const QListWidgetItem *item = ui->tableView->currentItem();
    // A current item that is not selected counts as no highlight, as after tableViewDidSelectRow
    // clears the selection.
    return item && item->isSelected() ? ui->tableView->row(item) : -1;
}

void SearchModeViewController::moveHighlight(int step)
{
    const int count = ui->tableView->count();
    if (count == 0)
        return;
    const int from = highlightedRow();
    // No wrapping. With 5 rows and no highlight, Down picks row 0 and Up picks row 4. From row 4,
    // Down stays on row 4.
    const int row = from < 0 ? (step > 0 ? 0 : count - 1) : std::clamp(from + step, 0, count - 1);
    ui->tableView->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    ui->tableView->scrollToItem(ui->tableView->item(row));
}

void SearchModeViewController::tableViewDidSelectRow(int row)
{
    // Rejects -1 (no highlight) and any row beyond the filtered modes.
    if (row < 0 || row >= m_filterModes.size())
        return;
    // The highlight is cleared before the callback, so the row is not shown chosen if the screen
    // is returned to.
    ui->tableView->clearSelection();
    // Without a submit block a choice only clears the highlight.
    if (m_submitBlock)
        m_submitBlock(m_filterModes.at(row));
}
