// lumo-devserver [--port N]: the loopback stand-in of the application server,
// for running the application without the real one.
#include "demo_video.h"
#include "dev_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before the --media-dir default is computed, because Qt builds the cache location from
    // the application name.
    QCoreApplication::setApplicationName(QStringLiteral("lumo-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback stand-in of the application server (127.0.0.1 only)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 3050)."),
                                        QStringLiteral("N"), QStringLiteral("3050"));
    parser.addOption(portOption);
    const QCommandLineOption mediaOption(
        QStringLiteral("media-dir"), QStringLiteral("Folder of the demo songs' audio, made once (default: the user's cache)."),
        QStringLiteral("DIR"), QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/media"));
    parser.addOption(mediaOption);
    // Prints and exits by itself for --help or an unknown option, so nothing below runs then.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool valid = false;
    const uint port = parser.value(portOption).toUInt(&valid);
    // Checked before the cast to quint16, which would turn 65536 into 0. Port 0 itself is accepted
    // and lets the system choose. Exit code 2 means a bad argument, 1 a port that cannot be bound.
    if (!valid || port > 65535) {
        err << "lumo-devserver: invalid port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    // Declared after app and out, so it is destroyed before them; the slot connected below keeps a
    // reference to out.
    DevServer server;
    // Before listening: the application's first stream already finds its song.
    out << "lumo-devserver: demo songs in " << parser.value(mediaOption) << " (made on the first start)" << Qt::endl;
    QString mediaError;
    // Failure is only reported, here and for the video below: the server starts all the same.
    if (!server.demo().prepareMedia(parser.value(mediaOption), &mediaError))
        err << "lumo-devserver: the demo songs are short tones: " << mediaError << Qt::endl;
    QString videoError;
    if (!DemoVideo::shared().loop(&videoError))
        err << "lumo-devserver: no background video: " << videoError << Qt::endl;
    if (!server.start(static_cast<quint16>(port))) {
        err << "lumo-devserver: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // Read after start(), since with port 0 the real port is known only then.
    out << "lumo-devserver: listening on " << server.rootUrl().toString() << Qt::endl;
    out << "Demo device codes:" << Qt::endl;
    for (const QString &line : server.demo().describeCodes())
        out << "  " << line << Qt::endl;
    // The path only: queries and bodies may carry tokens. Whether the
    // request carried a token is shown, never the token.
    QObject::connect(&server, &DevServer::answered, &server, [&out](const DevRequest &request, int status) {
        // Prints lines such as "GET /api/v1/stores/me 200 bearer". A request that is held or
        // stalled gets its line only once its answer is finished.
        out << request.method << ' ' << request.path << ' ' << (status == 0 ? QStringLiteral("dropped") : QString::number(status))
            << (request.hasHeader("Authorization") ? " bearer" : " no-token") << Qt::endl;
    });
    return app.exec();
}
