/*
 * Keeps one store per user in _stores, keyed by user id, and serves the presets a store's business
 * type is chosen from. Creating and updating share two steps: refuseStoreBody checks the body,
 * then applyStoreBody merges it into the store. Routes with a store id in the path go through
 * ownStore, which authorizes the caller and yields a pointer to the held store, so changes made
 * through it last. The preset table is also the list of valid business types.
 */
#include "demo_data.h"
#include "dev_server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// businessType is the key that stores refer to; name is what a store shows as business_type_name.
struct DemoPreset {
    const char *businessType;
    const char *name;
    const char *description;
    QStringList moods;
};

// Built at the first call and shared afterwards. The order matters, because the presets route
// numbers the rows: cafe_general is preset-1 and convenience preset-12.
const QList<DemoPreset> &demoPresets()
{
    static const QList<DemoPreset> presets{
        {"cafe_general", "카페 (일반)", "편안하게 머무는 동네 카페", {u"잔잔한"_s, u"따뜻한"_s}},
        {"cafe_study", "카페 (스터디)", "집중이 필요한 스터디 카페", {u"차분한"_s, u"집중"_s}},
        {"restaurant_casual", "레스토랑 (캐주얼)", "가볍게 즐기는 식당", {u"활기찬"_s, u"즐거운"_s}},
        {"restaurant_fine", "레스토랑 (파인다이닝)", "격식 있는 다이닝", {u"고급스러운"_s, u"세련된"_s}},
        {"fitness", "헬스장/피트니스", "운동에 힘을 더하는 공간", {u"활기찬"_s, u"에너지"_s}},
        {"yoga", "요가/필라테스", "호흡에 집중하는 공간", {u"차분한"_s, u"몽환적인"_s}},
        {"fashion", "의류/패션", "트렌드를 보여주는 매장", {u"트렌디한"_s, u"세련된"_s}},
        {"beauty", "뷰티/네일", "아늑한 뷰티 살롱", {u"세련된"_s, u"따뜻한"_s}},
        {"bar", "바/펍", "저녁의 바와 펍", {u"활기찬"_s, u"세련된"_s}},
        {"medical", "병원/치과", "편안한 대기 공간", {u"차분한"_s, u"잔잔한"_s}},
        {"hotel", "호텔 로비", "품격 있는 로비", {u"고급스러운"_s, u"차분한"_s}},
        {"convenience", "편의점/마트", "밝고 활기찬 매장", {u"밝은"_s, u"활기찬"_s}},
    };
    return presets;
}

// An empty result means an unknown type, which refuseStoreBody uses as its check. The match is
// exact, so "Bar" is not "bar".
QString businessTypeName(const QString &businessType)
{
    for (const auto &preset : demoPresets()) {
        if (businessType == QLatin1String(preset.businessType))
            return QString::fromUtf8(preset.name);
    }
    return {};
}

// Text of blanks alone counts as missing, and so does a value that is not a string. Trimming
// serves the test only; the text is stored as it was sent.
bool isFilledText(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

// The request's store members over the store; the floor area is not the app's to send.
void applyStoreBody(QJsonObject &store, const QJsonObject &body)
{
    // Only these members are copied, so a store_id or user_id in the body has no effect. A member
    // left out keeps its old value, but one given as null overwrites it, since contains is true
    // for it.
    for (const char *key : {"store_name", "business_type", "is_unmanned", "store_address", "phone_number",
                            "operating_hours", "sns_url"}) {
        const QString name = QLatin1String(key);
        if (body.contains(name))
            store.insert(name, body.value(name));
    }
    // Looked up after the merge, so the name follows the store's current type: changing it to
    // "bar" also sets 바/펍. Without a known type the old name is removed rather than left to
    // disagree.
    const QString typeName = businessTypeName(store.value(u"business_type"_s).toString());
    if (typeName.isEmpty())
        store.remove(u"business_type_name"_s);
    else
        store.insert(u"business_type_name"_s, typeName);
    // A fixed time, so the answers do not vary with the day of the run.
    store.insert(u"updated_at"_s, u"2026-01-05T10:00:00Z"_s);
}

// The refusal of a create or update body without the two required members.
std::optional<DevAnswer> refuseStoreBody(const QJsonObject &body)
{
    // The checks run in this order and the first failure is the answer. Both callers turn a body
    // that is not an object into an empty one, which therefore ends here as a missing name.
    if (!isFilledText(body.value(u"store_name"_s)))
        return DevAnswer::error(400, u"MISSING_STORE_NAME"_s);
    if (!isFilledText(body.value(u"business_type"_s)))
        return DevAnswer::error(400, u"MISSING_BUSINESS_TYPE"_s);
    if (businessTypeName(body.value(u"business_type"_s).toString()).isEmpty())
        return DevAnswer::error(400, u"INVALID_BUSINESS_TYPE"_s);
    return std::nullopt;
}

} // namespace

// The pointer leads into _stores and holds only until an entry is added or removed there, so use
// it within the same request.
std::variant<QJsonObject *, DevAnswer> DemoData::ownStore(const DevRequest &request, const QString &storeId)
{
    const auto user = authorize(request);
    if (const auto *refusal = std::get_if<DevAnswer>(&user))
        return *refusal;
    const auto found = _stores.find(std::get<QString>(user));
    // A store of another user gets the same 404 as one that does not exist. The end test must come
    // first, as found may not be dereferenced otherwise.
    if (found == _stores.end() || found->value(u"store_id"_s).toString() != storeId)
        return DevAnswer::error(404, u"STORE_NOT_FOUND"_s);
    return &*found;
}

void DemoData::installStoreRoutes()
{
    _server.route("GET", DevServer::api(u"/stores/me"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const auto found = _stores.constFind(std::get<QString>(user));
        if (found == _stores.cend())
            return DevAnswer::error(404, u"STORE_NOT_FOUND"_s);
        return DevAnswer::data(*found);
    });

    _server.route("GET", DevServer::api(u"/stores/*"_s), [this](const DevRequest &request) {
        const auto store = ownStore(request, request.path.section(QLatin1Char('/'), -1));
        if (const auto *refusal = std::get_if<DevAnswer>(&store))
            return *refusal;
        return DevAnswer::data(*std::get<QJsonObject *>(store));
    });

    _server.route("POST", DevServer::api(u"/stores"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QString userId = std::get<QString>(user);
        // An empty id belongs to no user; stored under it, a store would be shared by all callers
        // without one.
        if (userId.isEmpty())
            return DevAnswer::error(403, u"FORBIDDEN"_s);
        // Checked ahead of the body, so a user who has a store gets the 409 even when the body is
        // faulty too.
        if (_stores.contains(userId))
            return DevAnswer::error(409, u"STORE_ALREADY_EXISTS"_s);
        const QJsonObject body = request.json().toObject();
        // Refused before the counter below goes up, so a rejected body uses no store number.
        if (const auto refusal = refuseStoreBody(body))
            return *refusal;
        // These are the starting values; applyStoreBody runs after them, so an is_unmanned in the
        // body replaces the false here. Preferences are not among the members it takes and start
        // the same for each new store.
        QJsonObject store{
            {u"store_id"_s, u"store-new-%1"_s.arg(++_createdStores)},
            {u"user_id"_s, userId},
            {u"is_unmanned"_s, false},
            {u"store_preferences"_s,
             QJsonObject{{u"lyrics_pref"_s, u"mixed"_s},
                         {u"preferred_languages"_s, QJsonArray{u"ko"_s, u"en"_s}},
                         {u"mood"_s, u"잔잔한"_s}}},
            {u"created_at"_s, u"2026-01-05T10:00:00Z"_s},
        };
        applyStoreBody(store, body);
        _stores.insert(userId, store);
        return DevAnswer::data(store, 201);
    });

    _server.route("PUT", DevServer::api(u"/stores/*"_s), [this](const DevRequest &request) {
        const auto store = ownStore(request, request.path.section(QLatin1Char('/'), -1));
        if (const auto *refusal = std::get_if<DevAnswer>(&store))
            return *refusal;
        const QJsonObject body = request.json().toObject();
        // An update needs the name and business type as well, even to change only the phone
        // number. The held store is untouched until the body has passed.
        if (const auto refusal = refuseStoreBody(body))
            return *refusal;
        QJsonObject &held = *std::get<QJsonObject *>(store);
        applyStoreBody(held, body);
        return DevAnswer::data(held);
    });

    _server.route("PUT", DevServer::api(u"/stores/*/preferences"_s), [this](const DevRequest &request) {
        // The id is the part before "preferences", hence the second from the end.
        const auto store = ownStore(request, request.path.section(QLatin1Char('/'), -2, -2));
        if (const auto *refusal = std::get_if<DevAnswer>(&store))
            return *refusal;
        const QJsonObject body = request.json().toObject();
        const QString lyrics = body.value(u"lyrics_pref"_s).toString();
        // A missing or non-text member reads as an empty string and is refused here too, so each
        // request must carry lyrics_pref, and mood by the next check.
        if (lyrics != u"vocal" && lyrics != u"instrumental" && lyrics != u"mixed")
            return DevAnswer::error(400, u"INVALID_LYRICS_PREF"_s);
        if (!isFilledText(body.value(u"mood"_s)))
            return DevAnswer::error(400, u"INVALID_MOOD"_s);
        QJsonObject &held = *std::get<QJsonObject *>(store);
        // toObject gives a separate object, so the changes reach the store only through the insert
        // after the loop. Starting from the held preferences keeps members the body leaves out,
        // such as preferred_languages.
        QJsonObject preferences = held.value(u"store_preferences"_s).toObject();
        for (const char *key : {"lyrics_pref", "mood", "preferred_languages", "preferred_vocal_type"}) {
            const QString name = QLatin1String(key);
            if (body.contains(name))
                preferences.insert(name, body.value(name));
        }
        held.insert(u"store_preferences"_s, preferences);
        return DevAnswer::data(QJsonObject{{u"store_id"_s, held.value(u"store_id"_s)},
                                           {u"store_preferences"_s, preferences}});
    });

    _server.route("GET", DevServer::api(u"/presets"_s), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QJsonArray presets;
        // Raised before use, so the ids start at preset-1 and follow the table's order.
        int number = 0;
        for (const auto &preset : demoPresets()) {
            presets << QJsonObject{{u"preset_id"_s, u"preset-%1"_s.arg(++number)},
                                   {u"business_type"_s, QLatin1String(preset.businessType)},
                                   {u"preset_name"_s, QString::fromUtf8(preset.name)},
                                   {u"preset_description"_s, QString::fromUtf8(preset.description)},
                                   {u"default_moods"_s, QJsonArray::fromStringList(preset.moods)}};
        }
        return DevAnswer::data(presets);
    });
}
