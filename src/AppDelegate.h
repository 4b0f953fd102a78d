#pragma once

#include <QObject>
#include <memory>

class QWidget;

// Owns the application's start-up and its one window.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

private:
    std::unique_ptr<QWidget> m_window;
};
