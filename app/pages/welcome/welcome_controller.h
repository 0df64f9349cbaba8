#pragma once

#include "pages/app_container.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppRouter;
class OnboardingNotifier;

// One slide: its animation (a resource URL), whether the animation fills the
// whole slide, and its texts ("\n" breaks a line).
struct WelcomeSlide {
    Q_GADGET
    QML_VALUE_TYPE(welcomeSlide)
    Q_PROPERTY(QString animation MEMBER animation CONSTANT)
    Q_PROPERTY(bool fullScreen MEMBER fullScreen CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)

public:
    QString animation;
    bool fullScreen = false;
    QString title;
    QString subtitle;
};

// The welcome slides' logic: the slides, the shown one (the pager writes
// every change, by a swipe or by the button), the bottom button's text and
// the way out to the login screen. The page owns it, so its life is the
// screen's: a flag write that ends after the page has gone navigates no more.
class WelcomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY containerChanged)
    Q_PROPERTY(QList<WelcomeSlide> slides READ slides CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool lastSlide READ lastSlide NOTIFY currentIndexChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY currentIndexChanged)
    Q_PROPERTY(bool leaving READ leaving NOTIFY leavingChanged)

public:
    using Slide = WelcomeSlide;

    // For QML: the notifiers come from the container once it is set.
    explicit WelcomeController(QObject *parent = nullptr);
    WelcomeController(OnboardingNotifier &onboarding, AppRouter &router, QObject *parent = nullptr);
    ~WelcomeController() override;

    static const QList<Slide> &slideData();

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    QList<WelcomeSlide> slides() const { return slideData(); }
    int currentIndex() const { return _currentIndex; }
    // Out-of-range indexes are clamped to the slides.
    void setCurrentIndex(int index);
    bool lastSlide() const { return _currentIndex == slideData().size() - 1; }
    QString buttonText() const;
    bool leaving() const { return _leaving; }

    // The bottom button: the next slide, or on the last one the way out.
    Q_INVOKABLE void next();
    // "건너뛰기" and "시작하기": stores the welcome flag, then opens the
    // login screen, also when the flag could not be stored. Only the first
    // call of a screen does anything.
    Q_INVOKABLE void goToLogin();

Q_SIGNALS:
    void containerChanged();
    void currentIndexChanged();
    void leavingChanged();

private:
    QCoro::Task<> _leave();

    QPointer<AppContainer> _container;
    QPointer<OnboardingNotifier> _onboarding;
    QPointer<AppRouter> _router;
    int _currentIndex = 0;
    bool _leaving = false;
};
