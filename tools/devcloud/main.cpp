// The local stand-in of the cloud as a program: serves "/rest/..." on a
// loopback port until it is stopped.
#include "devcloud/DevCloud.h"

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
    // The one line a script waits for before it starts the application.
    QTextStream(stdout) << "devcloud listening on " << cloud.baseUrl().toString() << Qt::endl;
    return app.exec();
}
