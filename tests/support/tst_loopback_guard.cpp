/*
 * Checks that requests to hosts outside loopback fail and are recorded, whether they come from QML
 * images or from C++ clients, while loopback requests are let through. Tests collect the recorded
 * addresses with takeRefused(); addresses left untaken fail the run. To prove that, failsTheRun()
 * starts this same program again with the name of one child slot and a marker in the environment,
 * then expects a failing exit code and the report in the output. In an ordinary run, without the
 * marker, the child slots skip themselves.
 */
#include "loopback_guard.h"
#include "memory_key_store.h"
#include "qml_fixture.h"
#include "task_wait.h"

#include "services/api/api_client.h"
#include "services/auth/token_manager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the image source and as the expected report text, so it carries no query: the
// guard's list leaves queries out.
const QString elsewhereCover = u"http://covers.example.com/a.png"_s;
const char childVariable[] = "LUMO_LOOPBACK_GUARD_CHILD";

QQuickItem *image(QmlFixture &qml, const QUrl &source)
{
    return qml.create("Image { objectName: \"cover\"; source: \"" + source.toEncoded() + "\" }");
}

// The C++ class behind Image is not public in Qt Quick, so its status is read by property name, as
// the number of the enum value.
int status(QQuickItem *item)
{
    return item->property("status").toInt();
}

// Image.Error in QML; Null, Ready and Loading are 0, 1 and 2.
constexpr int imageError = 3;

} // namespace

class TestLoopbackGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("127.0.0.1") << u"127.0.0.1"_s << true;
        QTest::newRow("127.1.2.3") << u"127.1.2.3"_s << true;
        // Mixed case on purpose: host names compare without regard to case.
        QTest::newRow("localhost") << u"LocalHost"_s << true;
        QTest::newRow("::1") << u"::1"_s << true;
        QTest::newRow("[::1]") << u"[::1]"_s << true;
        QTest::newRow("a name") << u"images.example.com"_s << false;
        QTest::newRow("private range") << u"192.168.0.1"_s << false;
        // Not a loopback address, although a server bound to it also accepts loopback connections.
        QTest::newRow("any address") << u"0.0.0.0"_s << false;
    }

    void hosts()
    {
        QFETCH(QString, host);
        QTEST(LoopbackGuard::isLoopbackHost(host), "loopback");
    }

    void qmlImageElsewhereIsRefused()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *cover = image(qml, QUrl(elsewhereCover));
        QVERIFY(cover);
        // The image loads asynchronously, so the status is polled while events run.
        QTRY_COMPARE(status(cover), imageError);
        // Claimed here, so the fixture's own check passes.
        QCOMPARE(LoopbackGuard::takeRefused(), QStringList{elsewhereCover});
    }

    void qmlImageOnLoopbackIsLetThrough()
    {
        // Nobody listens there: the load fails on its own, not by the guard.
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *cover = image(qml, QUrl(u"http://127.0.0.1:9/covers/a.png"_s));
        QVERIFY(cover);
        QTRY_COMPARE(status(cover), imageError);
        // A refused image ends in the same error status, so only the empty list shows that the
        // guard did not step in.
        QCOMPARE(LoopbackGuard::takeRefused(), QStringList());
    }

    void cppClientsElsewhereAreRefused()
    {
        QNetworkAccessManager http;
        std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(QUrl(u"https://api.example.com/x?token=1"_s))));
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->error() != QNetworkReply::NoError);

        MemoryKeyStore keys;
        TokenManager tokens{keys};
        ApiClient api(tokens, QUrl(u"https://api.lumomusic.example/api/v1"_s));
        QVERIFY_THROWS_EXCEPTION(ApiException, wait(api.get(u"/playlist"_s)));
        // Both clients' requests are listed in the order they were made, and the first one has
        // lost its "?token=1".
        QCOMPARE(LoopbackGuard::takeRefused(),
                 (QStringList{u"https://api.example.com/x"_s, u"https://api.lumomusic.example/api/v1/playlist"_s}));
    }

    // Run in a child: the fixture's check, and the program's own at its end,
    // each fail the run.
    void failsTheRun_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("report");
        QTest::newRow("the QML fixture") << u"childLeavesThroughQml"_s << u"requests left loopback: "_s + elsewhereCover;
        QTest::newRow("unclaimed at the end") << u"childLeavesUnclaimed"_s
                                              << u"a request left loopback: https://api.example.com/x"_s;
    }

    void failsTheRun()
    {
        QFETCH(QString, function);
        QFETCH(QString, report);
        QProcess child;
        // setProcessEnvironment() replaces the whole environment, so the marker is added to a copy
        // of the current one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(childVariable), u"1"_s);
        child.setProcessEnvironment(environment);
        // The report is found whether the child writes it to standard output or standard error.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Qt Test runs only the slots named as arguments, so the child does not reach
        // failsTheRun() and start further children.
        child.start(QCoreApplication::applicationFilePath(), {function});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains(report), qPrintable(output));
    }

    // The refused address is deliberately left untaken: the checks in the body hold, and the
    // failure has to come from the fixture's own check.
    void childLeavesThroughQml()
    {
        if (qEnvironmentVariableIsEmpty(childVariable))
            QSKIP("run by failsTheRun");
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *cover = image(qml, QUrl(elsewhereCover));
        QVERIFY(cover);
        QTRY_COMPARE(status(cover), imageError);
    }

    // No QML fixture here, so only the check at the program's end can report the request.
    void childLeavesUnclaimed()
    {
        if (qEnvironmentVariableIsEmpty(childVariable))
            QSKIP("run by failsTheRun");
        QNetworkAccessManager http;
        std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(QUrl(u"https://api.example.com/x"_s))));
        QTRY_VERIFY(reply->isFinished());
    }
};

QTEST_MAIN(TestLoopbackGuard)
#include "tst_loopback_guard.moc"
