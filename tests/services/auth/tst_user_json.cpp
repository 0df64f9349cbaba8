/*
 * Pins down how JSON members become typed values and how a User survives the trip to JSON and
 * back. The table-driven slots run once per row of their data slot: the row's JSON goes through
 * parse, a getter runs inside outcome, and the text that comes back is compared with the row's
 * expectation. Throwing, giving nothing and giving a value are thereby three comparable results.
 * The later slots check the wording of errors, the looser reading of booleans, and User, whose
 * JSON text must also keep a fixed member order.
 */
#include "models/user.h"
#include "utils/format_error.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Text that is not valid JSON, or not an object, gives an empty object here without any error. A
// typo in a row's JSON therefore behaves like a row whose member is missing.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// What a getter gave, as text: "throws", "none" or the value.
template <typename Read>
QString outcome(Read read)
{
    // The getter has to run inside this block, which is why callers pass a lambda and not a value.
    // Only FormatError becomes a result; another exception type leaves the function and fails the
    // test.
    try {
        const auto value = read();
        // Decided at compile time from the getter's return type: a type with has_value() is
        // treated as an optional, anything else is printed directly. Without the split,
        // dereferencing a plain QString or bool would not compile.
        if constexpr (requires { value.has_value(); }) {
            if (!value)
                return QStringLiteral("none");
            return QVariant::fromValue(*value).toString();
        } else {
            // QVariant does the printing, so a row must spell values its way: false gives "false",
            // 1.5 gives "1.5" and the double 2.0 gives "2".
            return QVariant::fromValue(value).toString();
        }
    } catch (const FormatError &) {
        return QStringLiteral("throws");
    }
}

} // namespace

class TestUserJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One member "m" (or none) read by each kind as required, optional and
    // with a default.
    void readerKinds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("kind");
        // This and the next two columns hold outcome texts, not raw values. The withDefault text
        // is compared for the text, integer, number and boolean kinds.
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("optional");
        QTest::addColumn<QString>("withDefault");

        QTest::newRow("text") << QByteArray(R"({"m": "가"})") << "text" << "가" << "가" << "가";
        // Empty text is a value in its own right: the optional form does not turn it into "none",
        // and the default "d" does not replace it.
        QTest::newRow("empty text") << QByteArray(R"({"m": ""})") << "text" << "" << "" << "";
        // A missing member and a null one count as the same absence: the required form throws, the
        // optional form gives nothing, and the third form falls back to its default.
        QTest::newRow("text missing") << QByteArray("{}") << "text" << "throws" << "none" << "d";
        QTest::newRow("text null") << QByteArray(R"({"m": null})") << "text" << "throws" << "none" << "d";
        // A wrong type is not an absence. Even the optional and default forms throw, so bad data
        // cannot hide behind a fallback.
        QTest::newRow("text given a number") << QByteArray(R"({"m": 3})") << "text" << "throws" << "throws" << "throws";
        QTest::newRow("integer") << QByteArray(R"({"m": -12})") << "integer" << "-12" << "-12" << "-12";
        // 2^53 + 1 has no exact double; passing through one would round it to 9007199254740992.
        // The row fails if the integer is ever read by way of a double.
        QTest::newRow("integer beyond 2^53") << QByteArray(R"({"m": 9007199254740993})") << "integer"
                                            << "9007199254740993" << "9007199254740993" << "9007199254740993";
        // Fractions are refused, not cut down to 1.
        QTest::newRow("integer given a fraction") << QByteArray(R"({"m": 1.5})") << "integer" << "throws" << "throws"
                                                  << "throws";
        QTest::newRow("integer given a text") << QByteArray(R"({"m": "3"})") << "integer" << "throws" << "throws"
                                              << "throws";
        QTest::newRow("integer missing") << QByteArray("{}") << "integer" << "throws" << "none" << "7";
        QTest::newRow("number") << QByteArray(R"({"m": 1.5})") << "number" << "1.5" << "1.5" << "1.5";
        // Whole numbers are accepted as numbers, while the integer rows above refuse fractions:
        // the conversion is allowed one way only.
        QTest::newRow("number given a whole number") << QByteArray(R"({"m": 2})") << "number" << "2" << "2" << "2";
        QTest::newRow("number given a boolean") << QByteArray(R"({"m": true})") << "number" << "throws" << "throws"
                                                << "throws";
        // The default in the test is true, so a getter that confused false with absent would give
        // "true" here and fail.
        QTest::newRow("boolean") << QByteArray(R"({"m": false})") << "boolean" << "false" << "false" << "false";
        // The strict getters take no 1 or 0 for a boolean; that is left to lenientBoolean, tested
        // further down.
        QTest::newRow("boolean given 1") << QByteArray(R"({"m": 1})") << "boolean" << "throws" << "throws" << "throws";
        QTest::newRow("boolean null") << QByteArray(R"({"m": null})") << "boolean" << "throws" << "none" << "true";
        QTest::newRow("object") << QByteArray(R"({"m": {"a": 1}})") << "object" << "1" << "1" << "1";
        QTest::newRow("object given an array") << QByteArray(R"({"m": []})") << "object" << "throws" << "throws"
                                               << "throws";
        QTest::newRow("object missing") << QByteArray("{}") << "object" << "throws" << "none" << "none";
        QTest::newRow("array") << QByteArray(R"({"m": [1, 2]})") << "array" << "2" << "2" << "2";
        QTest::newRow("array given a text") << QByteArray(R"({"m": "[]"})") << "array" << "throws" << "throws"
                                            << "throws";
    }

    void readerKinds()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, kind);
        QFETCH(QString, required);
        QFETCH(QString, optional);
        QFETCH(QString, withDefault);

        // The second argument is the name the reader uses for the object in its error messages, as
        // errorNamesObjectAndMember shows.
        const JsonReader reader(parse(json), "thing");
        const QString m = QStringLiteral("m");
        // Objects are shown by their "a" member, arrays by their length;
        // neither has a form with a default.
        if (kind == "text") {
            QCOMPARE(outcome([&] { return reader.text(m); }), required);
            QCOMPARE(outcome([&] { return reader.optionalText(m); }), optional);
            // The defaults in these calls must agree with the rows: "d" for text, 7 for integer
            // and true for boolean appear there as the expected result of an absent member.
            QCOMPARE(outcome([&] { return reader.textOr(m, "d"); }), withDefault);
        } else if (kind == "integer") {
            QCOMPARE(outcome([&] { return reader.integer(m); }), required);
            QCOMPARE(outcome([&] { return reader.optionalInteger(m); }), optional);
            QCOMPARE(outcome([&] { return reader.integerOr(m, 7); }), withDefault);
        } else if (kind == "number") {
            QCOMPARE(outcome([&] { return reader.number(m); }), required);
            QCOMPARE(outcome([&] { return reader.optionalNumber(m); }), optional);
            QCOMPARE(outcome([&] { return reader.numberOr(m, 0.25); }), withDefault);
        } else if (kind == "boolean") {
            QCOMPARE(outcome([&] { return reader.boolean(m); }), required);
            QCOMPARE(outcome([&] { return reader.optionalBoolean(m); }), optional);
            QCOMPARE(outcome([&] { return reader.booleanOr(m, true); }), withDefault);
        } else if (kind == "object") {
            QCOMPARE(outcome([&] { return reader.object(m).value("a").toInteger(); }), required);
            // Reduces the optional object to an optional number, so that outcome can print it and
            // still tell an absent object from one that is there. A wrong type throws from
            // optionalObject and passes through to outcome.
            const auto object = [&]() -> std::optional<qint64> {
                const auto value = reader.optionalObject(m);
                return value ? std::optional(value->value("a").toInteger()) : std::nullopt;
            };
            QCOMPARE(outcome(object), optional);
        } else if (kind == "array") {
            QCOMPARE(outcome([&] { return qint64(reader.array(m).size()); }), required);
            const auto array = [&]() -> std::optional<qint64> {
                const auto value = reader.optionalArray(m);
                return value ? std::optional(qint64(value->size())) : std::nullopt;
            };
            QCOMPARE(outcome(array), optional);
        } else {
            // Without this branch, a misspelt kind in a row would compare nothing and pass.
            QFAIL("unknown kind");
        }
    }

    void errorNamesObjectAndMember()
    {
        const JsonReader reader(parse(R"({"email": 5})"), "user");
        try {
            // The member is present but a number, so the call must throw; reaching the next line
            // means it returned.
            reader.text("email");
            QFAIL("no FormatError");
        } catch (const FormatError &error) {
            const QString message = QString::fromUtf8(error.what());
            // Only the two names are looked for, so the rest of the message can be reworded
            // without breaking the test.
            QVERIFY2(message.contains("user") && message.contains("email"), qPrintable(message));
        }
        // A value that is not an object is refused as a whole, before any member is asked for; the
        // line after it shows that an object passes and can be read.
        QVERIFY_THROWS_EXCEPTION(FormatError, JsonReader::fromValue(QJsonValue(QJsonArray{})));
        QCOMPARE(JsonReader::fromValue(QJsonObject{{"a", "b"}}).text("a"), "b");
    }

    void lenientBoolean_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The outcome is "true", "false" or "none". No row expects "throws", so a reader that
        // threw on an odd type would fail its row.
        QTest::addColumn<QString>("expected");

        QTest::newRow("true") << QByteArray(R"({"m": true})") << "true";
        QTest::newRow("false") << QByteArray(R"({"m": false})") << "false";
        QTest::newRow("1") << QByteArray(R"({"m": 1})") << "true";
        QTest::newRow("0") << QByteArray(R"({"m": 0})") << "false";
        // Of the whole numbers only 1 means true. 2 and -1 give false, unlike the C rule that
        // anything but zero is true.
        QTest::newRow("2") << QByteArray(R"({"m": 2})") << "false";
        QTest::newRow("-1") << QByteArray(R"({"m": -1})") << "false";
        QTest::newRow("text 1") << QByteArray(R"({"m": "1"})") << "true";
        QTest::newRow("text true") << QByteArray(R"({"m": "true"})") << "true";
        // The text is compared exactly: a capital letter or a leading blank makes it false, not
        // none.
        QTest::newRow("text True") << QByteArray(R"({"m": "True"})") << "false";
        QTest::newRow("text TRUE") << QByteArray(R"({"m": "TRUE"})") << "false";
        QTest::newRow("text with blank") << QByteArray(R"({"m": " true"})") << "false";
        QTest::newRow("text yes") << QByteArray(R"({"m": "yes"})") << "false";
        QTest::newRow("text 0") << QByteArray(R"({"m": "0"})") << "false";
        QTest::newRow("empty text") << QByteArray(R"({"m": ""})") << "false";
        // From here on the value is neither a whole number, a text nor a boolean, so the answer is
        // "none". A caller can thus tell an unusable value from a plain false.
        QTest::newRow("fraction") << QByteArray(R"({"m": 1.5})") << "none";
        QTest::newRow("list") << QByteArray(R"({"m": [1]})") << "none";
        QTest::newRow("object") << QByteArray(R"({"m": {}})") << "none";
        QTest::newRow("null") << QByteArray(R"({"m": null})") << "none";
        QTest::newRow("absent") << QByteArray("{}") << "none";
    }

    void lenientBoolean()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const JsonReader reader(parse(json));
        QCOMPARE(outcome([&] { return reader.lenientBoolean("m"); }), expected);
    }

    void userParse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        // A null QString stands for no image, which differs from an empty one; userParse relies on
        // isNull() for that.
        QTest::addColumn<QString>("profileImage"); // null: none

        QTest::newRow("all members")
            << QByteArray(R"({"user_id": "u", "email": "e", "nickname": "n", "profile_image": "p", "provider": "kakao"})")
            << true << "p";
        QTest::newRow("no profile image")
            << QByteArray(R"({"user_id": "u", "email": "e", "nickname": "n", "provider": "kakao"})") << true << QString();
        QTest::newRow("null profile image")
            << QByteArray(R"({"user_id": "u", "email": "e", "nickname": "n", "profile_image": null, "provider": "g"})")
            << true << QString();
        // The image may be left out or null, but one of the wrong type spoils the whole user.
        QTest::newRow("profile image a number")
            << QByteArray(R"({"user_id": "u", "email": "e", "nickname": "n", "profile_image": 1, "provider": "g"})")
            << false << QString();
        // This row and the next three each drop one required member, so a parser that stopped
        // checking any one of them fails exactly one row.
        QTest::newRow("user_id missing") << QByteArray(R"({"email": "e", "nickname": "n", "provider": "g"})") << false
                                         << QString();
        QTest::newRow("email missing") << QByteArray(R"({"user_id": "u", "nickname": "n", "provider": "g"})") << false
                                       << QString();
        QTest::newRow("nickname missing") << QByteArray(R"({"user_id": "u", "email": "e", "provider": "g"})") << false
                                          << QString();
        QTest::newRow("provider missing") << QByteArray(R"({"user_id": "u", "email": "e", "nickname": "n"})") << false
                                          << QString();
        // The number 12 is not converted to the text "12".
        QTest::newRow("user_id a number")
            << QByteArray(R"({"user_id": 12, "email": "e", "nickname": "n", "provider": "g"})") << false << QString();
        QTest::newRow("email null")
            << QByteArray(R"({"user_id": "u", "email": null, "nickname": "n", "provider": "g"})") << false << QString();
    }

    void userParse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(QString, profileImage);

        if (!valid) {
            // Invalid rows end here, so their profileImage entry plays no part.
            QVERIFY_THROWS_EXCEPTION(FormatError, User::fromJson(parse(json)));
            return;
        }
        const User user = User::fromJson(parse(json));
        // The valid rows all use "u", "e" and "n" for these members, which lets the expected
        // values be fixed here.
        QCOMPARE(user.userId, "u");
        QCOMPARE(user.email, "e");
        QCOMPARE(user.nickname, "n");
        QCOMPARE(user.profileImage, profileImage.isNull() ? std::nullopt : std::optional(profileImage));
        // Writing the user and reading it again must give an equal one, both with and without an
        // image.
        QCOMPARE(User::fromJson(user.toJson()), user);
    }

    void userTextKeepsMemberOrder()
    {
        // A quote in a member must come out escaped.
        User user{"u-1", "a\"b@c.kr", "닉네임", std::nullopt, "kakao"};
        // Compared as raw text because the order matters: QJsonObject sorts its keys and would put
        // email before user_id. The absent image is left out altogether, not written as null.
        QCOMPARE(user.toJsonText(),
                 QString::fromUtf8("{\"user_id\":\"u-1\",\"email\":\"a\\\"b@c.kr\",\"nickname\":\"닉네임\","
                                   "\"provider\":\"kakao\"}"));
        // Once set, the image must appear between nickname and provider, with its slashes
        // unescaped.
        user.profileImage = "https://img/p.png";
        QCOMPARE(user.toJsonText(),
                 QString::fromUtf8("{\"user_id\":\"u-1\",\"email\":\"a\\\"b@c.kr\",\"nickname\":\"닉네임\","
                                   "\"profile_image\":\"https://img/p.png\",\"provider\":\"kakao\"}"));
        // QJsonObject equality ignores order, so this checks that the ordered text and toJson()
        // carry the same members and values.
        QCOMPARE(QJsonDocument::fromJson(user.toJsonText().toUtf8()).object(), user.toJson());
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUserJson)
#include "tst_user_json.moc"
