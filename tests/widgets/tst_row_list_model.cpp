/*
 * Checks that RowListModel turns the replacement of a whole list into small row events and offers
 * a row as one value under one role. Lists are written as short strings that rowsOf parses. A
 * ModelLog records what the second update signals, while QAbstractItemModelTester checks that the
 * model keeps to the item model contract. Rows are matched by the property named when the model is
 * made, here "id".
 */
#include "widgets/row_list_model.h"

#include "model_log.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct TestRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    QString id;
    QString title;
    // Not a property: a row that differs only here shows the same values.
    int hidden = 0;

    // Compares hidden too, so comparing rows notices a stale hidden value that the properties
    // would not show.
    bool operator==(const TestRow &) const = default;
};

// "a b:2 c" -> rows {id a, title a}, {id b, title 2}, {id c, title c}; a
// third part sets the hidden field.
QList<TestRow> rowsOf(const QString &spec)
{
    QList<TestRow> rows;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(u':');
        // A missing title falls back to the id, and a missing third part is an empty string, which
        // toInt turns into 0. An empty spec gives no words and so an empty list.
        rows.append({parts.at(0), parts.value(1, parts.at(0)), parts.value(2).toInt()});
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
        // With no key in common, the old rows go in one step and the new ones come in another. The
        // removal is first, so the insertion counts from 0.
        QTest::newRow("unrelated list") << u"a b"_s << u"x y z"_s
                                        << QStringList{u"removed 0-1"_s, u"inserted 0-2"_s};
        QTest::newRow("a key twice stays two rows") << u"a b"_s << u"a b b"_s << QStringList{u"inserted 2-2"_s};
        QTest::newRow("emptied") << u"a b"_s << u""_s << QStringList{u"removed 0-1"_s};
        // "b:b:7" keeps id and title and sets hidden to 7. No event is expected, yet the
        // comparison of rows afterwards requires the new value to be stored.
        QTest::newRow("a field no role shows") << u"a b c"_s << u"a b:b:7 c"_s << QStringList();
    }

    void replacementsBecomeRowChanges()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, events);

        std::unique_ptr<RowListModel> model(RowListModel::of<TestRow>("id"));
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->update(rowsOf(before));
        // Attached after the first update, so the log holds the events of the replacement alone.
        ModelLog log(*model);
        model->update(rowsOf(after));

        QCOMPARE(log.events, events);
        QCOMPARE(model->rowsOf<TestRow>(), rowsOf(after));
        for (int row = 0; row < model->count(); ++row)
            QCOMPARE(model->data(model->index(row), Qt::UserRole + 1).value<TestRow>(), rowsOf(after).at(row));
    }

    // One role, the whole row, which a delegate reads by its properties.
    void theRowIsTheOneRole()
    {
        std::unique_ptr<RowListModel> model(RowListModel::of<TestRow>("id"));
        const QHash<int, QByteArray> roles = model->roleNames();
        QCOMPARE(roles.size(), 1);
        QCOMPARE(roles.value(Qt::UserRole + 1), "modelData");
        // The model is still empty here: a row out of range reads as a default row.
        QCOMPARE(model->row<TestRow>(0), TestRow());
        model->update(rowsOf(u"a b:2"_s));
        QCOMPARE(model->data(model->index(1), Qt::UserRole + 1).value<TestRow>().title, u"2"_s);
        // A role the model does not offer gives an invalid value, not the row.
        QVERIFY(!model->data(model->index(1), Qt::UserRole + 2).isValid());
    }
};

QTEST_GUILESS_MAIN(TestRowListModel)
#include "tst_row_list_model.moc"
