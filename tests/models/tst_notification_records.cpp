/*
 * Checks the notification records against JSON answers: lists with pagination, single items,
 * unread counts and settings. Missing or null members give defaults, a wrong kind in a text, count
 * or container throws FormatError, and flags are read leniently. The later slots leave parsing and
 * check values: labels, marking as read, and the edits that with() makes on settings and state.
 * Data tables cover the many small variants, and listBody builds the nested text that most list
 * cases need. The slots share no state.
 */
#include "models/notification_item.h"
#include "models/notification_settings.h"
#include "providers/notification_state.h"
#include "utils/format_error.h"
#include "utils/with.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The cases write JSON's quotes as apostrophes.
QJsonObject parse(const QByteArray &text)
{
    // The text is copied first because replace works in place and the argument is const.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text).replace('\'', '"'));
    // Many cases expect defaults from an empty object, so broken test text that quietly became one
    // could pass. qFatal ends the run instead.
    if (!document.isObject())
        qFatal("bad test JSON: %s", text.constData());
    return document.object();
}

// A list answer with one page object and, when given, one notification.
QByteArray listBody(const char *pagination, const char *notification = nullptr)
{
    // One operand has to be a QByteArray here, as two plain char pointers cannot be added.
    QByteArray text = "{'data':{'pagination':" + QByteArray(pagination);
    if (notification)
        text += ",'notifications':[" + QByteArray(notification) + "]";
    // Closes data and then the body. With {} and one item the result is
    // {'data':{'pagination':{},'notifications':[...]}}; without an item the notifications key is
    // left out.
    return text + "}}";
}

} // namespace

// For a table, QTest runs the _data slot first and then the slot of the same name once per row.
class TestNotificationRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listParse_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Where this is false, the remaining columns are fillers: the test ends in the catch
        // branch before it compares them.
        QTest::addColumn<bool>("parses");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<bool>("hasNext");

        // Empty, missing and null data parse to the same blank answer: no items, page 1 and no
        // next page.
        QTest::newRow("empty data") << QByteArray("{'data':{}}") << true << 0 << qint64(1) << false;
        QTest::newRow("no data") << QByteArray("{}") << true << 0 << qint64(1) << false;
        QTest::newRow("data null") << QByteArray("{'data':null}") << true << 0 << qint64(1) << false;
        // Null is forgiven but a wrong kind is not. A list for data, an object for notifications
        // and a number for pagination all throw.
        QTest::newRow("data a list") << QByteArray("{'data':[]}") << false << 0 << qint64(1) << false;
        QTest::newRow("notifications not a list") << QByteArray("{'data':{'notifications':{}}}") << false << 0
                                                  << qint64(1) << false;
        // One bad member fails the whole list; the parser does not drop it and go on.
        QTest::newRow("a member not an object") << QByteArray("{'data':{'notifications':['n']}}") << false << 0
                                                << qint64(1) << false;
        QTest::newRow("pagination not an object") << QByteArray("{'data':{'pagination':3}}") << false << 0
                                                  << qint64(1) << false;
        // The number 1, the texts 1 and true, and a real true mean that a next page exists. The
        // other forms below, 2 and 'True' among them, end as false without throwing.
        QTest::newRow("has_next 1") << listBody("{'current_page':2,'has_next':1}") << true << 0 << qint64(2) << true;
        QTest::newRow("has_next '1'") << listBody("{'has_next':'1'}") << true << 0 << qint64(1) << true;
        QTest::newRow("has_next 'true'") << listBody("{'has_next':'true'}") << true << 0 << qint64(1) << true;
        QTest::newRow("has_next true") << listBody("{'has_next':true}") << true << 0 << qint64(1) << true;
        QTest::newRow("has_next 0") << listBody("{'has_next':0}") << true << 0 << qint64(1) << false;
        QTest::newRow("has_next '0'") << listBody("{'has_next':'0'}") << true << 0 << qint64(1) << false;
        QTest::newRow("has_next 'True'") << listBody("{'has_next':'True'}") << true << 0 << qint64(1) << false;
        QTest::newRow("has_next null") << listBody("{'has_next':null}") << true << 0 << qint64(1) << false;
        QTest::newRow("has_next 2") << listBody("{'has_next':2}") << true << 0 << qint64(1) << false;
        // 3.9 is cut to 3. Null falls back to the first page, which is 1 and not 0, and the text
        // '2' throws instead of being converted.
        QTest::newRow("page 3.9 truncated") << listBody("{'current_page':3.9}") << true << 0 << qint64(3) << false;
        QTest::newRow("page null") << listBody("{'current_page':null}") << true << 0 << qint64(1) << false;
        QTest::newRow("page a text") << listBody("{'current_page':'2'}") << false << 0 << qint64(1) << false;
        // Page 1 of 4 would suggest a next page, yet hasNext follows has_next alone and stays
        // false.
        QTest::newRow("totals kept out") << listBody("{'current_page':1,'total_pages':4,'total_count':70}") << true
                                         << 0 << qint64(1) << false;
        QTest::newRow("one item") << listBody("{}", "{'notification_id':'n1'}") << true << 1 << qint64(1) << false;
        // Text members are strict: a number or a flag in the place of a title, id, read time or
        // related id throws, and with it the whole list fails.
        QTest::newRow("title a number") << listBody("{}", "{'notification_id':'n1','title':3}") << false << 0
                                        << qint64(1) << false;
        QTest::newRow("id a number") << listBody("{}", "{'notification_id':7}") << false << 0 << qint64(1) << false;
        QTest::newRow("read_at a flag") << listBody("{}", "{'read_at':true}") << false << 0 << qint64(1) << false;
        QTest::newRow("related_id a number") << listBody("{}", "{'related_id':12}") << false << 0 << qint64(1)
                                             << false;
        // A list is tolerated here because is_read is a flag; the item is kept, so one item is
        // expected.
        QTest::newRow("is_read a list") << listBody("{}", "{'is_read':[]}") << true << 1 << qint64(1) << false;
    }
    void listParse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, parses);
        QFETCH(int, items);
        QFETCH(qint64, page);
        QFETCH(bool, hasNext);
        // A row fails when good text throws, with the parser's message as the reason, and also
        // when bad text gets through. Another exception type would escape this catch.
        try {
            const NotificationListResponse response = NotificationListResponse::fromJson(parse(json));
            QVERIFY2(parses, "parsed");
            QCOMPARE(response.notifications.size(), items);
            QCOMPARE(response.pagination.currentPage, page);
            QCOMPARE(response.pagination.hasNext, hasNext);
        } catch (const FormatError &error) {
            QVERIFY2(!parses, error.what());
        }
    }

    void itemFields()
    {
        // No member is required, not even the id. The result equals a default-built item, whose
        // deep link type is the word none and not an empty text.
        const NotificationItem bare = NotificationItem::fromJson({});
        QCOMPARE(bare, NotificationItem{});
        QCOMPARE(bare.deepLinkType, u"none"_s);
        QCOMPARE(bare.relatedId, std::nullopt);
        QVERIFY(!bare.isRead);

        // Null counts as missing for these members, so deep_link_type goes back to none and
        // is_read to false.
        const NotificationItem nulls = NotificationItem::fromJson(
            parse("{'title':null,'deep_link_type':null,'related_id':null,'read_at':null,'is_read':null}"));
        QCOMPARE(nulls, NotificationItem{});

        // Every known member is set, so two fields swapped by the parser would show. The unknown
        // member extra is ignored although it is a list, is_read arrives as the text 1, and both
        // times come out as the text that was sent.
        const NotificationItem full = NotificationItem::fromJson(parse(
            "{'notification_id':'n1','notification_type':'notice','title':'점검','message':'안내','is_read':'1',"
            "'related_id':'notice-1','deep_link_type':'app','deep_link_value':'lumomusic://notices/notice-1',"
            "'created_at':'2026-03-05T10:00:00Z','read_at':'2026-03-05T11:00:00Z','extra':[1]}"));
        QCOMPARE(full.notificationId, u"n1"_s);
        QCOMPARE(full.notificationType, u"notice"_s);
        QCOMPARE(full.title, u"점검"_s);
        QCOMPARE(full.message, u"안내"_s);
        QVERIFY(full.isRead);
        QCOMPARE(full.relatedId, u"notice-1"_s);
        QCOMPARE(full.deepLinkType, u"app"_s);
        QCOMPARE(full.deepLinkValue, u"lumomusic://notices/notice-1"_s);
        QCOMPARE(full.createdAt, u"2026-03-05T10:00:00Z"_s);
        QCOMPARE(full.readAt, u"2026-03-05T11:00:00Z"_s);
    }

    void isReadForms_data()
    {
        // The value is spliced in raw after the colon, so a row brings its own quotes: '1' is a
        // text and 1 a number.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("read");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("'1'") << QByteArray("'1'") << true;
        QTest::newRow("'true'") << QByteArray("'true'") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        // The match is case-sensitive: only the lower-case word counts as true.
        QTest::newRow("'TRUE'") << QByteArray("'TRUE'") << false;
        // An object falls back to false and does not throw.
        QTest::newRow("an object") << QByteArray("{}") << false;
    }
    void isReadForms()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, read);
        QCOMPARE(NotificationItem::fromJson(parse("{'is_read':" + value + "}")).isRead, read);
    }

    void typeLabels_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("notice") << u"notice"_s << u"공지"_s;
        QTest::newRow("content_update") << u"content_update"_s << u"콘텐츠"_s;
        QTest::newRow("subscription") << u"subscription"_s << u"구독"_s;
        QTest::newRow("inquiry_reply") << u"inquiry_reply"_s << u"문의"_s;
        QTest::newRow("marketing") << u"marketing"_s << u"마케팅"_s;
        QTest::newRow("app_update") << u"app_update"_s << u"업데이트"_s;
        // Types without a label of their own share the last one, and so does an empty type. The
        // match is case-sensitive, so Notice does not get the label of notice.
        QTest::newRow("empty") << QString() << u"기타"_s;
        QTest::newRow("other") << u"Notice"_s << u"기타"_s;
    }
    void typeLabels()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        // Nothing but the type is set, so the label cannot depend on another field.
        NotificationItem item;
        item.notificationType = type;
        QCOMPARE(item.typeLabel(), label);
    }

    void markedReadKeepsAnEarlierReadTime()
    {
        NotificationItem unread;
        unread.notificationId = u"n1"_s;
        // markedRead returns the marked item, which has to carry the id along with the flag and
        // the time.
        const NotificationItem read = unread.markedRead(u"2026-03-05T12:00:00"_s);
        QVERIFY(read.isRead);
        QCOMPARE(read.readAt, u"2026-03-05T12:00:00"_s);
        QCOMPARE(read.notificationId, u"n1"_s);
        // Marking an item that is already read keeps its first time: "later" is passed in, but
        // 12:00:00 stays. Repeated marking therefore does not shift the time.
        QCOMPARE(read.markedRead(u"later"_s).readAt, u"2026-03-05T12:00:00"_s);
    }

    void unreadCount_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("count");
        // Without a data member the count is read from the body itself.
        QTest::newRow("without data") << QByteArray("{'total_unread_count':3}") << true << qint64(3);
        // An empty data object gives 0.
        QTest::newRow("empty data") << QByteArray("{'data':{}}") << true << qint64(0);
        QTest::newRow("in data") << QByteArray("{'data':{'total_unread_count':5,'unread_by_type':{'notice':5}}}")
                                 << true << qint64(5);
        // Once data is there, the body's own count is passed over: 2 is expected, not 9.
        QTest::newRow("data wins over the body") << QByteArray("{'total_unread_count':9,'data':{'total_unread_count':2}}")
                                                 << true << qint64(2);
        // The fraction is cut, so 4.9 gives 4 and not 5.
        QTest::newRow("truncated") << QByteArray("{'data':{'total_unread_count':4.9}}") << true << qint64(4);
        QTest::newRow("empty body") << QByteArray("{}") << true << qint64(0);
        QTest::newRow("count a text") << QByteArray("{'data':{'total_unread_count':'4'}}") << false << qint64(0);
        // The map by type is checked as well: a list there fails the answer even though the total
        // is merely missing.
        QTest::newRow("by type not a map") << QByteArray("{'data':{'unread_by_type':[]}}") << false << qint64(0);
        QTest::newRow("data a number") << QByteArray("{'data':3}") << false << qint64(0);
    }
    void unreadCount()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, parses);
        QFETCH(qint64, count);
        // Works like listParse: both branches assert on parses, and count is compared after a
        // successful parse.
        try {
            const UnreadCountResponse response = UnreadCountResponse::fromJson(parse(json));
            QVERIFY2(parses, "parsed");
            QCOMPARE(response.totalUnreadCount, count);
        } catch (const FormatError &error) {
            QVERIFY2(!parses, error.what());
        }
    }

    void settingsForms()
    {
        // The members arrive in different forms. The text 0 and the number 2 are answers of false,
        // the text true is an answer of true, and the list and the null are no answers and leave
        // the default.
        const NotificationSettings settings = NotificationSettings::fromJson(
            parse("{'notification_enabled':'0','marketing_notification':2,'subscription_notification':[],"
                  "'night_notification_enabled':'true','content_notification':null}"));
        QVERIFY(!settings.notificationEnabled);
        QVERIFY(settings.noticeNotification);       // missing: the default
        QVERIFY(settings.contentNotification);      // null: the default
        QVERIFY(settings.subscriptionNotification); // a list: the default
        // 2 is a whole number other than 1 and so means false; it does not fall back to the
        // default, which is true for this flag.
        QVERIFY(!settings.marketingNotification);
        QVERIFY(settings.nightNotificationEnabled);

        QCOMPARE(NotificationSettings::fromJson({}), NotificationSettings{});
        QVERIFY(!NotificationSettings{}.nightNotificationEnabled);
        // The fallback is the field's own default: an object gives false here, where a list gave
        // true for the subscription flag.
        QCOMPARE(NotificationSettings::fromJson(parse("{'night_notification_enabled':{}}")).nightNotificationEnabled,
                 false);
    }

    void settingsToJsonAndBack()
    {
        // with() hands a value to the function for editing and returns the result, so the edited
        // settings can be const. One flag is turned off and one on, both against their defaults.
        const NotificationSettings changed = with(NotificationSettings{}, [](NotificationSettings &next) {
            next.noticeNotification = false;
            next.nightNotificationEnabled = true;
        });
        const QJsonObject json = changed.toJson();
        // The whole object is compared because the round trip below would miss a flag left out at
        // its default value: fromJson would fill it in again.
        QCOMPARE(json,
                 parse("{'notification_enabled':true,'notice_notification':false,'content_notification':true,"
                       "'subscription_notification':true,'marketing_notification':true,"
                       "'night_notification_enabled':true}"));
        QCOMPARE(NotificationSettings::fromJson(json), changed);
        // Fields an edit leaves alone keep.
        QCOMPARE(with(changed, [](NotificationSettings &) {}), changed);
        // The notice flag is off in changed but on by default, so false shows that the edit
        // started from changed and not from fresh settings.
        QCOMPARE(with(changed, [](NotificationSettings &next) { next.marketingNotification = false; }).noticeNotification,
                 false);
    }

    void stateEditsKeepWhatTheyLeave()
    {
        // Sets a count, a filter and an error, so that a later edit which lost one of them would
        // show.
        const NotificationState filtered = with(NotificationState{}, [](NotificationState &next) {
            next.unreadCount = 4;
            next.currentFilter = u"notice"_s;
            next.errorMessage = u"실패"_s;
        });
        QCOMPARE(filtered.currentFilter, u"notice"_s);
        QCOMPARE(filtered.errorMessage, u"실패"_s);
        QCOMPARE(filtered.unreadCount, qint64(4));

        // Fields the edit leaves alone keep.
        const NotificationState kept = with(filtered, [](NotificationState &next) { next.isLoading = true; });
        QCOMPARE(kept.currentFilter, u"notice"_s);
        QCOMPARE(kept.errorMessage, u"실패"_s);
        QCOMPARE(kept.unreadCount, qint64(4));
        QVERIFY(kept.isLoading);

        // Both texts are set and then reset within one edit. The last step counts: the result is
        // nullopt, neither the new text nor the one from filtered.
        const NotificationState cleared = with(filtered, [](NotificationState &next) {
            next.currentFilter = u"marketing"_s;
            next.errorMessage = u"다른 실패"_s;
            next.currentFilter.reset();
            next.errorMessage.reset();
        });
        QCOMPARE(cleared.currentFilter, std::nullopt);
        QCOMPARE(cleared.errorMessage, std::nullopt);
        QCOMPARE(cleared.unreadCount, qint64(4));

        // Both edits start again from filtered, so clearing the filter must leave the error alone,
        // and the other way round.
        QCOMPARE(with(filtered, [](NotificationState &next) { next.currentFilter.reset(); }).errorMessage, u"실패"_s);
        QCOMPARE(with(filtered, [](NotificationState &next) { next.errorMessage.reset(); }).currentFilter, u"notice"_s);
    }
};

// The slots work on plain values, so the main function without a GUI is enough.
QTEST_GUILESS_MAIN(TestNotificationRecords)
#include "tst_notification_records.moc"
