/*
 * Checks that preferences keep their value and their type across a restart, and that damaged
 * content is treated as absent. A test typically writes through one object, flushes it and reads
 * the result through a second object opened on a copy of the file. Stored values carry a type tag,
 * so a read with a different type finds nothing instead of converting.
 */
#include "plugins/qsettings_preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A copy of the file opened fresh: what the next run would read, not what
// QSettings still holds in memory for the path.
std::unique_ptr<QSettingsPreferences> reopen(const QTemporaryDir &dir, const QString &name)
{
    // Each copy gets a name of its own. QFile::copy() does not overwrite an existing file, and
    // QSettings would share its cached content between objects on the same path.
    static int copies = 0;
    const QString copy = dir.filePath(QStringLiteral("copy-%1.json").arg(++copies));
    // No file to copy means that nothing was saved. Callers check for null before they read.
    if (!QFile::copy(dir.filePath(name), copy))
        return nullptr;
    return std::make_unique<QSettingsPreferences>(copy);
}

// WriteOnly empties an existing file first. The content is on disk when this returns, because the
// QFile is closed as it goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestQSettingsPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTypeSurvivesRestart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            QSettingsPreferences preferences(dir.filePath("prefs.json"));
            preferences.setValue("has_seen_welcome", true);
            preferences.setValue("off", false);
            preferences.setValue("playback_song_index", qint64(3));
            // This is 2^53 + 1, which a double cannot hold: stored as a plain JSON number read
            // back through a double, it would return as 9007199254740992.
            preferences.setValue("huge", qint64(9007199254740993));
            preferences.setValue("negative", qint64(-42));
            // Without its type this could be written as 2 and come back as an integer.
            preferences.setValue("whole_double", 2.0);
            preferences.setValue("fraction", 0.1);
            preferences.setValue("tv_bg_url", QStringLiteral("https://cdn/배경.mp4"));
            // An empty text is a stored value and has to stay different from a key that was never
            // set.
            preferences.setValue("empty_text", QString(""));
            // The comma and the empty item would be lost or split if the list were stored as
            // joined text.
            preferences.setValue("list", QStringList{"a", "b,c", "", "한"});
            preferences.setValue("empty_list", QStringList{});
            // QSettings uses the slash to separate groups, and the key still has to come back
            // whole.
            preferences.setValue("group/key", QStringLiteral("slash"));
            // Set and removed before the flush, so the key must not appear in the file at all.
            preferences.setValue("removed", true);
            preferences.remove("removed");
            preferences.flush();
        }
        const auto restarted = reopen(dir, "prefs.json");
        QVERIFY(restarted);
        QCOMPARE(restarted->get<bool>("has_seen_welcome"), true);
        QCOMPARE(restarted->get<bool>("off"), false);
        QCOMPARE(restarted->get<qint64>("playback_song_index"), qint64(3));
        QCOMPARE(restarted->get<qint64>("huge"), qint64(9007199254740993));
        QCOMPARE(restarted->get<qint64>("negative"), qint64(-42));
        QCOMPARE(restarted->get<double>("whole_double"), 2.0);
        QCOMPARE(restarted->get<double>("fraction"), 0.1);
        QCOMPARE(restarted->get<QString>("tv_bg_url"), QStringLiteral("https://cdn/배경.mp4"));
        QCOMPARE(restarted->get<QString>("empty_text"), QString(""));
        QCOMPARE(restarted->get<QStringList>("list"), (QStringList{"a", "b,c", "", "한"}));
        QCOMPARE(restarted->get<QStringList>("empty_list"), QStringList{});
        QCOMPARE(restarted->get<QString>("group/key"), QStringLiteral("slash"));
        QCOMPARE(restarted->value("removed"), std::nullopt);
        QCOMPARE(restarted->value("never_set"), std::nullopt);
    }

    void wrongTypeReadsNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("readAs");
        QTest::newRow("flag as text") << "flag" << "text";
        QTest::newRow("flag as integer") << "flag" << "integer";
        QTest::newRow("integer as double") << "count" << "double";
        QTest::newRow("integer as flag") << "count" << "bool";
        // 1.0 has an exact integer equivalent and is refused all the same: the stored type
        // decides, not the value.
        QTest::newRow("whole double as integer") << "ratio" << "integer";
        QTest::newRow("text as list") << "name" << "list";
        // A QVariant would turn "12" into 12 on request; the typed read must not.
        QTest::newRow("numeric text as integer") << "digits" << "integer";
        QTest::newRow("list as text") << "names" << "text";
    }

    void wrongTypeReadsNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, readAs);
        QTemporaryDir dir;
        {
            QSettingsPreferences preferences(dir.filePath("prefs.json"));
            preferences.setValue("flag", true);
            preferences.setValue("count", qint64(1));
            preferences.setValue("ratio", 1.0);
            preferences.setValue("name", QStringLiteral("a"));
            preferences.setValue("digits", QStringLiteral("12"));
            preferences.setValue("names", QStringList{"a"});
            preferences.flush();
        }
        const auto preferences = reopen(dir, "prefs.json");
        QVERIFY(preferences);
        // Makes sure that the value did survive, so that the empty result below comes from the
        // type and not from a missing key.
        QVERIFY(preferences->value(key).has_value());
        // Starts as true so that a readAs name missing from the chain below fails the test instead
        // of passing it.
        bool found = true;
        if (readAs == "text")
            found = preferences->get<QString>(key).has_value();
        else if (readAs == "integer")
            found = preferences->get<qint64>(key).has_value();
        else if (readAs == "double")
            found = preferences->get<double>(key).has_value();
        else if (readAs == "bool")
            found = preferences->get<bool>(key).has_value();
        else if (readAs == "list")
            found = preferences->get<QStringList>(key).has_value();
        QVERIFY(!found);
    }

    void damagedFileReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut short") << QByteArray("{\"a\": {\"type\": \"bool\", \"value\": tr");
        // The length is given because the content starts with a zero byte, where a plain string
        // would end. It covers three raw bytes, the eight of " garbage" and the closing zero: 12.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
        QTest::newRow("not an object") << QByteArray(R"([1, 2])");
        QTest::newRow("untagged value") << QByteArray(R"({"a": true})");
        // The rows from "untagged value" to "list of numbers" are valid JSON. They fail on the
        // form of the entry, so the parser alone would not reject them.
        QTest::newRow("tag and value disagree") << QByteArray(R"({"a": {"type": "int", "value": "12"}})");
        QTest::newRow("unknown tag") << QByteArray(R"({"a": {"type": "date", "value": "2026-01-01"}})");
        QTest::newRow("list of numbers") << QByteArray(R"({"a": {"type": "list", "value": [1]}})");
        // The file exists but has no bytes, which is not even an empty JSON object.
        QTest::newRow("empty file") << QByteArray();
    }

    void damagedFileReadsEmpty()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        writeFile(path, content);

        QSettingsPreferences preferences(path);
        // The rows that contain a readable key use "a", so this is where a wrongly accepted entry
        // would show.
        QCOMPARE(preferences.value("a"), std::nullopt);

        // The next save replaces the damaged file.
        preferences.setValue("b", qint64(5));
        preferences.flush();
        const auto restarted = reopen(dir, "prefs.json");
        QVERIFY(restarted);
        QCOMPARE(restarted->get<qint64>("b"), qint64(5));
    }

    void goodEntriesSurviveABadOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        // Entry "a" is tagged as bool but holds text. It is dropped by itself, without taking "b"
        // with it.
        writeFile(path, R"({"a": {"type": "bool", "value": "yes"}, "b": {"type": "text", "value": "kept"}})");
        QSettingsPreferences preferences(path);
        QCOMPARE(preferences.value("a"), std::nullopt);
        QCOMPARE(preferences.get<QString>("b"), QStringLiteral("kept"));
    }

    // Setting what is already stored, or removing what is not there, leaves
    // the file as it is: a save replaces the file, so an untouched file is
    // still the same one on disk. A value of another type is a change.
    void unchangedValuesDoNotRewriteTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.json");
        QSettingsPreferences preferences(path);
        preferences.setValue("flag", true);
        preferences.setValue("count", qint64(2));
        preferences.setValue("queue", QStringLiteral("[1,2]"));
        QVERIFY(preferences.flush());
        // Returns the inode number, which identifies the file on disk, or -1 if the file cannot be
        // read.
        const auto fileId = [&] {
            struct stat status {};
            return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_ino) : qint64(-1);
        };
        const qint64 written = fileId();
        // Without this check, two failed lookups would both give -1 and pass as an unchanged file.
        QVERIFY(written >= 0);

        preferences.setValue("flag", true);
        preferences.setValue("count", qint64(2));
        preferences.setValue("queue", QStringLiteral("[1,2]"));
        preferences.remove("never-stored");
        // A flush with nothing to write still reports success.
        QVERIFY(preferences.flush());
        QCOMPARE(fileId(), written);

        // Equal in number to the stored 2 but of another type, so it has to be saved.
        preferences.setValue("count", 2.0);
        QVERIFY(preferences.flush());
        QVERIFY(fileId() != written);
        const auto restarted = reopen(dir, "prefs.json");
        QVERIFY(restarted);
        QCOMPARE(restarted->get<double>("count"), 2.0);
        // The rewrite caused by "count" must carry the untouched entries along.
        QCOMPARE(restarted->get<bool>("flag"), true);
    }
};

// The preferences need no window system, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestQSettingsPreferences)
#include "tst_qsettings_preferences.moc"
