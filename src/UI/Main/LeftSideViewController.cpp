/*
 * Builds the side menu as a list of row widgets: a user row with a round avatar and nickname, then
 * one row per entry in m_datasource. viewDidLoad fills the entries and starts following the
 * signed-in user. Each user change drops the old user's signal connections and connects to the new
 * user's avatar-address and nickname signals. Every such change rebuilds all rows through
 * reloadData. Avatar loads go through m_loadImage into m_figureLoad, and their callback checks the
 * user and the address again before using the picture. A click or activation maps the row to a
 * MainScenes::MenuEntry, pushes that screen on the content's navigation stack and hides the menu.
 */
#include "UI/Main/LeftSideViewController.h"

#include "Service/User.h"
#include "Service/UserManager.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/SideMenuViewController.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Kit/ElidedLabel.h"
#include "UI/Main/MainScenes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kFigureSize = 64;
constexpr int kIconSize = 24;

QImage defaultFigure()
{
    return BundleImage::imageNamed(QStringLiteral("default_figure")).toImage();
}

// The picture clipped to a circle of side points.
QPixmap roundPicture(const QImage &image, int side, qreal scale)
{
    // The pixmap holds side*scale device pixels but reports side points: with side 64 and scale 2
    // it is 128 pixels drawn in a 64-point label.
    QPixmap round(QSize(side, side) * scale);
    round.setDevicePixelRatio(scale);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    // KeepAspectRatioByExpanding fills the whole square and crops the longer side. A 200x100 image
    // for 128 pixels becomes 256x128, and the source rectangle below takes its centre: x from
    // (256-128)/2 = 64 to 192, y from 0.
    const QImage cover = image.scaled(QSize(side, side) * scale, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QRectF(0, 0, side, side), cover,
                      QRectF((cover.width() - side * scale) / 2, (cover.height() - side * scale) / 2, side * scale,
                             side * scale));
    return round;
}

// The tag lets other code find a row's picture (1001) or text (1002) by property, and PlainText
// shows a nickname containing markup as typed.
template<class Label = QLabel>
Label *taggedLabel(QWidget *parent, int tag)
{
    auto *label = new Label(parent);
    label->setProperty("tag", tag);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The avatar starts as the default picture so the user row has something to draw before any load
// ends; the rows themselves are built only in viewDidLoad.
LeftSideViewController::LeftSideViewController(UserManager &users, ImageLoader loadImage, MainScenes &scenes,
                                               QWidget *parent)
    : ViewController(parent)
    , m_users(users)
    , m_scenes(scenes)
    , m_loadImage(std::move(loadImage))
    , m_tableView(new QListWidget(this))
    , m_figureImage(defaultFigure())
{
    setObjectName(QStringLiteral("LeftSideViewController"));
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setAccessibleName(tr("菜单"));
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    // The menu lies in the part of the window the shrunk content leaves free.
    layout->setContentsMargins(0, 60, 80, 0);
    layout->addWidget(m_tableView);
    // Both a click and an activation (Enter or double click) choose a row; didSelectRowAtIndexPath
    // ignores the second of such a pair once the menu is closing.
    connect(m_tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { didSelectRowAtIndexPath(m_tableView->row(item)); });
    connect(m_tableView, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { didSelectRowAtIndexPath(m_tableView->row(item)); });
}

LeftSideViewController::~LeftSideViewController()
{
    // Ends the observation of the user's signals; disconnecting a connection that was never made
    // does nothing, so this holds with no user too.
    disconnect(m_figureObservation);
    disconnect(m_nameObservation);
}

void LeftSideViewController::viewDidLoad()
{
    reloadDatasource();
}

void LeftSideViewController::reloadDatasource()
{
    // The texts are shown as they stand.
    m_datasource = {
        {QStringLiteral("menu_kettle"), QStringLiteral("我的Tirro")},
        {QStringLiteral("menu_mall"), QStringLiteral("Tirro商城")},
        {QStringLiteral("menu_feedback"), QStringLiteral("意见反馈")},
        {QStringLiteral("menu_about"), QStringLiteral("关于软件")},
    };
    // Follows whichever user is signed in now, null included, which gives the default avatar and
    // an empty nickname.
    observeFigureOfUser(m_users.currentUser());
    connect(&m_users, &UserManager::currentUserChanged, this, [this](const std::shared_ptr<User> &user) {
        // Only a different user starts a new observation.
        if (user != m_user)
            observeFigureOfUser(user);
    });
}

void LeftSideViewController::observeFigureOfUser(const std::shared_ptr<User> &user)
{
    // The old user's connections go first, so its later avatar or nickname changes never reach
    // this screen.
    disconnect(m_figureObservation);
    disconnect(m_nameObservation);
    m_user = user;
    // Rebuilt before loadFigure so the new nickname shows at once. The previous avatar stays until
    // loadFigure replaces it or sets the default.
    reloadData();
    loadFigure(user);
    if (!user)
        return;
    // A weak pointer, so the connection does not keep the user alive; the lambda acts only while
    // that user is still the one shown.
    const std::weak_ptr<User> observed = user;
    m_figureObservation = connect(user.get(), &User::figureUrlChanged, this, [this, observed] {
        if (const std::shared_ptr<User> shown = observed.lock(); shown && shown == m_user)
            loadFigure(shown);
    });
    // A nickname change rebuilds all rows and keeps the avatar as it is.
    m_nameObservation = connect(user.get(), &User::nickNameChanged, this, &LeftSideViewController::reloadData);
}

void LeftSideViewController::loadFigure(const std::shared_ptr<User> &user)
{
    // No user, no address (nullopt) and an empty address all lead to the default picture.
    const std::optional<QString> address = user ? user->figureUrl() : std::nullopt;
    if (!address || address->isEmpty()) {
        // Nothing to load: the default picture, and a load under way for an
        // earlier address never lands.
        m_figureLoad = ScopedDisposable();
        m_figureImage = defaultFigure();
        reloadData();
        return;
    }
    const std::weak_ptr<User> loadedFor = user;
    const QString url = *address;
    // The captured url lets the callback compare it with the user's address at the time the
    // picture arrives.
    subscribe(m_figureLoad, m_loadImage(url), [this, loadedFor, url](const QImage &image) {
        const std::shared_ptr<User> shown = loadedFor.lock();
        // A late picture of an earlier user or address is dropped.
        if (!shown || shown != m_user || shown->figureUrl() != url)
            return;
        // A null image from the loader falls back to the default picture rather than an empty
        // circle.
        m_figureImage = image.isNull() ? defaultFigure() : image;
        reloadData();
    });
}

void LeftSideViewController::reloadData()
{
    // clear() loses the current row, so it is saved here and restored below with NoUpdate: current
    // again, but not selected.
    const int selected = m_tableView->currentRow();
    m_tableView->clear();

    // A row: the picture (tag 1001) and the text (tag 1002).
    const auto addRow = [this](const char *identifier, const QPixmap &picture, int side, int indent,
                               const QString &text, const QString &accessibleText, int height) {
        // The cell is created without a parent; setItemWidget makes the list its owner.
        auto *cell = new QWidget;
        cell->setObjectName(QString::fromLatin1(identifier));
        auto *image = taggedLabel(cell, 1001);
        image->setFixedSize(side, side);
        image->setScaledContents(true);
        image->setPixmap(picture);
        // A long nickname ends in "…" rather than being cut at the edge.
        auto *label = taggedLabel<ElidedLabel>(cell, 1002);
        label->setText(text);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(indent, 0, 10, 0);
        layout->setSpacing(16);
        layout->addWidget(image);
        layout->addWidget(label, 1);
        auto *item = new QListWidgetItem(m_tableView);
        // Width 0 leaves the width to the list; only the height is set: 100 for the user row, 50
        // for each menu row.
        item->setSizeHint(QSize(0, height));
        // The user row is announced by its own label instead of the nickname, and the menu rows by
        // their text.
        item->setData(Qt::AccessibleTextRole, accessibleText);
        m_tableView->setItemWidget(item, cell);
    };
    // No user and a user without a nickname both give an empty text.
    const QString nickName = m_user ? m_user->nickName().value_or(QString()) : QString();
    // Row 0 is always the user row, so the menu entries start at row 1, matching the entries table
    // in didSelectRowAtIndexPath.
    addRow("SideUserCell", roundPicture(m_figureImage, kFigureSize, devicePixelRatioF()), kFigureSize, 20, nickName,
           tr("个人信息"), kUserRowHeight);
    for (const auto &[image, text] : m_datasource)
        addRow("SideMenuCell", BundleImage::imageNamed(image), kIconSize, 28, text, text, kMenuRowHeight);
    if (selected >= 0 && selected < m_tableView->count())
        m_tableView->setCurrentRow(selected, QItemSelectionModel::NoUpdate);
}

void LeftSideViewController::didSelectRowAtIndexPath(int row)
{
    // Cleared so that no row stays highlighted when the menu opens again.
    m_tableView->clearSelection();
    using Entry = MainScenes::MenuEntry;
    // Indexed by row: 0 is the user row, then the four entries in m_datasource order. A row of -1
    // (an item not in the list) or 5 does nothing.
    static constexpr Entry entries[] = {Entry::UserInfo, Entry::Kettles, Entry::Store, Entry::Feedback, Entry::About};
    if (row < 0 || row >= int(std::size(entries)))
        return;
    // The menu is this screen's parent widget and the navigation stack is the menu's content;
    // without either there is nowhere to push.
    auto *menu = qobject_cast<SideMenuViewController *>(parentWidget());
    auto *navigation = qobject_cast<NavigationController *>(menu ? menu->contentViewController() : nullptr);
    // One choice per opening: the list announces a double click (and, in
    // some styles, a single click) as a click and an activation, and the
    // second arrives while the menu is already closing.
    if (!navigation || !menu->isLeftMenuVisible())
        return;
    // MainScenes makes a new screen for each choice, so choosing the same row twice pushes two
    // screens.
    navigation->pushViewController(m_scenes.menuEntry(entries[row]), true);
    menu->hideMenuViewController();
}
