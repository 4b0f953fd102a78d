#pragma once

#include "Service/KettleManager.h"
#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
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
    explicit AddKettleViewController(QWidget *parent = nullptr);
    ~AddKettleViewController() override;

    KettlePtr kettle() const { return m_kettle; }
    // Set by the presenter before the push.
    void setKettle(const KettlePtr &kettle) { m_kettle = kettle; }

    QLabel *lblKettleType() const;
    QLabel *lblKettleNumber() const;
    QLabel *lblOwner() const;
    QLineEdit *txtKettleName() const;
    QPushButton *btnAddKettle() const;

    void btnAddKettleClick();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void addKettleEnded(std::optional<qint64> result);

    std::unique_ptr<Ui::AddKettleViewController> ui;
    KettlePtr m_kettle;
    ScopedDisposable m_adding;
};
