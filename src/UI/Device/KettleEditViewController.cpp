/*
 * Shows one kettle as a grouped table. It has an info section with one row per rowNames entry and,
 * for the owner of a real kettle, a section of controlling users that ends in a share button.
 * viewDidLoad binds the title to the name, builds the table, and starts reading the controllers
 * and the device info; each answer rebuilds the whole table. Selecting a row opens an editor whose
 * guarded callback sends one change to the kettle and then patches only that row's value label.
 * Deleting a user row asks for confirmation, unshares, and reads the controllers again whatever
 * the outcome.
 */
#include "UI/Device/KettleEditViewController.h"

#include "Service/User.h"
#include "Service/UserManager.h"
#include "Service/VirtualKettle.h"
#include "Service/WorkMode.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Common/SingleInputViewController.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/DeviceScenes.h"
#include "UI/Device/KettleParamViewController.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Device/ShareKettleViewController.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"

#include <QCoreApplication>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexed by row number in infoCell, so the order must match the row constants; QT_TRANSLATE_NOOP
// only marks the texts, and infoCell translates them when it uses them.
const char *const rowNames[] = {
    QT_TRANSLATE_NOOP("KettleEditViewController", "水壶编码"),
    QT_TRANSLATE_NOOP("KettleEditViewController", "水壶名称"),
    QT_TRANSLATE_NOOP("KettleEditViewController", "偏好模式"),
    QT_TRANSLATE_NOOP("KettleEditViewController", "面板保温温度"),
    QT_TRANSLATE_NOOP("KettleEditViewController", "声光设置"),
    QT_TRANSLATE_NOOP("KettleEditViewController", "固件版本"),
    QT_TRANSLATE_NOOP("KettleEditViewController", "拥有者"),
};

} // namespace

KettleEditViewController::KettleEditViewController(UserManager &users, WorkModeManager &modes, DeviceScenes &scenes,
                                                   QWidget *parent)
    : ViewController(parent), m_users(users), m_modes(modes), m_scenes(scenes), m_tableView(new GroupedTableView(this))
{
    setObjectName(QStringLiteral("KettleEditViewController"));
    m_tableView->setAccessibleName(tr("水壶信息"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    connect(m_tableView, &GroupedTableView::didSelectRow, this, &KettleEditViewController::didSelectRow);
    connect(m_tableView, &GroupedTableView::commitDeleteRow, this, &KettleEditViewController::commitDeleteRow);
}

KettleEditViewController::~KettleEditViewController() = default;

void KettleEditViewController::viewDidLoad()
{
    // The kettle must be set before loading; otherwise the screen stays empty.
    if (!m_kettle)
        return;
    // The title is the kettle's name, also after a rename here or elsewhere.
    subscribe(m_kettle->sigName().signal().startWith(m_kettle->name()),
              [this](const std::optional<QString> &name) { navigationItem()->setTitle(name.value_or(QString())); });
    reloadData();
    // Reading the controllers and the device info each rebuild the table when they answer, so the
    // table is first drawn from what the kettle already holds.
    readControllers();
    // Errors are ignored, and the rows keep the kettle's current values.
    subscribe(
        m_deviceInfo, m_kettle->rac_readDeviceInfo(), [this](const Unit &) { reloadData(); }, [](const Error &) {});
}

void KettleEditViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

bool KettleEditViewController::isOwnerOfRealKettle() const
{
    const std::shared_ptr<User> user = m_users.currentUser();
    // The optional ids must both be set and equal. A VirtualKettle never counts, so it gets no
    // users section and no share button.
    return m_kettle && user && user->userId() && m_kettle->ownerId() == user->userId()
           && !std::dynamic_pointer_cast<VirtualKettle>(m_kettle);
}

int KettleEditViewController::numberOfSections() const
{
    return isOwnerOfRealKettle() ? 2 : 1;
}

QString KettleEditViewController::valueForRow(int row) const
{
    // What the kettle or the service has not told yet shows as such.
    const auto orNoValue = [](const QString &value) { return value.isEmpty() ? UIDefaultStyle::kNoValue : value; };
    switch (row) {
    case NumberRow:
        return m_kettle->number();
    case NameRow:
        return m_kettle->name().value_or(QString());
    case ModeRow: {
        const QVariant code = m_kettle->defaultModeCode();
        // An invalid code becomes no code, and the model name is empty when the kettle has no
        // type; a mode that is not found shows as no value.
        const WorkModePtr mode = m_modes.modeByCodeOfKettleType(
            code.isValid() ? std::optional<qint64>(code.toLongLong()) : std::nullopt,
            m_kettle->type() ? m_kettle->type()->name() : QString());
        return orNoValue(mode ? mode->name().value_or(QString()) : QString());
    }
    case KeepWarmRow: {
        const QVariant temp = m_kettle->keepWarmTemp();
        // The value is shown as the kettle reports it, without the clamping the picker applies.
        return temp.isValid() ? tr("%1°C").arg(temp.toLongLong()) : UIDefaultStyle::kNoValue;
    }
    case FirmwareRow:
        return orNoValue(m_kettle->firmVersion());
    case OwnerRow:
        return orNoValue(m_kettle->ownerName().value_or(QString()));
    default:
        return QString();
    }
}

QWidget *KettleEditViewController::infoCell(int row)
{
    // Number, firmware and owner are read-only; only the other rows get the selectable style and a
    // disclosure arrow.
    const bool selectable = row != NumberRow && row != FirmwareRow && row != OwnerRow;
    auto *cell = new QWidget;
    cell->setObjectName(selectable ? QStringLiteral("SelectCell") : QStringLiteral("NoSelectCell"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(16, 8, 16, 8);
    // Tags 10 and 20 set apart the name and value labels; valueLabel finds the value label again
    // by tag 20.
    layout->addWidget(GroupedTableView::labelWithTag(cell, 10, QCoreApplication::translate("KettleEditViewController", rowNames[row])));
    layout->addStretch();
    QLabel *value = GroupedTableView::labelWithTag(cell, 20, valueForRow(row));
    value->setObjectName(QStringLiteral("value"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value);
    if (selectable) {
        auto *arrow = new QLabel(QStringLiteral("›"), cell);
        arrow->setObjectName(QStringLiteral("disclosure"));
        layout->addWidget(arrow);
    }
    return cell;
}

void KettleEditViewController::reloadData()
{
    // Everything is rebuilt from scratch, so any value patched into a label is replaced by the
    // kettle's current one.
    m_tableView->clearTable();
    if (!m_kettle)
        return;
    m_tableView->addSection(tr("基本信息"));
    for (int row = 0; row < RowCount; ++row) {
        const bool selectable = row != NumberRow && row != FirmwareRow && row != OwnerRow;
        m_tableView->addRow(infoCell(row), selectable, false);
    }
    // Only the owner of a real kettle sees who else controls it.
    if (numberOfSections() < 2)
        return;
    m_tableView->addSection(tr("拥有控制权的用户"));
    // Rows follow the order of controlUsers(), which commitDeleteRow uses to map a row back to its
    // user.
    for (const std::shared_ptr<User> &user : m_kettle->controlUsers()) {
        auto *cell = new QWidget;
        cell->setObjectName(QStringLiteral("NoSelectCell"));
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(16, 8, 12, 8);
        layout->addWidget(GroupedTableView::labelWithTag(cell, 10, user->nickName().value_or(QString())));
        layout->addStretch();
        layout->addWidget(GroupedTableView::labelWithTag(cell, 20, user->phoneAndEmail()));
        m_tableView->addRow(cell, false, true);
    }
    // The share button comes after every user, so the user rows keep indices 0 to n-1.
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("ButtonCell"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(24, 8, 24, 8);
    auto *share = new QPushButton(tr("分享给其他用户"), cell);
    share->setObjectName(QStringLiteral("btnShare"));
    share->setAccessibleName(share->text());
    share->setMinimumHeight(38);
    GroupedTableView::setTag(share, 10);
    UIDefaultStyle::setButtonWithCornerRadius(share, 4);
    connect(share, &QPushButton::clicked, this, [this] {
        // Each click makes a new share screen for the current kettle.
        auto *screen = m_scenes.shareKettle();
        screen->setKettle(m_kettle);
        push(screen);
    });
    layout->addWidget(share);
    m_tableView->addRow(cell, false, false);
}

QLabel *KettleEditViewController::valueLabel(int row) const
{
    // Info rows all sit in section 0, so the row constant is the cell's index there.
    return GroupedTableView::viewWithTag<QLabel>(m_tableView->cellForRow(0, row), 20);
}

void KettleEditViewController::didSelectRow(int section, int row)
{
    // Only info rows react; the number, firmware and owner rows fall to the default case and do
    // nothing.
    if (section != 0 || !m_kettle)
        return;
    switch (row) {
    case NameRow:
        rename();
        break;
    case ModeRow:
        choosePreferredMode();
        break;
    case KeepWarmRow:
        chooseKeepWarmTemp();
        break;
    case ParamRow: {
        auto *param = m_scenes.kettleParam();
        param->setKettle(m_kettle);
        push(param);
        break;
    }
    default:
        break;
    }
}

void KettleEditViewController::rename()
{
    auto *input = m_scenes.common().singleInput();
    input->navigationItem()->setTitle(tr("水壶名称"));
    input->setInputTitle(tr("水壶名称"));
    input->setInputPlacehold(tr("水壶名称"));
    input->setInputString(m_kettle->name().value_or(QString()));
    // The input screen can go away before the request answers, so it is held weakly and checked
    // before use.
    QPointer<SingleInputViewController> screen(input);
    input->setSubmitBlock(guarded([this, screen](const QString &text) {
        if (text.isEmpty()) {
            UIAlertViewEx::show(tr("水壶名称不能为空"));
            return;
        }
        // One rename at a time: Enter again while it runs sends nothing.
        const Signal<bool> request = ProgressHUD::showWhileRunning(screen, m_kettle->rac_modifyKettleName(text),
                                                                   screen ? screen->btnOK() : nullptr);
        subscribe(
            request,
            [this, screen, text](bool renamed) {
                if (!renamed) {
                    UIAlertViewEx::show(tr("修改水壶名称失败"));
                    return;
                }
                // Only the name cell is patched, not the whole table.
                if (QLabel *value = valueLabel(NameRow))
                    value->setText(text);
                // The input screen is popped only if it is still on top, so a user who has moved
                // on is not pulled back.
                popIfOnTop(screen.data());
            },
            [](const Error &) { UIAlertViewEx::show(tr("修改水壶名称失败")); });
    }));
    push(input);
}

void KettleEditViewController::choosePreferredMode()
{
    push(m_scenes.choosePreferredMode(m_kettle, guarded([this](ViewController *chooser, const WorkModePtr &mode) {
        // A null mode is ignored, and the chooser stays.
        if (!mode)
            return;
        QPointer<ViewController> screen(chooser);
        subscribe(
            m_kettle->rac_setDefaultMode(mode),
            [this, screen, mode](bool) {
                if (QLabel *value = valueLabel(ModeRow))
                    value->setText(mode->name().value_or(QString()));
                popIfOnTop(screen.data());
            },
            [](const Error &error) { UIAlertViewEx::show(error.description); });
    })));
}

void KettleEditViewController::popIfOnTop(const ViewController *screen)
{
    NavigationController *navigation = navigationController();
    // Pops only when screen is exactly the top screen; a null screen or one already covered leaves
    // the stack alone.
    if (screen && navigation && navigation->topViewController() == screen)
        navigation->popViewControllerAnimated(true);
}

QString KettleEditViewController::keepWarmPreset() const
{
    // What the wheel shows is what is sent: a temperature the panel does not
    // take is shown at the nearest one it does, none at the first row.
    const QVariant temp = m_kettle->keepWarmTemp();
    // A reported value above kMaxKeepWarmTemp presets the wheel to the max, one below
    // kMinKeepWarmTemp to the min, and an invalid value to the min.
    const int degrees = temp.isValid() ? int(std::clamp<qint64>(temp.toLongLong(), kMinKeepWarmTemp, kMaxKeepWarmTemp))
                                       : kMinKeepWarmTemp;
    return tr("%1°C").arg(degrees);
}

void KettleEditViewController::chooseKeepWarmTemp()
{
    auto *picker = m_scenes.common().textPicker();
    picker->navigationItem()->setTitle(tr("面板保温温度"));
    QStringList temps;
    // One entry per whole degree, both ends included, in the same format keepWarmPreset produces
    // so that setSelectText can match it.
    for (int degrees = kMinKeepWarmTemp; degrees <= kMaxKeepWarmTemp; ++degrees)
        temps.append(tr("%1°C").arg(degrees));
    picker->setDataSource(temps);
    picker->setSelectText(keepWarmPreset());
    QPointer<TextPickerViewController> chosen(picker);
    picker->presentInBottomSheet(this, guarded([this, chosen] {
        // The picker may already be gone or have no selection; either way nothing is sent.
        if (!chosen || !chosen->selectText())
            return;
        const QString text = *chosen->selectText();
        bool ok = false;
        // The degrees are read back out of the shown text: a text of the form "N°C" loses "°C" and
        // parses to N, and text that does not parse sends nothing.
        const int degrees = QString(text).remove(QStringLiteral("°C")).toInt(&ok);
        if (!ok)
            return;
        subscribe(
            m_kettle->rac_setKeepWarmTemp(degrees),
            [this, text](bool) {
                if (QLabel *value = valueLabel(KeepWarmRow))
                    value->setText(text);
            },
            [](const Error &error) { UIAlertViewEx::show(error.description); });
    }));
}

void KettleEditViewController::commitDeleteRow(int section, int row)
{
    if (section != 1 || !m_kettle)
        return;
    const QList<std::shared_ptr<User>> users = m_kettle->controlUsers();
    // Rejects a stale row index or a user without an id, since the list is read fresh here.
    if (row < 0 || row >= users.size() || !users.at(row)->userId())
        return;
    // The confirmation captures only the user's id, so the later unshare does not depend on this
    // list.
    const std::shared_ptr<User> &user = users.at(row);
    // The nickname is another user's text: the alert shows it as plain text.
    confirm(std::nullopt, tr("确定取消用户%1的控制权吗？").arg(user->nickName().value_or(QString())),
            [this, userId = *user->userId()] { unshareFrom(userId); });
}

void KettleEditViewController::unshareFrom(qint64 userId)
{
    if (!m_kettle)
        return;
    // Whatever the answer, the list is read again and shows the outcome; a
    // refusal or a failure also says so.
    subscribe(
        m_kettle->rac_unshareFromUsers({userId}),
        [this](bool unshared) {
            if (!unshared)
                UIAlertViewEx::show(tr("取消控制权失败"));
            // Reading again, instead of removing the row locally, shows the service's actual list
            // either way.
            readControllers();
        },
        [this](const Error &error) {
            UIAlertViewEx::show(error.description);
            readControllers();
        });
}

void KettleEditViewController::readControllers()
{
    // A failure leaves the table as it is; an answer rebuilds all of it.
    subscribe(
        m_controllers, m_kettle->rac_getControllers(), [this](bool) { reloadData(); }, [](const Error &) {});
}

