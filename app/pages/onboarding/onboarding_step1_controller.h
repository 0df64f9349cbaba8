#pragma once

#include "config/app_router.h"
#include "pages/app_container.h"
#include "providers/onboarding_notifier.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The business-type step: the presets are loaded once per screen (the
// notifier keeps them, so a return from step 2 sends nothing), a card tap
// chooses the type, and "다음" puts step 2 on top. The back arrow shows only
// when there is a screen beneath to return to: a user sent here by the
// redirect has none.
class OnboardingStep1Controller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(OnboardingNotifier *onboarding READ onboarding NOTIFY attached)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY canGoNextChanged)

public:
    explicit OnboardingStep1Controller(QObject *parent = nullptr);
    OnboardingStep1Controller(OnboardingNotifier &onboarding, AppRouter &router, QObject *parent = nullptr);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    OnboardingNotifier *onboarding() const { return _onboarding; }

    bool canGoBack() const { return _router && _router->canPop(); }
    bool canGoNext() const { return _onboarding && _onboarding->state().businessType.has_value(); }

    // The screen's first frame is up: loads the presets, once per screen.
    Q_INVOKABLE void start();
    Q_INVOKABLE void select(const QString &businessType, const QString &presetName);
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();

Q_SIGNALS:
    void attached();
    void canGoBackChanged();
    void canGoNextChanged();

private:
    void _attach(OnboardingNotifier &onboarding, AppRouter &router);

    QPointer<AppContainer> _container;
    QPointer<OnboardingNotifier> _onboarding;
    QPointer<AppRouter> _router;
    QMetaObject::Connection _stateConnection;
    QMetaObject::Connection _routerConnection;
    bool _started = false;
};
