#pragma once

#include "config/app_router.h"
#include "config/timings.h"
#include "pages/app_container.h"
#include "providers/auth_notifier.h"
#include "providers/onboarding_notifier.h"
#include "utils/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The onboarding's completion screen: a summary of what was chosen, read from
// the onboarding state, and the way home, by the button or by itself after
// Timings::onboardingCompleteAutoHome. Going home ends the new-user phase,
// which makes the router's redirect leave this screen at once and may
// destroy this controller inside that call: everything it needs afterwards
// is taken before, and the router ignores the second go to /home.
class OnboardingCompleteController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(QString storeName READ storeName NOTIFY summaryChanged)
    Q_PROPERTY(QString businessTypeName READ businessTypeName NOTIFY summaryChanged)
    // The summary's rows: every selected mood; the lyrics choice unless it is
    // "mixed" (else empty); the languages by name.
    Q_PROPERTY(QStringList moods READ moods NOTIFY summaryChanged)
    Q_PROPERTY(QString lyricsLabel READ lyricsLabel NOTIFY summaryChanged)
    Q_PROPERTY(QStringList languageNames READ languageNames NOTIFY summaryChanged)

public:
    explicit OnboardingCompleteController(QObject *parent = nullptr);
    OnboardingCompleteController(AuthNotifier &auth, AppRouter &router, OnboardingNotifier &onboarding, Clock &clock,
                                 const Timings &timings, QObject *parent = nullptr);
    ~OnboardingCompleteController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    QString storeName() const;
    QString businessTypeName() const;
    QStringList moods() const;
    QString lyricsLabel() const;
    QStringList languageNames() const;
    // "ko" 한국어, "en" 영어, "jp" 일본어; any other code as it is.
    static QString languageName(const QString &code);

    // "음악 시작하기", or the timer: ends the new-user phase and opens /home.
    Q_INVOKABLE void goHome();

Q_SIGNALS:
    void attached();
    void summaryChanged();

private:
    void _attach(AuthNotifier &auth, AppRouter &router, OnboardingNotifier &onboarding, Clock &clock,
                 const Timings &timings);

    QPointer<AppContainer> _container;
    QPointer<AuthNotifier> _auth;
    QPointer<AppRouter> _router;
    QPointer<OnboardingNotifier> _onboarding;
    QMetaObject::Connection _stateConnection;
    std::unique_ptr<Timer> _autoHome;
    bool _leaving = false;
};
