/*
 * Turns the sign-in and subscription states into what the user information screen shows, and runs
 * the account deletion. Nothing of the profile or the subscription is copied here: the getters
 * read the notifiers' current state through static mapping functions, and _attach forwards the
 * notifiers' changes as signals that make QML read again. open and refresh both start the same
 * fetch, whose result arrives through the subscription's stateChanged. Work that waits runs in
 * coroutines, which check their guarded pointers again after each await.
 */
#include "pages/user_info/user_info_controller.h"

#include "providers/auth_notifier.h"
#include "providers/playback_notifier.h"
#include "providers/subscription_notifier.h"
#include "utils/async.h"
#include "utils/display_date.h"
#include "pages/stop_playback.h"
#include "utils/log.h"
#include "widgets/icons.h"
#include "overlay/overlay_controller.h"

using namespace Qt::StringLiterals;

UserInfoController::UserInfoController(QObject *parent)
    : QObject(parent)
{
}

UserInfoController::UserInfoController(AuthNotifier &auth, SubscriptionNotifier &subscription,
                                       OverlayController &overlay, std::function<PlaybackNotifier *()> playback,
                                       QObject *parent)
    : QObject(parent)
{
    _attach(auth, subscription, overlay, std::move(playback));
}

UserInfoController::~UserInfoController() = default;

void UserInfoController::setContainer(AppContainer *container)
{
    // A null container is ignored and the first real one stays for good, so the connections made
    // below are never moved to another container.
    if (!container || _container)
        return;
    _container = container;
    // The function is kept and called later, when the container may already be gone; the guarded
    // pointer then makes it answer null instead of touching a dead object.
    QPointer<AppContainer> guarded(container);
    _attach(container->authProvider(), container->subscriptionProvider(), container->overlayProvider(),
            [guarded]() -> PlaybackNotifier * { return guarded ? &guarded->playbackProvider() : nullptr; });
}

void UserInfoController::_attach(AuthNotifier &auth, SubscriptionNotifier &subscription, OverlayController &overlay,
                                 std::function<PlaybackNotifier *()> playback)
{
    // Drops connections of an earlier attach, so that one state change is not announced twice. On
    // the first call both handles are empty and disconnecting them does nothing.
    disconnect(_authConnection);
    disconnect(_subscriptionConnection);
    _auth = &auth;
    _subscription = &subscription;
    _overlay = &overlay;
    _playback = std::move(playback);
    _authConnection = connect(&auth, &AuthNotifier::stateChanged, this,
                              [this](const AuthState &previous, const AuthState &current) {
                                  // Sign-in changes that leave the user as it was, such as a new
                                  // error message, do not make the profile bindings run again.
                                  if (previous.user != current.user)
                                      Q_EMIT profileChanged();
                              });
    _subscriptionConnection = connect(&subscription, &SubscriptionNotifier::stateChanged, this,
                                      [this](const SubscriptionState &, const SubscriptionState &) {
                                          Q_EMIT subscriptionChanged();
                                      });
    // The notifiers may have held their state long before this attach, so all three signals are
    // sent once to make the bindings read the present values.
    Q_EMIT attached();
    Q_EMIT profileChanged();
    Q_EMIT subscriptionChanged();
}

UserInfoController::Profile UserInfoController::profileFor(const std::optional<User> &user)
{
    if (!user)
        return Profile{u"사용자"_s, {}, {}, {}};
    return Profile{user->nickname, user->email, user->provider, user->profileImage.value_or(QString())};
}

// Maps a provider code to its label and badge colors. An unknown code serves as its own label:
// "naver" gives the label "naver" with a white "?" on gray, while the empty code of a missing user
// gives "-" with the same badge.
UserInfoController::ProviderBadge UserInfoController::providerBadge(const QString &code)
{
    const QColor white(Qt::white);
    if (code == u"google")
        return {u"Google"_s, u"G"_s, white, QColor(0x42, 0x85, 0xF4)};
    if (code == u"kakao")
        return {u"카카오"_s, u"K"_s, QColor(Qt::black), QColor(0xFE, 0xE5, 0x00)};
    if (code == u"apple")
        return {u"Apple"_s, u"A"_s, white, QColor(Qt::black)};
    return {code.isEmpty() ? u"-"_s : code, u"?"_s, white, QColor(Qt::gray)};
}

QString UserInfoController::planLabel(PlanType plan)
{
    switch (plan) {
    case PlanType::none:
        return u"미구독"_s;
    case PlanType::trial:
        return u"무료 체험"_s;
    case PlanType::monthly:
        return u"월간 구독"_s;
    case PlanType::yearly:
        return u"연간 구독"_s;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new plan is added without a label.
    return {};
}

QString UserInfoController::statusLabel(SubscriptionStatus status)
{
    switch (status) {
    case SubscriptionStatus::active:
        return u"이용중"_s;
    case SubscriptionStatus::canceled:
        return u"해지됨"_s;
    case SubscriptionStatus::expired:
        return u"만료됨"_s;
    case SubscriptionStatus::trial:
        return u"체험중"_s;
    }
    return {};
}

// The rows are built in the order the card shows them. A canceled monthly plan with an expiry date
// gives three: "월간 구독", "해지됨" and the date under "이용 가능일"; without the date only the first two
// remain.
QList<UserInfoController::InfoRow> UserInfoController::subscriptionRows(const Subscription &subscription)
{
    QList<InfoRow> rows{
        {Icons::crownCode, u"이용중인 플랜"_s, planLabel(subscription.planType)},
        {Icons::activityCode, u"상태"_s, statusLabel(subscription.status)},
    };
    if (subscription.expiresAt) {
        // What is left of a canceled plan can still be used until then.
        const QString label = subscription.status == SubscriptionStatus::canceled ? u"이용 가능일"_s : u"만료일"_s;
        rows.append({Icons::calendarCode, label, displayDate(*subscription.expiresAt)});
    }
    return rows;
}

UserInfoController::Profile UserInfoController::profile() const
{
    return profileFor(_auth ? _auth->state().user : std::nullopt);
}

QList<UserInfoController::InfoRow> UserInfoController::currentSubscriptionRows() const
{
    // The empty subscription would read as a lapsed one.
    if (!_subscription || !_subscription->state().loaded)
        return {};
    return subscriptionRows(_subscription->state().subscription);
}

QString UserInfoController::subscriptionNote() const
{
    if (!_subscription)
        return {};
    const SubscriptionState &state = _subscription->state();
    // Loaded is tested before loading, so a fetch that runs while a subscription is already known
    // keeps the rows and shows no note over them.
    if (state.loaded)
        return {};
    if (state.isLoading)
        return u"구독 정보를 불러오는 중..."_s;
    return state.errorMessage.value_or(QString());
}


void UserInfoController::open()
{
    if (_subscription)
        fireAndLog(lcAuth, _subscription->fetchCurrentSubscription(), u"구독 정보 조회 실패 (무시): "_s);
}

void UserInfoController::refresh()
{
    fireAndLog(lcAuth, _refresh(), u"구독 정보 조회 실패 (무시): "_s);
}

QCoro::Task<> UserInfoController::_refresh()
{
    const QPointer<SubscriptionNotifier> subscription = _subscription;
    // One pull at a time: a second one during a running fetch returns here, before it can touch
    // the flag or start another request.
    if (!subscription || _refreshing)
        co_return;
    QPointer<UserInfoController> self(this);
    _refreshing = true;
    Q_EMIT refreshingChanged();
    co_await subscription->fetchCurrentSubscription();
    // The page may have closed during the fetch, and its controller with it; the flag and the
    // signal below belong to that object.
    if (!self)
        co_return;
    _refreshing = false;
    Q_EMIT refreshingChanged();
}

void UserInfoController::deleteAccount()
{
    fireAndLog(lcAuth, handleDeleteAccount(), u"회원 탈퇴 처리 실패 (무시): "_s);
}

QCoro::Task<> UserInfoController::handleDeleteAccount()
{
    QPointer<UserInfoController> self(this);
    const QPointer<AuthNotifier> auth = _auth;
    if (!_overlay || !auth)
        co_return;
    const bool leaving = co_await confirmThenStopPlayback(
        _overlay, _dialogs,
        {.title = u"회원 탈퇴"_s,
         .message = u"탈퇴 시 모든 데이터가 삭제되며 복구할 수 없습니다.\n정말 탈퇴하시겠습니까?"_s,
         .confirmLabel = u"탈퇴"_s,
         .stopFailureLog = u"[Playback] 탈퇴 전 재생 정지 실패 (무시): "_s},
        _playback);
    // Both the controller and the notifier can vanish while the question is open, so they are
    // checked again together with the answer. A no ends here, before anything is deleted.
    if (!self || !leaving || !auth)
        co_return;
    co_await auth->deleteAccount();
    // Deleted: the redirect leaves for the login screen. Failed: the message
    // shows while this screen does.
    if (!self || !auth || !_overlay)
        co_return;
    // The message is copied out of the state, so it does not depend on the state that clearError
    // changes. Clearing comes after the snack bar has been given its text.
    if (const std::optional<QString> error = auth->state().errorMessage) {
        _overlay->showSnackBar({.text = *error, .isError = true, .color = QColor(0xE5, 0x39, 0x35)});
        auth->clearError();
    }
}

