/*
 * Checks that compactJson() writes any kind of JSON value, bare scalars included, as UTF-8 without
 * spaces, and that compactJsonText() gives the same text as a QString.
 */
#include "utils/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class TestJsonWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesCompactly_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("text");
        // Inserted as b, a but written as a, b, because QJsonObject keeps its keys sorted.
        QTest::newRow("object") << QJsonValue(QJsonObject{{u"b"_s, 1}, {u"a"_s, u"x"_s}})
                                << QByteArray(R"({"a":"x","b":1})");
        // A default-constructed QJsonValue is null.
        QTest::newRow("list") << QJsonValue(QJsonArray{1, true, QJsonValue()}) << QByteArray("[1,true,null]");
        QTest::newRow("text with quotes and Korean")
            << QJsonValue(u"\"루모\"\n"_s) << QByteArray("\"\\\"") + u"루모"_s.toUtf8() + QByteArray("\\\"\\n\"");
        QTest::newRow("integer") << QJsonValue(qint64(187)) << QByteArray("187");
        QTest::newRow("fraction") << QJsonValue(0.25) << QByteArray("0.25");
        QTest::newRow("false") << QJsonValue(false) << QByteArray("false");
        QTest::newRow("null") << QJsonValue() << QByteArray("null");
    }

    // For the read-back, each text is wrapped in brackets and the first element taken, so that
    // bare scalars too are parsed inside an array.
    void writesCompactly()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, text);
        QCOMPARE(compactJson(value), text);
        QCOMPARE(compactJsonText(value), QString::fromUtf8(text));
        // It reads back as the same value.
        QCOMPARE(QJsonDocument::fromJson("[" + text + "]").array().first(), value);
    }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_json_writer.moc"
