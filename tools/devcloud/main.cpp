// The local stand-in of the cloud as a program: serves "/rest/..." on a
// loopback port until it is stopped, keeping its data in a data folder (or,
// without one, in memory).
#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/KettleModels.h"
#include "devcloud/SimulatedKettle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Made first, since the parser's process() and the event loop at the end both need it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devcloud-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the kettle cloud's REST service"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Loopback port to listen on (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("18080"));
    parser.addOption(portOption);
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Keep accounts, kettles, modes and chat in this folder "
                                                       "(without it: in memory, gone when the program ends)."),
                                        QStringLiteral("folder"));
    parser.addOption(dataOption);
    // Only passed on to CloudDatabase::open, so without --data it changes nothing.
    const QCommandLineOption resetOption(QStringLiteral("reset"),
                                         QStringLiteral("Start afresh: forget what the data folder holds."));
    parser.addOption(resetOption);
    // The simulated kettles join the broker the application uses; its
    // address and account come from the same settings (KETTLE_BROKER_HOST,
    // KETTLE_BROKER_PORT, KETTLE_BROKER_USER, KETTLE_BROKER_PASSWORD).
    const QCommandLineOption kettlesOption(QStringLiteral("kettles"),
                                           QStringLiteral("Run a simulated kettle for every kettle of the stand-in."));
    parser.addOption(kettlesOption);
    // For load measurements: that many more kettles (model 3461H) in the
    // demo account, each simulated with --kettles.
    const QCommandLineOption extraOption(QStringLiteral("extra-kettles"),
                                         QStringLiteral("Add this many kettles to the demo account."),
                                         QStringLiteral("count"), QStringLiteral("0"));
    parser.addOption(extraOption);
    // libmosquitto's loop waits with select(), which sees no descriptor past
    // 1023: a few hundred simulated kettles are spread over processes, each
    // simulating every n-th kettle.
    const QCommandLineOption sliceOption(QStringLiteral("slice"),
                                         QStringLiteral("Simulate only kettle i of every n (\"i/n\")."),
                                         QStringLiteral("i/n"), QStringLiteral("0/1"));
    parser.addOption(sliceOption);
    parser.process(app);
    // Parses "i/n": "2/5" gives index 2 and count 5, so devices 2, 7, 12 and onwards are
    // simulated. A count of 0, or one that is not a number, becomes 1, keeping the loop's step
    // above zero; an index that is not a number becomes 0.
    const int sliceIndex = parser.value(sliceOption).section(QLatin1Char('/'), 0, 0).toInt();
    const int sliceCount = qMax(1, parser.value(sliceOption).section(QLatin1Char('/'), 1, 1).toInt());

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Empty or non-numeric values and anything above 65535 end the program with code 2, before any
    // database is opened.
    if (!ok || port > 65535) {
        QTextStream(stderr) << "devcloud-server: not a port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    std::unique_ptr<devcloud::CloudDatabase> database;
    if (parser.isSet(dataOption)) {
        QString error;
        database = devcloud::CloudDatabase::open(parser.value(dataOption), parser.isSet(resetOption), &error);
        // Exit codes: 2 for a bad port, 3 when the data folder cannot be opened, 1 when listening
        // or reaching the broker fails.
        if (!database) {
            QTextStream(stderr) << "devcloud-server: " << error << Qt::endl;
            return 3;
        }
    } else {
        database = devcloud::CloudDatabase::inMemory();
    }
    // The cloud takes ownership of the database through the moved pointer.
    devcloud::DevCloud cloud(std::move(database));
    if (cloud.listen(quint16(port)) == 0) {
        QTextStream(stderr) << "devcloud-server: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // An unparsable or negative count adds none. These run after listening but before the kettles
    // are simulated, so --kettles covers them too.
    const int extra = parser.value(extraOption).toInt();
    for (int i = 0; i < extra; ++i) {
        // The prefix is followed by i zero-padded to 11 digits: i = 7 gives
        // "drev3461H900000000007".
        const QString guid = QStringLiteral("drev3461H9%1").arg(i, 11, 10, QLatin1Char('0'));
        cloud.devices().addDevice({guid, QStringLiteral("3461H"), QStringLiteral("壶%1").arg(i),
                                   devcloud::DeviceEndpoints::demoUser});
    }
    std::vector<std::unique_ptr<devcloud::SimulatedKettle>> kettles;
    if (parser.isSet(kettlesOption)) {
        const auto setting = [](const char *name, const char *fallback) {
            // qgetenv returns a null array only for an unset variable, so a variable set to an
            // empty value is used as empty rather than replaced by the fallback.
            const QByteArray value = qgetenv(name);
            return QString::fromUtf8(value.isNull() ? QByteArray(fallback) : value);
        };
        // A port setting that is not a number becomes 0 through toInt.
        const devcloud::SimulatedKettle::Broker broker{setting("KETTLE_BROKER_HOST", "127.0.0.1"),
                                             setting("KETTLE_BROKER_PORT", "1883").toInt(),
                                             setting("KETTLE_BROKER_USER", ""), setting("KETTLE_BROKER_PASSWORD", "")};
        // A copy taken once, so only the devices existing at this point, extras included, can get
        // a simulated kettle.
        const QList<devcloud::DeviceEndpoints::Device> devices = cloud.devices().devices();
        for (qsizetype i = sliceIndex; i < devices.size(); i += sliceCount) {
            const devcloud::DeviceEndpoints::Device &device = devices.at(i);
            auto kettle = std::make_unique<devcloud::SimulatedKettle>(
                device.guid, devcloud::KettleModels::abbreviation(device.type), device.ownerId);
            cloud.devices().keepSettingsOf(*kettle);
            if (!kettle->start(broker)) {
                QTextStream(stderr) << "devcloud-server: the simulated kettles cannot reach the broker" << Qt::endl;
                // Returning here destroys the kettles started so far together with the vector.
                return 1;
            }
            kettle->setRealTime(true);
            // The vector owns the kettles for the whole event loop; they live until main returns.
            kettles.push_back(std::move(kettle));
        }
    }
    // The one line a script waits for before it starts the application.
    QTextStream(stdout) << "devcloud listening on " << cloud.baseUrl().toString() << Qt::endl;
    return app.exec();
}
