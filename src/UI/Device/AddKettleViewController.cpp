/*
 * Fills the add screen from the kettle set before it loads, then sends the typed name and an owner
 * flag to KettleManager and handles the answer. The button is disabled while a request runs.
 * addKettleEnded re-enables it and is reached from both the value path and the error path. An
 * answer of 0 pops back to the navigation root, and any other code shows the network table's text
 * for it.
 */
#include "UI/Device/AddKettleViewController.h"

#include "Service/Kettle.h"
#include "Service/NetworkManager.h"
#include "Service/User.h"
#include "Service/UserManager.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "ui_AddKettleViewController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAddKettle, "kettle.ui.addkettle")

AddKettleViewController::AddKettleViewController(KettleManager &kettles, NetworkManager &network, UserManager &users,
                                                 QWidget *parent)
    : ViewController(parent), m_kettles(kettles), m_network(network), m_users(users),
      ui(std::make_unique<Ui::AddKettleViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AddKettleViewController"));
    navigationItem()->setTitle(tr("添加水壶"));
    connect(ui->btnAddKettle, &QPushButton::clicked, this, &AddKettleViewController::btnAddKettleClick);
    // Enter in the name field goes the same way as the button, so the guard at the top of
    // btnAddKettleClick covers both.
    connect(ui->txtKettleName, &QLineEdit::returnPressed, this, &AddKettleViewController::btnAddKettleClick);
}

AddKettleViewController::~AddKettleViewController() = default;

void AddKettleViewController::setNewKettle(const QString &guid)
{
    // A fresh kettle carries only the guid and, when someone is signed in, that user as its owner;
    // with nobody signed in the owner stays unset.
    auto kettle = std::make_shared<Kettle>();
    kettle->setGuid(guid);
    if (const std::shared_ptr<User> user = m_users.currentUser()) {
        kettle->setOwnerId(user->userId());
        kettle->setOwnerName(user->detailName());
    }
    m_kettle = kettle;
}

QLineEdit *AddKettleViewController::txtKettleName() const
{
    return ui->txtKettleName;
}

QPushButton *AddKettleViewController::btnAddKettle() const
{
    return ui->btnAddKettle;
}

void AddKettleViewController::viewDidLoad()
{
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnAddKettle, 8);
    // Without a kettle, the labels are left as they are.
    if (!m_kettle)
        return;
    ui->lblKettleType->setText(m_kettle->type() ? m_kettle->type()->name() : QString());
    ui->lblKettleNumber->setText(m_kettle->number());
    ui->lblOwner->setText(m_kettle->ownerName().value_or(QString()));
    ui->txtKettleName->setText(m_kettle->name().value_or(QString()));
}

void AddKettleViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void AddKettleViewController::btnAddKettleClick()
{
    // One add at a time: the button stays off until the service answers.
    if (!m_kettle || !ui->btnAddKettle->isEnabled())
        return;
    const QString name = ui->txtKettleName->text();
    if (name.isEmpty()) {
        UIAlertViewEx::show(tr("请输入水壶名称"));
        return;
    }
    const std::shared_ptr<User> user = m_users.currentUser();
    // The flag holds only when both ids are present and equal. A kettle with no owner id, or a
    // signed-out user, counts as not owned; setNewKettle without a user gives such a kettle.
    const bool isOwner = m_kettle->ownerId() && user && user->userId() && *m_kettle->ownerId() == *user->userId();
    ui->btnAddKettle->setEnabled(false);
    subscribe(m_adding, m_kettles.rac_addKettleIsOwner(m_kettle, isOwner, name),
              [this](qint64 result) { addKettleEnded(result); },
              [this](const Error &error) {
                  qCWarning(lcAddKettle) << "Adding the kettle failed:" << error.domain << error.code;
                  // A failure takes the same path as an answer without a code, so the button comes
                  // back and the generic failure alert shows.
                  addKettleEnded(std::nullopt);
              });
}

void AddKettleViewController::addKettleEnded(std::optional<qint64> result)
{
    ui->btnAddKettle->setEnabled(true);
    if (!result) {
        UIAlertViewEx::show(tr("添加水壶失败"));
        return;
    }
    if (*result == 0) {
        if (NavigationController *navigation = navigationController())
            navigation->popToRootViewControllerAnimated(true);
        return;
    }
    // A code the table does not know still gets a sentence, never an empty alert.
    UIAlertViewEx::show(m_network.getRequestReturnString(*result).value_or(tr("添加水壶失败")));
}
