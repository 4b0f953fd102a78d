#pragma once

#include "UI/Foundation/ViewController.h"

#include <memory>

class AssistantScenes;
class QLabel;
class QListWidget;
namespace Ui {
class AboutViewController;
}

// The application's version and three rows: share the application, the
// product's web site (in the web page screen) and the after-sales hotline.
// A desktop cannot dial: the hotline row shows the number and offers to
// copy it.
class AboutViewController : public ViewController
{
    Q_OBJECT
public:
    enum Row { ShareRow = 0, WebSiteRow = 1, HotlineRow = 2 };

    // scenes: the sharing screen and the web page.
    explicit AboutViewController(AssistantScenes &scenes, QWidget *parent = nullptr);
    ~AboutViewController() override;

    QLabel *lblVersion() const;
    QListWidget *tableView() const;

    // The web site's address and the hotline as dialled and as shown.
    static QString webSite();
    static QString hotline();
    static QString hotlineDigits();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void tableViewDidSelectRow(int row);

    std::unique_ptr<Ui::AboutViewController> ui;
    AssistantScenes &m_scenes;
};
