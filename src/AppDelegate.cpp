#include "AppDelegate.h"

#include "Platform/Installed.h"
#include "Platform/LinuxSocialClient.h"
#include "Service/AppServices.h"

#include <QStandardPaths>
#include <QWidget>

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    m_socialClient = std::make_unique<LinuxSocialClient>();
    m_socialClientInstalled = std::make_unique<Installation<SocialClient>>(*m_socialClient);
    m_services = std::make_unique<AppServices>(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    m_services->start();
    // The registry opens the device channel at once, before any login.
    m_services->kettles().start();

    // A phone-sized window: the screens are laid out for 320x568 points.
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(tr("Kettle"));
    m_window->resize(320, 568);
    m_window->show();
}
