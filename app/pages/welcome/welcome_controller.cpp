/*
 * Steps through the welcome slides and leaves for the login screen. slideData fixes the number of
 * slides, which bounds the index and decides what counts as the last one; the button's text and
 * action both follow from that. Leaving goes through goToLogin, which lets one call pass and
 * starts _leave to store the flag and then navigate.
 */
#include "pages/welcome/welcome_controller.h"

#include "config/app_router.h"
#include "providers/onboarding_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

WelcomeController::WelcomeController(QObject *parent)
    : QObject(parent)
{
}

WelcomeController::WelcomeController(OnboardingNotifier &onboarding, AppRouter &router, QObject *parent)
    : QObject(parent)
    , _onboarding(&onboarding)
    , _router(&router)
{
}

WelcomeController::~WelcomeController() = default;

const QList<WelcomeController::Slide> &WelcomeController::slideData()
{
    static const QList<Slide> slides{
        {u"qrc:/assets/lottie/music_notes.json"_s, true, u"당신의 매장을 위한\n음악이 여기 있어요"_s,
         u"다양한 장르, 다양한 분위기.\n당신의 공간에 어울리는 곡을 만나보세요."_s},
        {u"qrc:/assets/lottie/music_box.json"_s, false, u"틀어놓기만 하세요.\n나머지는 저희가 할게요."_s,
         u"매장 분위기에 맞는 음악이 자동으로\n이어지니 신경 쓸 필요가 없어요."_s},
        {u"qrc:/assets/lottie/equalizer.json"_s, false, u"30초면 시작할 수 있어요"_s,
         u"업종 선택하고 매장 이름만 입력하면\n바로 음악이 시작됩니다."_s},
    };
    return slides;
}

void WelcomeController::setContainer(AppContainer *container)
{
    // Unlike a first-one-wins setter, this takes a replacement or null; null also clears both
    // pointers, so no later call reaches the old container's objects.
    if (_container == container)
        return;
    _container = container;
    _onboarding = container ? &container->onboardingProvider() : nullptr;
    _router = container ? &container->routerProvider() : nullptr;
    Q_EMIT containerChanged();
}

void WelcomeController::setCurrentIndex(int index)
{
    // Clamped before the comparison, so an index that changes nothing stays silent: with three
    // slides 5 becomes 2, and on slide 2 no signal is sent.
    index = std::clamp(index, 0, int(slideData().size()) - 1);
    if (_currentIndex == index)
        return;
    _currentIndex = index;
    Q_EMIT currentIndexChanged();
}

QString WelcomeController::buttonText() const
{
    return lastSlide() ? u"시작하기"_s : u"다음"_s;
}

void WelcomeController::next()
{
    if (lastSlide())
        goToLogin();
    else
        setCurrentIndex(_currentIndex + 1);
}

void WelcomeController::goToLogin()
{
    // Both buttons can be clicked twice before the screen goes: one write
    // and one navigation.
    if (_leaving)
        return;
    // Set before the signal and the coroutine, so a call made from either finds it set. It is
    // never reset.
    _leaving = true;
    Q_EMIT leavingChanged();
    fireAndLog(lcStore, _leave(), u"Welcome 화면 종료 실패 (무시): "_s);
}

QCoro::Task<> WelcomeController::_leave()
{
    QPointer<WelcomeController> self(this);
    QPointer<OnboardingNotifier> onboarding = _onboarding;
    if (onboarding) {
        try {
            co_await onboarding->markWelcomeSeen();
        } catch (...) {
            // Not storing the flag only brings the slides back at the next
            // start; it never keeps the user here.
            qCWarning(lcStore).noquote() << u"Welcome 플래그 저장 실패 (무시): "_s + describeCurrentException();
        }
    }
    // Reached after a stored and a failed write alike; only a destroyed controller or a missing
    // router stops the navigation.
    if (!self || !_router)
        co_return;
    _router->go(u"/login"_s);
}
