/*
 * Runs one access-point setup attempt. btnOKClick checks the fields and the current Wi-Fi, then
 * starts the network watch, the discovery run and a timeout check every second. When the phone
 * leaves the kettle's network for the home one, wifiStatusChanged switches to polling the owner
 * list every 2 seconds. A found kettle, a timeout, a wrong network and a refused run all go
 * through stopAll. m_knownGuids, filled in viewDidLoad, lets the poll tell the new kettle from old
 * ones.
 */
#include "UI/Device/ApConfigViewController.h"

#include "Platform/AppSettings.h"
#include "Service/DeviceGuid.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Device/AddKettleViewController.h"
#include "UI/Device/DeviceScenes.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Device/WifiSettingsTable.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "Utils/Utility.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcApConfig, "kettle.ui.apconfig")

using namespace std::chrono_literals;

const QString ApConfigViewController::kKettleNetworkName = QStringLiteral("vizov_idoviv");

// Starting a Timer that is already running stops it first, so each Timer has at most one scheduled
// job.
void ApConfigViewController::Timer::start(const Scheduler &scheduler, std::chrono::milliseconds interval,
                                          std::function<void()> job)
{
    stop();
    m_active = true;
    m_job = scheduler.scheduleRecurring(interval, std::move(job));
}

void ApConfigViewController::Timer::stop()
{
    m_active = false;
    m_job.dispose();
}

ApConfigViewController::ApConfigViewController(KettleManager &kettles, DeviceScenes &scenes, QWidget *parent)
    : ViewController(parent), m_kettles(kettles), m_scenes(scenes), m_tableView(new GroupedTableView(this)), m_settings(new WifiSettingsTable(m_tableView)),
      m_btnOK(new QPushButton(tr("开始配置"), this))
{
    setObjectName(QStringLiteral("ApConfigViewController"));
    navigationItem()->setTitle(tr("热点配置"));
    // Whether the service can be reached: the network watch asks about the
    // service's own host.
    m_environment.makeReachability = [] {
        return std::make_unique<Reachability>(AppSettings::value(QStringLiteral("REST_HOST")));
    };
    m_tableView->setAccessibleName(tr("Wifi设置"));
    // Fixed at three rows of 52 points each, 156 in all.
    m_tableView->setFixedHeight(3 * 52);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setAccessibleName(m_btnOK->text());
    m_btnOK->setMinimumHeight(42);

    QLabel *hint = WifiSettingsTable::hintLabel(
        tr("1. 长按水壶的配网键，水壶开启热点\n2. 将本机的Wifi切换至%1\n3. 点击开始配置，完成后切换回家中的Wifi")
            .arg(kKettleNetworkName),
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 24);
    layout->setSpacing(16);
    layout->addWidget(m_tableView);
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(24, 0, 24, 0);
    rows->setSpacing(16);
    rows->addWidget(hint);
    rows->addWidget(m_btnOK);
    layout->addLayout(rows);
    layout->addStretch();
    connect(m_btnOK, &QPushButton::clicked, this, &ApConfigViewController::btnOKClick);
}

ApConfigViewController::~ApConfigViewController()
{
    stopAll();
}

void ApConfigViewController::viewDidLoad()
{
    UIDefaultStyle::setButtonWithCornerRadius(m_btnOK, 8);
    // The SSID and password set before loading prefill the fields; setWifiSsid or setWifiPassword
    // called after loading does not reach them.
    m_settings->ssidField()->setText(m_wifiSsid);
    m_settings->passwordField()->setText(m_wifiPassword);

    // The kettles the user has now, so that the owner list's first entry is
    // not taken for the new one: the registry's, and the service's list
    // while it can still be reached.
    for (const KettlePtr &kettle : m_kettles.getAllKettles())
        m_knownGuids.insert(kettle->guid());
    // A failure is ignored, and the registry's kettles are then the only known ones.
    subscribe(
        m_knownReading, m_kettles.rac_readOwnerKettles(),
        [this](const std::optional<QJsonArray> &guids) {
            if (guids)
                rememberKnownKettles(*guids);
        },
        [](const Error &) {});
}

void ApConfigViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void ApConfigViewController::rememberKnownKettles(const QJsonArray &guids)
{
    for (const QJsonValue &value : guids) {
        if (const std::optional<QString> guid = DeviceGuid::accepted(value.toString()))
            m_knownGuids.insert(*guid);
    }
}

void ApConfigViewController::btnOKClick()
{
    if (m_settings->ssidField()->text().isEmpty()) {
        UIAlertViewEx::show(tr("请输入水壶需要连接的WiFi路由器"));
        return;
    }
    // Nothing starts unless the phone is already on the kettle's network.
    if (Utility::wifSsid() != kKettleNetworkName) {
        UIAlertViewEx::show(tr("请先将wifi网络切换至%1").arg(kKettleNetworkName));
        return;
    }
    // A new attempt ends the one before.
    stopAll();
    m_reachability = m_environment.makeReachability();
    // The watch is connected before startNotifier, so every change reported once watching starts
    // reaches wifiStatusChanged.
    connect(m_reachability.get(), &Reachability::reachabilityChanged, this, &ApConfigViewController::wifiStatusChanged);
    m_reachability->startNotifier();
    ProgressHUD::show(this);
    setWifiToKettle();
    // If the subscribe delivered an error at once, the error handler has already run stopAll and
    // shown the alert; the run is then disposed and the timeout check must not start.
    if (m_run.get().isDisposed())
        return; // refused: nothing was sent
    startCheckTimeout();
}

void ApConfigViewController::setWifiToKettle()
{
    const QString ssid = m_settings->ssidField()->text();
    const QString password = m_settings->passwordField()->text();
    // The run sends the frame on the channel "AP", keeps the channel while
    // it lasts and closes it when it ends; the kettle's announcement ends it
    // early with the guid.
    subscribe(
        m_run, m_kettles.rac_discoverKettleByTypeWithSsidAndPasswordAndTimeOut(1, ssid, password, kTimeLimit),
        [this](const std::optional<QString> &guid) {
            // A value without a guid does not end the attempt, and the timers keep running.
            if (guid)
                kettleFound(*guid);
        },
        [this](const Error &error) {
            qCWarning(lcApConfig) << "The access-point setup was refused:" << error.domain << error.code;
            // A refusal ends everything, including the network watch started just before.
            stopAll();
            ProgressHUD::dismiss(this);
            UIAlertViewEx::show(error.description);
        });
}

void ApConfigViewController::startCheckTimeout()
{
    // The start time comes from the environment's clock, so the scheduler given in setEnvironment
    // also drives the 50-second limit.
    m_startTime = m_environment.scheduler.now();
    m_checkTimer.start(m_environment.scheduler, 1000ms, [this] { checkTimeout(); });
}

void ApConfigViewController::stopCheckTimeout()
{
    m_checkTimer.stop();
}

void ApConfigViewController::checkTimeout()
{
    // With the run started at 0 s, the tick at 50 s still passes because the test is not strictly
    // greater, and the tick at 51 s ends the attempt.
    if (m_environment.scheduler.now() - m_startTime <= std::chrono::duration<double>(kTimeLimit))
        return;
    stopAll();
    ProgressHUD::dismiss(this);
    UIAlertViewEx::show(tr("此次搜索未发现壶"));
    // The button becomes a retry. Pressing it calls btnOKClick, which stops anything still running
    // before starting again.
    m_btnOK->setText(tr("再试一次"));
    m_btnOK->setAccessibleName(m_btnOK->text());
}

void ApConfigViewController::wifiStatusChanged()
{
    // Only a Wi-Fi connection counts; any other state, including no connection, keeps waiting.
    if (!m_reachability || m_reachability->currentReachabilityStatus() != Reachability::ReachableViaWiFi)
        return;
    const QString current = Utility::wifSsid();
    if (current == kKettleNetworkName)
        return;
    // The watch stops on leaving the kettle's network, whichever network follows; when that is the
    // home one, the discovery run and the timeout check keep going.
    stopWatchingNetwork();
    const QString home = m_settings->ssidField()->text();
    if (current == home) {
        startReadKettle();
        return;
    }
    stopAll();
    ProgressHUD::dismiss(this);
    // Any other network ends the attempt and asks for the home one.
    UIAlertViewEx::show(tr("请将网络切换回%1").arg(home));
}

void ApConfigViewController::startReadKettle()
{
    // Polling runs alongside the timeout check, so the 50-second limit still ends it if no new
    // guid appears.
    m_readTimer.start(m_environment.scheduler, 2000ms, [this] { readKettles(); });
}

void ApConfigViewController::readKettles()
{
    // One request at a time: a slow answer is not asked again over it.
    if (!m_reading.get().isDisposed())
        return;
    subscribe(
        m_reading, m_kettles.rac_readOwnerKettles(),
        [this](const std::optional<QJsonArray> &guids) {
            if (!guids)
                return;
            for (const QJsonValue &value : *guids) {
                const std::optional<QString> guid = DeviceGuid::accepted(value.toString());
                // The first accepted guid not known before the attempt wins; an owner list holding
                // only old kettles waits for the next tick.
                if (guid && !m_knownGuids.contains(*guid)) {
                    kettleFound(*guid);
                    return;
                }
            }
        },
        [](const Error &) {});
}

void ApConfigViewController::kettleFound(const QString &guid)
{
    // Everything stops before the push, so neither the run nor the poll can report the same kettle
    // a second time.
    stopAll();
    ProgressHUD::dismiss(this);
    auto *add = m_scenes.addKettle();
    add->setNewKettle(guid);
    push(add);
}

void ApConfigViewController::stopWatchingNetwork()
{
    if (!m_reachability)
        return;
    m_reachability->stopNotifier();
    // Dropping the connections first keeps a change queued for this screen from reaching
    // wifiStatusChanged after the watch is gone.
    m_reachability->disconnect(this);
    // Its change may be what is being told right now.
    m_reachability.release()->deleteLater();
}

void ApConfigViewController::stopAll()
{
    // Each step tolerates having nothing to stop, so btnOKClick and the destructor call stopAll
    // unconditionally.
    stopWatchingNetwork();
    m_checkTimer.stop();
    m_readTimer.stop();
    m_reading.dispose();
    m_run.dispose();
}
