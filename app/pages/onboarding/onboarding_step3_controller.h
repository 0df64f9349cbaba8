#pragma once

#include "config/app_router.h"
#include "pages/onboarding/choice_option.h"
#include "pages/app_container.h"
#include "providers/onboarding_notifier.h"
#include "overlay/overlay_controller.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The music-preferences step and the submission. The moods are pre-selected
// from the business type once per screen; while a submission runs every
// control is disabled; each new error message of the state is shown once in a
// red snack bar and then cleared from the state, so that the same message of
// a later failure shows again. A successful submission replaces the whole
// stack with the completion screen, unless the screen has gone meanwhile.
class OnboardingStep3Controller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(OnboardingNotifier *onboarding READ onboarding NOTIFY attached)
    Q_PROPERTY(QStringList moods READ moods CONSTANT)
    // The lyrics, language and vocal choices, in display order.
    Q_PROPERTY(QList<ChoiceOption> lyricsOptions READ lyricsOptions CONSTANT)
    Q_PROPERTY(QList<ChoiceOption> languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QList<ChoiceOption> vocalTypeOptions READ vocalTypeOptions CONSTANT)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY stateChanged)
    // The vocal section is hidden for instrumental music; its choice stays.
    Q_PROPERTY(bool vocalTypeShown READ vocalTypeShown NOTIFY stateChanged)

public:
    explicit OnboardingStep3Controller(QObject *parent = nullptr);
    OnboardingStep3Controller(OnboardingNotifier &onboarding, AppRouter &router, OverlayController &overlay,
                              QObject *parent = nullptr);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    OnboardingNotifier *onboarding() const { return _onboarding; }

    QStringList moods() const { return Onboarding::moods(); }
    QList<ChoiceOption> lyricsOptions() const;
    QList<ChoiceOption> languageOptions() const;
    QList<ChoiceOption> vocalTypeOptions() const;
    bool isSubmitting() const { return _onboarding && _onboarding->isSubmitting(); }
    bool vocalTypeShown() const { return !_onboarding || _onboarding->lyricsPref() != u"instrumental"; }

    // The screen's first frame is up: pre-selects the moods, once per screen.
    Q_INVOKABLE void start();
    // "완료" (false) or "건너뛰기" (true); nothing while one runs.
    Q_INVOKABLE void submit(bool skip);
    Q_INVOKABLE void back();

Q_SIGNALS:
    void attached();
    void stateChanged();

private:
    void _attach(OnboardingNotifier &onboarding, AppRouter &router, OverlayController &overlay);
    void _onStateChanged(const OnboardingState &previous, const OnboardingState &current);
    QCoro::Task<> _submit(bool skip);

    QPointer<AppContainer> _container;
    QPointer<OnboardingNotifier> _onboarding;
    QPointer<AppRouter> _router;
    QPointer<OverlayController> _overlay;
    QMetaObject::Connection _stateConnection;
    bool _started = false;
};
