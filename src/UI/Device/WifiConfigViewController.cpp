/*
 * Sets up a new kettle on the home Wi-Fi. When the view loads it fills in the network this machine
 * is on and that network's remembered password. On start, the network and password are saved, a
 * discovery runs with a timeout under a progress overlay, and m_discovering blocks both buttons
 * until it ends. A kettle found opens the add screen with its identifier. A timeout reveals the
 * access-point button, which passes the fields as they stand to the access-point screen.
 */
#include "UI/Device/WifiConfigViewController.h"

#include "Platform/SecretStore.h"
#include "Service/CacheManager.h"
#include "Service/KettleManager.h"
#include "Service/RememberedNetwork.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/ApConfigViewController.h"
#include "UI/Device/DeviceScenes.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Device/WifiSettingsTable.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "Utils/Utility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcWifiConfig, "kettle.ui.wificonfig")

WifiConfigViewController::WifiConfigViewController(KettleManager &kettles, CacheManager &cache, SecretStore &secrets,
                                                   DeviceScenes &scenes, QWidget *parent)
    : ViewController(parent), m_kettles(kettles), m_cache(cache), m_secrets(secrets), m_scenes(scenes), m_tableView(new GroupedTableView(this)), m_settings(new WifiSettingsTable(m_tableView)),
      m_btnOK(new QPushButton(tr("开始配置"), this)), m_btnAP(new QPushButton(tr("热点配置"), this))
{
    setObjectName(QStringLiteral("WifiConfigViewController"));
    navigationItem()->setTitle(tr("配置新壶"));
    m_tableView->setAccessibleName(tr("Wifi设置"));
    // Room for three rows of 52 pixels.
    m_tableView->setFixedHeight(3 * 52);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnAP->setObjectName(QStringLiteral("btnAP"));
    for (QPushButton *button : {m_btnOK, m_btnAP}) {
        button->setAccessibleName(button->text());
        button->setMinimumSize(120, 42);
    }

    QLabel *hint = WifiSettingsTable::hintLabel(tr("请将水壶接通电源并进入配网状态，输入家中Wifi的密码后开始配置"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 24);
    layout->setSpacing(16);
    layout->addWidget(m_tableView);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(16, 0, 16, 0);
    hintRow->addWidget(hint);
    layout->addLayout(hintRow);
    // The main button is centred until a setup found nothing; then the
    // access-point button shows beside it.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->setSpacing(16);
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnAP);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_btnOK, &QPushButton::clicked, this, &WifiConfigViewController::btnOKClick);
    connect(m_btnAP, &QPushButton::clicked, this, &WifiConfigViewController::btnAPClick);
}

WifiConfigViewController::~WifiConfigViewController() = default;

RememberedNetwork WifiConfigViewController::rememberedNetwork() const
{
    // Built anew on each call over the data cache and the secret store; no instance is kept.
    return RememberedNetwork(*m_cache.dataCache(), m_secrets);
}

void WifiConfigViewController::viewDidLoad()
{
    UIDefaultStyle::setButtonWithCornerRadius(m_btnOK, 8);
    UIDefaultStyle::setButtonWithCornerRadius(m_btnAP, 8);
    // Hidden until a discovery times out in discoverEnded.
    m_btnAP->setHidden(true);

    // The network this machine is on; empty on a wired network, to be typed.
    const QString ssid = Utility::wifSsid();
    m_settings->ssidField()->setText(ssid);
    // With no network name there is nothing to look a password up by.
    if (ssid.isEmpty())
        return;
    // The subscription is held in m_password. A remembered password only fills an empty field.
    subscribe(m_password, rememberedNetwork().rac_passwordForSsid(ssid), [this](const std::optional<QString> &password) {
        // What the user typed meanwhile stays.
        if (password && m_settings->passwordField()->text().isEmpty())
            m_settings->passwordField()->setText(*password);
    });
}

void WifiConfigViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void WifiConfigViewController::btnOKClick()
{
    // A second click while a discovery runs is ignored; the flag is cleared on both the found and
    // the error path.
    if (m_discovering)
        return;
    const QString ssid = m_settings->ssidField()->text();
    const QString password = m_settings->passwordField()->text();
    if (ssid.isEmpty()) {
        UIAlertViewEx::show(tr("请输入水壶需要连接的WiFi路由器"));
        return;
    }
    // Saved before the run, so the pair is kept even when nothing is found. An empty password is
    // allowed and saved too.
    rememberedNetwork().rememberSsidPassword(ssid, password);

    m_discovering = true;
    ProgressHUD::show(this);
    subscribe(
        m_discover, m_kettles.rac_discoverKettleByTypeWithSsidAndPasswordAndTimeOut(0, ssid, password, kDiscoverTimeout),
        [this](const std::optional<QString> &guid) { discoverEnded(guid); },
        [this](const Error &error) {
            // The error path clears the flag and the overlay as discoverEnded does, but it leaves
            // the access-point button as it was.
            qCWarning(lcWifiConfig) << "〓〓〓〓〓:" << error.domain << error.code;
            m_discovering = false;
            ProgressHUD::dismiss(this);
            // A refusal says what to change (a name too long, not signed
            // in): nothing was sent.
            UIAlertViewEx::show(error.description);
        });
}

void WifiConfigViewController::discoverEnded(const std::optional<QString> &guid)
{
    m_discovering = false;
    ProgressHUD::dismiss(this);
    // No identifier means the timeout passed with no kettle found.
    if (!guid) {
        UIAlertViewEx::show(tr("搜索超时，未发现新水壶"));
        m_btnAP->setHidden(false);
        return;
    }
    // The add screen gets the found kettle's identifier before it is pushed.
    auto *add = m_scenes.addKettle();
    add->setNewKettle(*guid);
    push(add);
}

void WifiConfigViewController::btnAPClick()
{
    // Not over a run: its end would come up under the access-point screen.
    if (m_discovering)
        return;
    // There is no empty-name check here: the access-point screen gets whatever the fields hold.
    auto *ap = m_scenes.apConfig();
    ap->setWifiSsid(m_settings->ssidField()->text());
    ap->setWifiPassword(m_settings->passwordField()->text());
    push(ap);
}
