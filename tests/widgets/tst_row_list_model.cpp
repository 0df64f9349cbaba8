#include "widgets/row_list_model.h"

#include "model_log.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "a b:2 c" -> rows {id a, title a}, {id b, title 2}, {id c, title c}.
QList<QVariantMap> rowsOf(const QString &spec)
{
    QList<QVariantMap> rows;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(u':');
        rows.append({{u"id"_s, parts.at(0)}, {u"title"_s, parts.value(1, parts.at(0))}});
    }
    return rows;
}

} // namespace

class TestRowListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replacementsBecomeRowChanges_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("same list") << u"a b c"_s << u"a b c"_s << QStringList();
        QTest::newRow("first list") << u""_s << u"a b"_s << QStringList{u"inserted 0-1"_s};
        QTest::newRow("insert between") << u"a c"_s << u"a b c"_s << QStringList{u"inserted 1-1"_s};
        QTest::newRow("remove the middle") << u"a b c"_s << u"a c"_s << QStringList{u"removed 1-1"_s};
        QTest::newRow("one row's data") << u"a b c"_s << u"a b:2 c"_s << QStringList{u"changed 1-1"_s};
        QTest::newRow("unrelated list") << u"a b"_s << u"x y z"_s
                                        << QStringList{u"removed 0-1"_s, u"inserted 0-2"_s};
        QTest::newRow("a key twice stays two rows") << u"a b"_s << u"a b b"_s << QStringList{u"inserted 2-2"_s};
        QTest::newRow("emptied") << u"a b"_s << u""_s << QStringList{u"removed 0-1"_s};
    }

    void replacementsBecomeRowChanges()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, events);

        RowListModel model({u"id"_s, u"title"_s}, u"id"_s);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.update(rowsOf(before));
        ModelLog log(model);
        model.update(rowsOf(after));

        QCOMPARE(log.events, events);
        QCOMPARE(model.rows(), rowsOf(after));
        for (int row = 0; row < model.count(); ++row)
            QCOMPARE(model.data(model.index(row), Qt::UserRole + 2), rowsOf(after).at(row).value(u"title"_s));
    }
};

QTEST_GUILESS_MAIN(TestRowListModel)
#include "tst_row_list_model.moc"
