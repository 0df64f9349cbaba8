#pragma once

#include "models/subscription.h"
#include "models/user.h"
#include "pages/app_container.h"
#include "overlay/screen_dialogs.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthNotifier;
class OverlayController;
class PlaybackNotifier;
class SubscriptionNotifier;

// One row of the subscription card: its icon's code, its label and value.
struct SubscriptionInfoRow {
    Q_GADGET
    QML_VALUE_TYPE(subscriptionInfoRow)
    Q_PROPERTY(int icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)

public:
    int icon = 0;
    QString label;
    QString value;

    bool operator==(const SubscriptionInfoRow &) const = default;
};

// The user information screen's logic: the signed-in account's profile, how
// it signs in and its subscription, as the sign-in and subscription states
// hold them, and the account deletion. Opening the screen, and a pull,
// fetch the subscription again; the rows follow the last subscription the
// server gave. Before one came there are no rows but a note: loading, or
// the failure. The page owns the controller, so a deletion that ends after
// the screen has gone shows nothing, and the question closes with the
// screen.
class UserInfoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(QString name READ name NOTIFY profileChanged)
    Q_PROPERTY(QString email READ email NOTIFY profileChanged)
    // Empty without a picture: the page shows the fallback.
    Q_PROPERTY(QUrl profileImageUrl READ profileImageUrl NOTIFY profileChanged)
    Q_PROPERTY(QString providerLabel READ providerLabel NOTIFY profileChanged)
    Q_PROPERTY(QString badgeLetter READ badgeLetter NOTIFY profileChanged)
    Q_PROPERTY(QColor badgeLetterColor READ badgeLetterColor NOTIFY profileChanged)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY profileChanged)
    // The subscription card's rows in order.
    Q_PROPERTY(QList<SubscriptionInfoRow> subscriptionRows READ currentSubscriptionRows NOTIFY subscriptionChanged)
    // In place of the rows while no subscription is known: "구독 정보를
    // 불러오는 중..." or the failure's message; empty once one is.
    Q_PROPERTY(QString subscriptionNote READ subscriptionNote NOTIFY subscriptionChanged)
    // While a pull's fetch runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    // What the profile part shows of the sign-in state's user.
    struct Profile {
        QString name;          // the nickname; "사용자" without a user
        QString email;         // "" without a user
        QString providerCode;  // "" without a user
        QString profileImage;  // "" without a picture

        bool operator==(const Profile &) const = default;
    };

    // The sign-in provider as a label and a round badge with one letter.
    struct ProviderBadge {
        QString label;
        QString letter;
        QColor letterColor;
        QColor circleColor;

        bool operator==(const ProviderBadge &) const = default;
    };

    using InfoRow = SubscriptionInfoRow;

    // For QML: everything comes from the container once it is set.
    explicit UserInfoController(QObject *parent = nullptr);
    // playback may answer null: an engine that cannot be reached is not stopped.
    UserInfoController(AuthNotifier &auth, SubscriptionNotifier &subscription, OverlayController &overlay,
                       std::function<PlaybackNotifier *()> playback, QObject *parent = nullptr);
    ~UserInfoController() override;

    static Profile profileFor(const std::optional<User> &user);
    // Codes compare exactly: "Google" is a code of its own.
    static ProviderBadge providerBadge(const QString &code);
    static QString planLabel(PlanType plan);
    static QString statusLabel(SubscriptionStatus status);
    // Plan and status always; the expiry row only with an expiry date,
    // named after the status.
    static QList<InfoRow> subscriptionRows(const Subscription &subscription);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    Profile profile() const;
    QString name() const { return profile().name; }
    QString email() const { return profile().email; }
    QUrl profileImageUrl() const { return QUrl(profile().profileImage); }
    QString providerLabel() const { return providerBadge(profile().providerCode).label; }
    QString badgeLetter() const { return providerBadge(profile().providerCode).letter; }
    QColor badgeLetterColor() const { return providerBadge(profile().providerCode).letterColor; }
    QColor badgeColor() const { return providerBadge(profile().providerCode).circleColor; }
    // None while no subscription is known.
    QList<InfoRow> currentSubscriptionRows() const;
    QString subscriptionNote() const;
    bool refreshing() const { return _refreshing; }

    // The screen is shown: fetches the subscription without waiting.
    Q_INVOKABLE void open();
    // The pull: the same, with the spinner up until the answer.
    Q_INVOKABLE void refresh();
    // "회원 탈퇴".
    Q_INVOKABLE void deleteAccount();
    // The same, awaitable: asks first; on a yes starts the player's stop
    // without waiting, waits for the deletion, and shows a failure's message
    // in a red snack bar, then clears it.
    QCoro::Task<> handleDeleteAccount();

Q_SIGNALS:
    void attached();
    void profileChanged();
    void subscriptionChanged();
    void refreshingChanged();

private:
    void _attach(AuthNotifier &auth, SubscriptionNotifier &subscription, OverlayController &overlay,
                 std::function<PlaybackNotifier *()> playback);
    QCoro::Task<> _refresh();

    QPointer<AppContainer> _container;
    QPointer<AuthNotifier> _auth;
    QPointer<SubscriptionNotifier> _subscription;
    QPointer<OverlayController> _overlay;
    std::function<PlaybackNotifier *()> _playback;
    QMetaObject::Connection _authConnection;
    QMetaObject::Connection _subscriptionConnection;
    bool _refreshing = false;
    ScreenDialogs _dialogs;
};
