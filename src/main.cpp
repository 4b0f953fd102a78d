#include "AppDelegate.h"
#include "Platform/BuildVersion.h"
#include "Platform/InstanceLock.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kettle"));
    QApplication::setOrganizationName(QStringLiteral("Kettle"));
    BuildVersion::apply();

    // A second copy on the same data cache would share the app id kept there,
    // which is the broker client id, and the two would knock each other off
    // the broker.
    InstanceLock instance(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    if (!instance.tryLock()) {
        QMessageBox::warning(nullptr, QApplication::translate("main", "提示"),
                             QApplication::translate("main", "应用已经在运行，请不要重复打开"));
        return 1;
    }

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
