#pragma once

#include "Platform/Installed.h"
#include "Platform/SocialClient.h"

#include <QObject>
#include <memory>

class AppServices;
class LinuxSocialClient;
class QWidget;

// Owns the application's start-up, its services and its one window.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // Builds, installs and starts the services, then shows the window.
    void applicationDidFinishLaunching();

private:
    // Declared first: the window, made later, goes first.
    std::unique_ptr<LinuxSocialClient> m_socialClient;
    std::unique_ptr<Installation<SocialClient>> m_socialClientInstalled;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QWidget> m_window;
};
