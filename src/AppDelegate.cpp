#include "AppDelegate.h"

#include "Service/KettleManager.h"

#include <QWidget>

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // The registry opens the device channel at once, before any login.
    KettleManager::defaultInstance();

    // A phone-sized window: the screens are laid out for 320x568 points.
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(tr("Kettle"));
    m_window->resize(320, 568);
    m_window->show();
}
