#include "AppDelegate.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kettle"));
    QApplication::setOrganizationName(QStringLiteral("Kettle"));
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
