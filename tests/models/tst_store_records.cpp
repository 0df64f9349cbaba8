#include "models/preset_response.h"
#include "models/store_preferences.h"
#include "models/store_requests.h"
#include "models/store_response.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject minimalStore()
{
    return {{"store_id", "s-1"}, {"user_id", "u-1"}, {"store_name", "루모 카페"}, {"business_type", "cafe_general"}};
}

QJsonObject fullStore()
{
    QJsonObject store = minimalStore();
    store.insert("business_type_name", "카페 (일반)");
    store.insert("is_unmanned", true);
    store.insert("area_sqm", 42);
    store.insert("store_address", "서울시 마포구");
    store.insert("phone_number", "02-000-0000");
    store.insert("operating_hours", "09:00-22:00");
    store.insert("sns_url", "@lumo");
    store.insert("store_preferences", QJsonObject{{"lyrics_pref", "vocal"},
                                                  {"preferred_languages", QJsonArray{"jp"}},
                                                  {"mood", "활기찬"},
                                                  {"preferred_vocal_type", "female"}});
    store.insert("created_at", "2026-01-01T00:00:00Z");
    store.insert("updated_at", "2026-01-02T00:00:00Z");
    return store;
}

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

QJsonObject without(QJsonObject object, const QString &key)
{
    object.remove(key);
    return object;
}

QJsonObject preset()
{
    return {{"preset_id", "p-1"}, {"business_type", "bar"}, {"preset_name", "바/펍"}};
}

} // namespace

class TestStoreRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storeShapes_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("valid");

        QTest::newRow("minimal") << minimalStore() << true;
        QTest::newRow("full") << fullStore() << true;
        QTest::newRow("optional members null") << with(with(with(minimalStore(), "is_unmanned", QJsonValue::Null),
                                                                "area_sqm", QJsonValue::Null),
                                                           "store_preferences", QJsonValue::Null)
                                               << true;
        for (const char *key : {"store_id", "user_id", "store_name", "business_type"}) {
            QTest::addRow("%s missing", key) << without(minimalStore(), key) << false;
            QTest::addRow("%s null", key) << with(minimalStore(), key, QJsonValue::Null) << false;
            QTest::addRow("%s a number", key) << with(minimalStore(), key, 7) << false;
        }
        QTest::newRow("is_unmanned a text") << with(minimalStore(), "is_unmanned", "false") << false;
        QTest::newRow("area_sqm a real number") << with(minimalStore(), "area_sqm", 12.5) << false;
        QTest::newRow("area_sqm a text") << with(minimalStore(), "area_sqm", "12") << false;
        QTest::newRow("sns_url a number") << with(minimalStore(), "sns_url", 3) << false;
        QTest::newRow("preferences a text") << with(minimalStore(), "store_preferences", "mixed") << false;
        QTest::newRow("a language not a text")
            << with(minimalStore(), "store_preferences", QJsonObject{{"preferred_languages", QJsonArray{"ko", 1}}})
            << false;
        QTest::newRow("languages a text")
            << with(minimalStore(), "store_preferences", QJsonObject{{"preferred_languages", "ko"}}) << false;
        QTest::newRow("mood a number") << with(minimalStore(), "store_preferences", QJsonObject{{"mood", 1}})
                                       << false;
    }

    void storeShapes()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, valid);
        if (valid)
            StoreResponse::fromJson(json);
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, StoreResponse::fromJson(json));
    }

    void storeDefaultsAndNulls()
    {
        const StoreResponse store = StoreResponse::fromJson(
            with(with(minimalStore(), "is_unmanned", QJsonValue::Null), "store_preferences", QJsonValue::Null));
        QCOMPARE(store.isUnmanned, false);
        QCOMPARE(store.storePreferences, std::nullopt);
        QCOMPARE(store.areaSqm, std::nullopt);
        QCOMPARE(store.businessTypeName, std::nullopt);

        const StoreResponse full = StoreResponse::fromJson(fullStore());
        QCOMPARE(full.areaSqm, std::optional<qint64>(42));
        QVERIFY(full.isUnmanned);
        QCOMPARE(full.storePreferences->preferredLanguages, QStringList{u"jp"_s});
        QCOMPARE(full.storePreferences->preferredVocalType, u"female");
    }

    // Written back, a minimal store carries its five fixed members only and a
    // full one reads back the same.
    void storeWritesBack()
    {
        QCOMPARE(StoreResponse::fromJson(minimalStore()).toJson(), with(minimalStore(), "is_unmanned", false));
        const StoreResponse full = StoreResponse::fromJson(fullStore());
        QCOMPARE(full.toJson(), fullStore());
        QCOMPARE(StoreResponse::fromJson(full.toJson()), full);
    }

    void preferencesDefaults_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("vocal");

        const QStringList koEn{u"ko"_s, u"en"_s};
        QTest::newRow("empty") << QJsonObject() << "mixed" << koEn << "잔잔한" << QString();
        QTest::newRow("all null") << QJsonObject{{"lyrics_pref", QJsonValue::Null},
                                                 {"preferred_languages", QJsonValue::Null},
                                                 {"mood", QJsonValue::Null},
                                                 {"preferred_vocal_type", QJsonValue::Null}}
                                  << "mixed" << koEn << "잔잔한" << QString();
        QTest::newRow("set") << QJsonObject{{"lyrics_pref", "instrumental"},
                                            {"preferred_languages", QJsonArray{"en", "jp"}},
                                            {"mood", "몽환적인"},
                                            {"preferred_vocal_type", "male"}}
                             << "instrumental" << QStringList{u"en"_s, u"jp"_s} << "몽환적인" << "male";
        QTest::newRow("empty language list") << QJsonObject{{"preferred_languages", QJsonArray()}} << "mixed"
                                             << QStringList() << "잔잔한" << QString();
        QTest::newRow("unknown texts kept") << QJsonObject{{"lyrics_pref", "loud"}, {"mood", "새로운"}} << "loud"
                                            << koEn << "새로운" << QString();
    }

    void preferencesDefaults()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, lyrics);
        QFETCH(QStringList, languages);
        QFETCH(QString, mood);
        QFETCH(QString, vocal);
        const StorePreferences preferences = StorePreferences::fromJson(json);
        QCOMPARE(preferences.lyricsPref, lyrics);
        QCOMPARE(preferences.preferredLanguages, languages);
        QCOMPARE(preferences.mood, mood);
        QCOMPARE(preferences.preferredVocalType, vocal);
        QCOMPARE(StorePreferences::fromJson(preferences.toJson()), preferences);
    }

    void preferencesWriteVocalTypeOnlyWhenSet()
    {
        StorePreferences preferences;
        const QJsonObject plain{{"lyrics_pref", "mixed"}, {"preferred_languages", QJsonArray{"ko", "en"}}, {"mood", "잔잔한"}};
        QCOMPARE(preferences.toJson(), plain);
        preferences.preferredVocalType = u"mixed"_s;
        QCOMPARE(preferences.toJson(), with(plain, "preferred_vocal_type", "mixed"));
    }

    void presetShapes_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("moods");

        QTest::newRow("no moods") << preset() << true << QStringList();
        QTest::newRow("moods null") << with(preset(), "default_moods", QJsonValue::Null) << true << QStringList();
        QTest::newRow("moods") << with(preset(), "default_moods", QJsonArray{"활기찬", "세련된"}) << true
                               << QStringList{u"활기찬"_s, u"세련된"_s};
        QTest::newRow("empty id") << with(preset(), "preset_id", "") << true << QStringList();
        QTest::newRow("a mood not a text") << with(preset(), "default_moods", QJsonArray{"활기찬", 2}) << false
                                           << QStringList();
        QTest::newRow("description a number") << with(preset(), "preset_description", 1) << false << QStringList();
        for (const char *key : {"preset_id", "business_type", "preset_name"}) {
            QTest::addRow("%s missing", key) << without(preset(), key) << false << QStringList();
            QTest::addRow("%s null", key) << with(preset(), key, QJsonValue::Null) << false << QStringList();
        }
    }

    void presetShapes()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, valid);
        QFETCH(QStringList, moods);
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(FormatError, PresetResponse::fromJson(json));
            return;
        }
        const PresetResponse parsed = PresetResponse::fromJson(json);
        QCOMPARE(parsed.defaultMoods, moods);
        QCOMPARE(PresetResponse::fromJson(parsed.toJson()), parsed);
        QVERIFY(!parsed.toJson().contains("preset_description"));
    }

    void requestBodies_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QJsonObject>("expected");

        const QJsonObject fixed{{"store_name", "가게"}, {"business_type", "bar"}, {"is_unmanned", false}};
        QTest::newRow("create, only the fixed members")
            << CreateStoreRequest{u"가게"_s, u"bar"_s, false, {}, {}, {}}.toJson() << fixed;
        QTest::newRow("create, every member")
            << CreateStoreRequest{u"가게"_s, u"bar"_s, true, u"주소"_s, u"010"_s, u"늘"_s}.toJson()
            << QJsonObject{{"store_name", "가게"}, {"business_type", "bar"}, {"is_unmanned", true},
                           {"store_address", "주소"}, {"phone_number", "010"}, {"operating_hours", "늘"}};
        QTest::newRow("update, only the fixed members")
            << UpdateStoreRequest{u"가게"_s, u"bar"_s, false, {}, {}, {}, {}}.toJson() << fixed;
        QTest::newRow("update, social address")
            << UpdateStoreRequest{u"가게"_s, u"bar"_s, false, {}, {}, {}, u"@bar"_s}.toJson()
            << with(fixed, "sns_url", "@bar");
        QTest::newRow("preferences, the fixed members")
            << UpdatePreferencesRequest{u"vocal"_s, {}, u"밝은"_s, {}}.toJson()
            << QJsonObject{{"lyrics_pref", "vocal"}, {"mood", "밝은"}};
        QTest::newRow("preferences, every member")
            << UpdatePreferencesRequest{u"vocal"_s, QStringList{u"ko"_s}, u"밝은"_s, u"male"_s}.toJson()
            << QJsonObject{{"lyrics_pref", "vocal"}, {"mood", "밝은"}, {"preferred_languages", QJsonArray{"ko"}},
                           {"preferred_vocal_type", "male"}};
    }

    void requestBodies()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QJsonObject, expected);
        QCOMPARE(body, expected);
        QVERIFY(!body.contains("area_sqm"));
    }
};

QTEST_GUILESS_MAIN(TestStoreRecords)
#include "tst_store_records.moc"
