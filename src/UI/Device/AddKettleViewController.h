#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ViewController.h"

#include <memory>

class NetworkManager;
class QLineEdit;
class QPushButton;
class UserManager;
namespace Ui {
class AddKettleViewController;
}

// The last step of every way of adding a kettle: shows the kettle found (its
// model, number and owner), asks for the name it will carry in the list and
// adds it to the account. Added, the navigation stack goes back to its root,
// where the new current kettle shows; a refusal says why.
class AddKettleViewController : public ViewController
{
    Q_OBJECT
public:
    AddKettleViewController(KettleManager &kettles, NetworkManager &network, UserManager &users,
                            QWidget *parent = nullptr);
    ~AddKettleViewController() override;

    KettlePtr kettle() const { return m_kettle; }
    // Set by the presenter before the push.
    void setKettle(const KettlePtr &kettle) { m_kettle = kettle; }
    // The same for a kettle that has just joined the home network and
    // announced guid: owned by the signed-in user, named after its model.
    void setNewKettle(const QString &guid);

    QLineEdit *txtKettleName() const;
    QPushButton *btnAddKettle() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnAddKettleClick();
    void addKettleEnded(std::optional<qint64> result);

    KettleManager &m_kettles;
    NetworkManager &m_network;
    UserManager &m_users;
    std::unique_ptr<Ui::AddKettleViewController> ui;
    KettlePtr m_kettle;
    ScopedDisposable m_adding;
};
