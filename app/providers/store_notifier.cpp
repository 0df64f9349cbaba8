/*
 * Runs the store requests and publishes each outcome as a new StoreState. Edits go through _change
 * to _publish, which replaces the state and emits stateChanged only when something differs. Each
 * request remembers _generation before it waits and compares it afterwards; reset() raises the
 * number, which makes older answers stale. The QPointer check comes before that comparison, since
 * reading _generation needs a living object.
 */
#include "providers/store_notifier.h"

#include "services/api/api_exception.h"
#include "services/store/store_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

StoreNotifier::StoreNotifier(StoreService &service, QObject *parent)
    : QObject(parent)
    , _service(service)
{
}

QString StoreNotifier::storeName() const
{
    return _state.store ? _state.store->storeName : QString();
}

QString StoreNotifier::storeMood() const
{
    if (!_state.store || !_state.store->storePreferences)
        return {};
    return _state.store->storePreferences->mood;
}

QCoro::Task<> StoreNotifier::fetchMyStore()
{
    QPointer self(this);
    const quint64 generation = _generation;
    // Published before the request goes out; the previous store stays visible while loading.
    _change([&](StoreState &next) {
        next.isLoading = true;
        next.errorMessage.reset();
    });

    // The outcome is collected in locals, so the stale check and the publishing happen once for
    // success and failure alike.
    std::optional<StoreResponse> store;
    std::optional<QString> failure;
    bool notFound = false;
    try {
        store = co_await _service.getMyStore();
    } catch (const ApiException &error) {
        // Either the code or the type is enough to mean that the user has no store. The message is
        // still stored in failure, but the notFound branch below does not use it.
        notFound = error.code == u"STORE_NOT_FOUND" || error.type == ApiExceptionType::notFound;
        failure = error.message;
    } catch (...) {
        qCWarning(lcStore).noquote() << u"매장 조회 에러: "_s + describeCurrentException();
        failure = u"매장 정보를 불러올 수 없습니다."_s;
    }
    if (!self || _generation != generation)
        co_return;

    _change([&](StoreState &next) {
        next.isLoading = false;
        if (store) {
            next.store = std::move(store);
        } else if (notFound) {
            next.store.reset();
        } else {
            next.errorMessage = failure;
        }
    });
}

QCoro::Task<> StoreNotifier::fetchPresets()
{
    // Tests only what is held, so two calls made before the first answer both ask the server.
    if (!_state.presets.isEmpty())
        co_return;
    QPointer self(this);
    const quint64 generation = _generation;
    try {
        QList<PresetResponse> presets = co_await _service.getPresets();
        // A reset during the wait drops this answer too, and a later call loads the presets again.
        if (!self || _generation != generation)
            co_return;
        _change([&](StoreState &next) {
            next.presets = std::move(presets);
        });
    } catch (const ApiException &error) {
        qCWarning(lcStore).noquote() << u"프리셋 조회 에러: "_s + error.message;
    } catch (...) {
        qCWarning(lcStore).noquote() << u"프리셋 조회 에러: "_s + describeCurrentException();
    }
}

QCoro::Task<bool> StoreNotifier::updateStore(UpdateStoreRequest request)
{
    if (!_state.store) {
        _change([&](StoreState &next) {
            next.errorMessage = u"매장 정보가 없습니다."_s;
        });
        co_return false;
    }
    QPointer self(this);
    const quint64 generation = _generation;
    // Copied before the wait, so the id does not depend on what happens to the held store
    // meanwhile.
    const QString storeId = _state.store->storeId;
    _change([&](StoreState &next) {
        next.isLoading = true;
        next.errorMessage.reset();
    });

    std::optional<StoreResponse> saved;
    QString failure;
    try {
        saved = co_await _service.updateStore(storeId, std::move(request));
    } catch (const ApiException &error) {
        failure = error.message;
    } catch (...) {
        qCWarning(lcStore).noquote() << u"매장 수정 에러: "_s + describeCurrentException();
        failure = u"매장 정보 수정에 실패했습니다."_s;
    }
    // Returns false after a reset even if the server did save the edit.
    if (!self || _generation != generation)
        co_return false;

    _change([&](StoreState &next) {
        next.isLoading = false;
        if (saved)
            next.store = std::move(saved);
        else
            next.errorMessage = failure;
    });
    // Moving from an optional leaves it engaged, so has_value() still tells whether the save
    // succeeded.
    co_return saved.has_value();
}

void StoreNotifier::clearError()
{
    if (!_state.errorMessage)
        return;
    _change([&](StoreState &next) {
        next.errorMessage.reset();
    });
}

void StoreNotifier::reset()
{
    // Raised before publishing: a request that a listener starts in answer to the cleared state
    // takes the new number, and its answer is accepted.
    ++_generation;
    _change([](StoreState &next) { next.clearAccount(); });
}

void StoreNotifier::_publish(StoreState &&state)
{
    if (state == _state)
        return;
    // The old state is kept in a local for the signal. The second argument refers to _state
    // itself, so if a directly connected listener changes the state again, listeners called after
    // it see the newer one as current.
    const StoreState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
