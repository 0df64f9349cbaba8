#include "qml_fixture.h"

#include "dev_server.h"

#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each view of the library's QML module (qrc:/Lumo), by its path inside it.
QMap<QString, QStringList> moduleViews()
{
    QMap<QString, QStringList> views;
    QDirIterator it(u":/Lumo"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            views.insert(file.fileName().mid(QStringLiteral(":/Lumo/").size()), QString::fromUtf8(file.readAll()).split(u'\n'));
    }
    return views;
}

} // namespace

// Server and user text never reaches a view as markup: every text of the
// views is an AppText, drawn as written; the only texts read as markup are
// the notice body (cleaned by its controller first) and one fixed sentence.
class TestAppText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(false); }

    void everyTextIsAnAppText()
    {
        static const QRegularExpression bareText(u"(^|[\\s:])(Text|Label)\\s*\\{"_s);
        const QMap<QString, QStringList> views = moduleViews();
        QVERIFY(views.size() > 50);
        QVERIFY(views.contains(u"widgets/AppText.qml"_s));
        QStringList found;
        for (auto it = views.begin(); it != views.end(); ++it) {
            if (it.key() == u"widgets/AppText.qml")
                continue;
            for (qsizetype i = 0; i < it->size(); ++i) {
                const QString line = it->at(i).trimmed();
                if (!line.startsWith(u"//") && bareText.match(line).hasMatch())
                    found << it.key() + u':' + QString::number(i + 1) + u' ' + line;
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void onlyTheNoticeBodyAndTheGuideAreReadAsMarkup()
    {
        const QMap<QString, QStringList> views = moduleViews();
        QStringList formats;
        for (auto it = views.begin(); it != views.end(); ++it) {
            if (it.key() == u"widgets/AppText.qml")
                continue;
            for (const QString &line : *it) {
                if (line.trimmed().startsWith(u"textFormat:"))
                    formats << it.key() + u' ' + line.trimmed();
            }
        }
        QCOMPARE(formats, (QStringList{u"pages/inquiry/InquiryPage.qml textFormat: Text.StyledText"_s,
                                       u"pages/notices/NoticeDetailSheet.qml textFormat: Text.RichText"_s}));
    }

    // A server's title with a picture, bold words and an entity: an AppText
    // shows it as written and asks for nothing; a bare Text (the control)
    // asks the loopback server for the picture.
    void markupIsShownAsWritten_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("plain");
        QTest::newRow("AppText") << "AppText"_ba << true;
        QTest::newRow("bare Text, the control") << "Text"_ba << false;
    }

    void markupIsShownAsWritten()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, plain);
        DevServer server;
        QVERIFY(server.start());
        const QString title = u"<img src=\""_s + server.rootUrl().toString() + u"/x.png\"><b>점검</b> &amp; 안내"_s;
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *text = qml.create(type + " { objectName: \"probe\"; width: 400 }", {{u"text"_s, title}});
        QVERIFY2(text, qPrintable(qml.warnings.join(u'\n')));
        QVERIFY(QmlFixture::pictureRoundTrip(qml.engine, QUrl(server.rootUrl().toString() + u"/covers/after?w=4"_s)));
        if (!plain)
            QTRY_VERIFY(!server.requestsTo("GET", u"/x.png"_s).isEmpty());
        QCOMPARE(server.requestsTo("GET", u"/x.png"_s).isEmpty(), plain);
        QCOMPARE(text->property("textFormat").toInt() == 0 /* PlainText */, plain);
        if (plain)
            QCOMPARE(text->property("text").toString(), title);
    }
};

QTEST_MAIN(TestAppText)
#include "tst_app_text.moc"
