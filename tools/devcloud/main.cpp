// The local stand-in of the cloud as a program: serves "/rest/..." on a
// loopback port until it is stopped.
#include "devcloud/DevCloud.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/KettleModels.h"
#include "devcloud/SimulatedKettle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devcloud-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the kettle cloud's REST service"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Loopback port to listen on (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("18080"));
    parser.addOption(portOption);
    // The simulated kettles join the broker the application uses; its
    // address and account come from the same settings (KETTLE_BROKER_HOST,
    // KETTLE_BROKER_PORT, KETTLE_BROKER_USER, KETTLE_BROKER_PASSWORD).
    const QCommandLineOption kettlesOption(QStringLiteral("kettles"),
                                           QStringLiteral("Run a simulated kettle for every kettle of the stand-in."));
    parser.addOption(kettlesOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        QTextStream(stderr) << "devcloud-server: not a port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    devcloud::DevCloud cloud;
    if (cloud.listen(quint16(port)) == 0) {
        QTextStream(stderr) << "devcloud-server: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    std::vector<std::unique_ptr<devcloud::SimulatedKettle>> kettles;
    if (parser.isSet(kettlesOption)) {
        const auto setting = [](const char *name, const char *fallback) {
            const QByteArray value = qgetenv(name);
            return QString::fromUtf8(value.isNull() ? QByteArray(fallback) : value);
        };
        const devcloud::SimulatedKettle::Broker broker{setting("KETTLE_BROKER_HOST", "127.0.0.1"),
                                             setting("KETTLE_BROKER_PORT", "1883").toInt(),
                                             setting("KETTLE_BROKER_USER", ""), setting("KETTLE_BROKER_PASSWORD", "")};
        for (const auto &device : cloud.devices().devices()) {
            auto kettle = std::make_unique<devcloud::SimulatedKettle>(
                device.guid, devcloud::KettleModels::abbreviation(device.type), device.ownerId);
            if (!kettle->start(broker)) {
                QTextStream(stderr) << "devcloud-server: the simulated kettles cannot reach the broker" << Qt::endl;
                return 1;
            }
            kettle->setRealTime(true);
            kettles.push_back(std::move(kettle));
        }
    }
    // The one line a script waits for before it starts the application.
    QTextStream(stdout) << "devcloud listening on " << cloud.baseUrl().toString() << Qt::endl;
    return app.exec();
}
