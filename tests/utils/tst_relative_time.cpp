#include "utils/relative_time.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The clock's "now" of every row: noon UTC, which is 21:00 in Seoul.
const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());

QString utcText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// As the server writes a time without a zone: the local wall-clock time.
QString localText(const QDateTime &time)
{
    return time.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

} // namespace

// Run under TZ=UTC and under TZ=Asia/Seoul (two CTest entries): the answers
// do not depend on the machine's zone.
class TestRelativeTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qInfo("local zone: %s", QTimeZone::systemTimeZoneId().constData()); }

    void formatsTimeAgo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("59 s") << utcText(now.addSecs(-59)) << u"방금 전"_s;
        QTest::newRow("90 s") << utcText(now.addSecs(-90)) << u"1분 전"_s;
        QTest::newRow("119.877 s, fractions truncated") << u"2026-03-10T11:58:00.123Z"_s << u"1분 전"_s;
        QTest::newRow("5 min") << utcText(now.addSecs(-5 * 60)) << u"5분 전"_s;
        QTest::newRow("59 min 59 s") << utcText(now.addSecs(-3599)) << u"59분 전"_s;
        QTest::newRow("1 h") << utcText(now.addSecs(-3600)) << u"1시간 전"_s;
        QTest::newRow("23 h 59 min") << utcText(now.addSecs(-(23 * 3600 + 59 * 60))) << u"23시간 전"_s;
        QTest::newRow("24 h") << utcText(now.addDays(-1)) << u"1일 전"_s;
        QTest::newRow("6 d 23 h") << utcText(now.addSecs(-(6 * 86400 + 23 * 3600))) << u"6일 전"_s;
        QTest::newRow("7 d: month and day") << utcText(now.addDays(-7)) << u"3월 3일"_s;
        QTest::newRow("future") << utcText(now.addSecs(3600)) << u"방금 전"_s;
        QTest::newRow("2020-01-05T10:00:00Z") << u"2020-01-05T10:00:00Z"_s << u"1월 5일"_s;
        // 23:30 UTC is the next morning in Seoul: the date stays the UTC one.
        QTest::newRow("late UTC evening") << u"2026-03-02T23:30:00Z"_s << u"3월 2일"_s;
        QTest::newRow("offset: the UTC date") << u"2020-01-05T08:00:00+09:00"_s << u"1월 4일"_s;
        QTest::newRow("no zone: the date as written") << u"2020-01-05T23:30:00"_s << u"1월 5일"_s;
        QTest::newRow("no zone: local time 3 h ago") << localText(now.addSecs(-3 * 3600)) << u"3시간 전"_s;
        QTest::newRow("no leading zeros") << u"2025-10-01T00:00:00Z"_s << u"10월 1일"_s;
        QTest::newRow("a Korean word") << u"어제"_s << u"어제"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void formatsTimeAgo()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(formatTimeAgo(text, now), expected);
    }
};

QTEST_GUILESS_MAIN(TestRelativeTime)
#include "tst_relative_time.moc"
