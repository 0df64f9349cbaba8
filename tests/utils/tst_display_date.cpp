/*
 * Checks displayDate() for text, QDate and QDateTime input. A time with a zone or offset shows its
 * UTC date, a time without one shows the date as written, and text that is not a valid date comes
 * back unchanged. The last test ties the QDateTime form to the text form through
 * parseIsoDateTime().
 */
#include "utils/display_date.h"
#include "utils/iso_date_time.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Run once per time zone (see CMakeLists.txt): the shown date never depends
// on this computer's zone.
class TestDisplayDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Puts the zone of this run in the log, so that a failure can be matched to it.
    void initTestCase() { qInfo() << "TZ" << qgetenv("TZ") << QTimeZone::systemTimeZoneId(); }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        QTest::newRow("Z") << u"2026-03-05T10:20:00Z"_s << u"2026.03.05"_s;
        QTest::newRow("Z just before midnight") << u"2026-03-05T23:59:59Z"_s << u"2026.03.05"_s;
        QTest::newRow("date alone") << u"2026-12-01"_s << u"2026.12.01"_s;
        // 01:00 at +09:00 is 16:00 UTC on the day before.
        QTest::newRow("offset back a day") << u"2026-03-05T01:00:00+09:00"_s << u"2026.03.04"_s;
        // 22:00 at -05:00 is 03:00 UTC on the next day.
        QTest::newRow("offset on a day") << u"2026-03-05T22:00:00-05:00"_s << u"2026.03.06"_s;
        QTest::newRow("offset without colon") << u"2026-03-05T01:00:00+0900"_s << u"2026.03.04"_s;
        QTest::newRow("offset of hours") << u"2026-03-05T01:00:00+09"_s << u"2026.03.04"_s;
        // 03:00 at +09:00 is 18:00 UTC on 31 December, so the year changes too.
        QTest::newRow("offset over a year") << u"2026-01-01T03:00:00+09:00"_s << u"2025.12.31"_s;
        QTest::newRow("fraction and Z") << u"2026-03-05T00:00:00.250Z"_s << u"2026.03.05"_s;
        QTest::newRow("minutes only") << u"2026-03-05T10:20"_s << u"2026.03.05"_s;
        QTest::newRow("space separator") << u"2026-03-05 23:30:00"_s << u"2026.03.05"_s;
        QTest::newRow("no zone, late") << u"2026-03-05T23:59:59.999"_s << u"2026.03.05"_s;
        QTest::newRow("no zone, early") << u"2026-03-05T00:00:00"_s << u"2026.03.05"_s;
        // A local daylight-saving gap in New York: the written date all the same.
        QTest::newRow("no zone, New York gap") << u"2026-03-08T02:30:00"_s << u"2026.03.08"_s;
        // 07:30 UTC would be 02:30 at New York's winter offset, inside the hour skipped that
        // night.
        QTest::newRow("Z in the New York gap") << u"2026-03-08T07:30:00Z"_s << u"2026.03.08"_s;
        QTest::newRow("leap day") << u"2028-02-29"_s << u"2028.02.29"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("letters") << u"어제"_s << u"어제"_s;
        QTest::newRow("words") << u"yesterday"_s << u"yesterday"_s;
        QTest::newRow("no day") << u"2026-03"_s << u"2026-03"_s;
        QTest::newRow("one-digit month") << u"2026-3-05"_s << u"2026-3-05"_s;
        // Well formed but not in the calendar: the text is returned whole, not rolled over to 2
        // March.
        QTest::newRow("no such day") << u"2026-02-30"_s << u"2026-02-30"_s;
        QTest::newRow("no such hour") << u"2026-03-05T25:00:00Z"_s << u"2026-03-05T25:00:00Z"_s;
        QTest::newRow("zone without time") << u"2026-03-05Z"_s << u"2026-03-05Z"_s;
        QTest::newRow("trailing text") << u"2026-03-05T10:20:00Z later"_s << u"2026-03-05T10:20:00Z later"_s;
        QTest::newRow("leading space") << u" 2026-03-05"_s << u" 2026-03-05"_s;
        // The date part alone would be valid, yet a bad offset makes the whole text count as
        // unreadable.
        QTest::newRow("offset out of range") << u"2026-03-05T10:00:00+25:00"_s << u"2026-03-05T10:00:00+25:00"_s;
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(displayDate(text), shown);
    }

    // Date values, as the subscription keeps its expiry.
    void values()
    {
        QCOMPARE(displayDate(QDate(2026, 3, 5)), u"2026.03.05"_s);
        // Month and day are padded to two digits, the year is not padded to four.
        QCOMPARE(displayDate(QDate(987, 1, 2)), u"987.01.02"_s);
        // Invalid values have no text to fall back on, so they show as empty.
        QCOMPARE(displayDate(QDate()), QString());
        QCOMPARE(displayDate(QDateTime()), QString());
        QCOMPARE(displayDate(QDateTime(QDate(2026, 3, 4), QTime(16, 0), Qt::UTC)), u"2026.03.04"_s);
        // The offset is given in seconds: 9 * 3600 is +09:00, so 01:00 becomes 16:00 UTC on the
        // 4th.
        QCOMPARE(displayDate(QDateTime(QDate(2026, 3, 5), QTime(1, 0), QTimeZone(9 * 3600))), u"2026.03.04"_s);
        // A local time keeps its own date. Converted to UTC, 23:30 in New York would already be
        // the 6th.
        QCOMPARE(displayDate(QDateTime(QDate(2026, 3, 5), QTime(23, 30), Qt::LocalTime)), u"2026.03.05"_s);
        // This local time does not exist in New York, where clocks jump from 02:00 to 03:00 that
        // night; the date must still be the 8th.
        QCOMPARE(displayDate(QDateTime(QDate(2026, 3, 8), QTime(2, 30), Qt::LocalTime)), u"2026.03.08"_s);
    }

    // A value read by the shared date-time reader shows what its text shows.
    void readValuesAgree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("offset") << u"2026-03-05T01:00:00+09:00"_s;
        QTest::newRow("Z") << u"2026-12-31T23:00:00Z"_s;
        QTest::newRow("no zone") << u"2026-03-05T23:30:00"_s;
        QTest::newRow("date alone") << u"2026-03-05"_s;
    }
    void readValuesAgree()
    {
        QFETCH(QString, text);
        const std::optional<QDateTime> value = parseIsoDateTime(text);
        // Stops the row here if the text was not read, since the next line dereferences the
        // optional.
        QVERIFY(value);
        // Only agreement is checked here; texts() pins down what the text form shows.
        QCOMPARE(displayDate(*value), displayDate(text));
    }
};

QTEST_GUILESS_MAIN(TestDisplayDate)
#include "tst_display_date.moc"
