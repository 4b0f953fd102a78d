#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QString>

#include <memory>

class MainScenes;
class QListWidget;
class User;
class UserManager;

// The side menu: the signed-in user (avatar and nickname) on top, then the
// kettle list, the store, after-sales chat and the about screen. A choice
// pushes its screen on the main navigation stack (the content of the side
// menu this screen is the menu of) and closes the menu. The avatar and
// nickname follow the signed-in user and their changes.
class LeftSideViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kUserRowHeight = 100;
    static constexpr int kMenuRowHeight = 50;

    // users: the signed-in user; loadImage: the avatar; scenes: the rows'
    // screens.
    LeftSideViewController(UserManager &users, ImageLoader loadImage, MainScenes &scenes, QWidget *parent = nullptr);
    ~LeftSideViewController() override;

    QListWidget *tableView() const { return m_tableView; }
    // The avatar as last loaded, or "default_figure".
    QImage figureImage() const { return m_figureImage; }

protected:
    void viewDidLoad() override;

private:
    // Fills the entries and starts following the signed-in user.
    void reloadDatasource();
    // Rebuilds the rows from the entries, the user and the avatar.
    void reloadData();
    // Opens the screen of row (0 to 4; any other row does nothing).
    void didSelectRowAtIndexPath(int row);
    // Follows user's avatar address: loads the current one and every new one.
    void observeFigureOfUser(const std::shared_ptr<User> &user);
    void loadFigure(const std::shared_ptr<User> &user);

    UserManager &m_users;
    MainScenes &m_scenes;
    ImageLoader m_loadImage;
    QListWidget *m_tableView;
    // (image name, text) of rows 1 to 4.
    QList<QPair<QString, QString>> m_datasource;
    QImage m_figureImage;
    std::shared_ptr<User> m_user;
    QMetaObject::Connection m_figureObservation;
    QMetaObject::Connection m_nameObservation;
    ScopedDisposable m_figureLoad;
};
