/*
 * Fetches the account's subscription through the service and publishes the outcome as one state. A
 * fetch publishes twice: first with loading raised and the error cleared, then with the answer or
 * the failure text. Both go through _publish, which swaps the state and signals the change.
 */
#include "providers/subscription_notifier.h"

#include "services/api/api_exception.h"
#include "services/subscription/subscription_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

SubscriptionNotifier::SubscriptionNotifier(SubscriptionService &service, QObject *parent)
    : QObject(parent)
    , _service(service)
{
}

QCoro::Task<> SubscriptionNotifier::fetchCurrentSubscription()
{
    // Taken before the await, since the notifier may be destroyed while the call is under way.
    QPointer self(this);
    const quint64 generation = _generation;
    _change([](SubscriptionState &next) {
        next.isLoading = true;
        next.errorMessage.reset();
    });

    std::optional<Subscription> subscription;
    QString failure;
    try {
        const CurrentSubscriptionResponse response = co_await _service.getCurrentSubscription();
        subscription = Subscription::fromJson(response.toJson());
    } catch (const ApiException &error) {
        qCWarning(lcStore).noquote() << u"구독 상태 조회 에러: "_s + error.message;
        failure = error.message;
    } catch (...) {
        qCWarning(lcStore).noquote() << u"구독 상태 조회 에러: "_s + describeCurrentException();
        failure = u"구독 정보를 불러올 수 없습니다."_s;
    }
    // The pointer is tested first, because _generation can only be read while the notifier exists.
    // After a reset the initial state has already lowered isLoading, so there is nothing to undo.
    if (!self || _generation != generation)
        co_return;

    _change([&](SubscriptionState &next) {
        next.isLoading = false;
        if (subscription) {
            next.subscription = std::move(*subscription);
            next.loaded = true;
        } else {
            next.errorMessage = failure;
        }
    });
}

void SubscriptionNotifier::reset()
{
    ++_generation;
    _publish(SubscriptionState{});
}

void SubscriptionNotifier::_publish(SubscriptionState &&state)
{
    // An equal state sends no signal, for example a reset() when the state is already the initial
    // one.
    if (state == _state)
        return;
    const SubscriptionState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
