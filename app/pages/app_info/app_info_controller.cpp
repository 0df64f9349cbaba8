/*
 * Supplies the version screen with facts fixed in the build and runs its update check. The static
 * functions build their lists and texts afresh on each call and touch no object state. The check
 * is a coroutine: it raises the checking flag, awaits the updater, turns the answer or the failure
 * into one message, lowers the flag and shows the message as a toast. The toast and the updater
 * come from the second constructor or from the container, and without an updater the check still
 * ends in a toast.
 */
#include "pages/app_info/app_info_controller.h"

#include "config/app_config.h"
#include "platform/platform_registry.h"
#include "platform/updater.h"
#include "providers/app_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QVersionNumber>

#include <algorithm>

using namespace Qt::StringLiterals;

AppInfoController::AppInfoController(QObject *parent)
    : QObject(parent)
{
}

AppInfoController::AppInfoController(AppNotifier &toast, Updater *updater, QObject *parent)
    : QObject(parent)
    , _toast(&toast)
    , _updater(updater)
{
}

AppInfoController::~AppInfoController() = default;

void AppInfoController::setContainer(AppContainer *container)
{
    // Only the first non-null container is taken, so the toast and updater read from it are not
    // swapped later by QML.
    if (!container || _container)
        return;
    _container = container;
    _toast = &container->appProvider();
    // The platform's plug-ins live as long as the application.
    _updater = container->platform().updater();
    Q_EMIT attached();
}

QList<AppUpdateHistory> AppInfoController::releaseHistory()
{
    return newestFirst({
        {u"1.0.0"_s, u"2026.03.01"_s,
         {u"루모뮤직 서비스 정식 출시"_s, u"AI 음원 스트리밍 기능"_s, u"업종별 프리셋 추천"_s,
          u"다크/라이트 모드 지원"_s}},
        {u"0.9.0"_s, u"2026.02.15"_s, {u"베타 서비스 시작"_s, u"기본 재생 기능"_s, u"매장 프로필 설정"_s}},
        {u"0.8.0"_s, u"2026.02.01"_s, {u"알파 테스트 시작"_s, u"UI/UX 프로토타입"_s}},
    });
}

QList<AppUpdateHistory> AppInfoController::newestFirst(QList<AppUpdateHistory> releases)
{
    // The comparison is strict, so equal versions count as neither before nor after each other,
    // which std::stable_sort needs to leave them in their given order. Versions compare number by
    // number: 10 beats 9 in the second place, where plain text would put "0.9.0" above "0.10.0".
    std::stable_sort(releases.begin(), releases.end(), [](const AppUpdateHistory &a, const AppUpdateHistory &b) {
        return QVersionNumber::fromString(a.version) > QVersionNumber::fromString(b.version);
    });
    return releases;
}

QList<OpenSourceLicense> AppInfoController::openSourceLicenses()
{
    // What this build links and ships, with the licences that Debian's
    // copyright files give for the packages it is built from: Qt under the
    // LGPL 3 (its GPL alternative is not the one used), QtKeychain's own
    // sources under the two-clause BSD licence, GStreamer's files under
    // LGPL 2 or 2.1 "or later" (together 2.1 or later).
    return {
        {u"Qt 6"_s, u"LGPL-3.0-only"_s, u"https://www.qt.io"_s},
        {u"QCoro"_s, u"MIT"_s, u"https://qcoro.github.io"_s},
        {u"GStreamer"_s, u"LGPL-2.1-or-later"_s, u"https://gstreamer.freedesktop.org"_s},
        {u"QtKeychain"_s, u"BSD-2-Clause"_s, u"https://github.com/frankosterfeld/qtkeychain"_s},
        {u"Lucide"_s, u"ISC"_s, u"https://lucide.dev"_s},
        {u"Noto Sans CJK"_s, u"OFL-1.1"_s, u"https://github.com/googlefonts/noto-cjk"_s},
    };
}

QString AppInfoController::version()
{
    return BuildInfo::version();
}

QString AppInfoController::buildNumber()
{
    return BuildInfo::buildNumber();
}

QString AppInfoController::companyName()
{
    return BuildInfo::companyName();
}

QString AppInfoController::supportEmail()
{
    return BuildInfo::supportEmail();
}

QString AppInfoController::licenseCountText()
{
    return u"%1개의 라이브러리 사용"_s.arg(openSourceLicenses().size());
}

QString AppInfoController::copyrightLine()
{
    return u"© 2026 %1. All rights reserved."_s.arg(companyName());
}

QString AppInfoController::updateMessage(const std::optional<QString> &newerVersion)
{
    // Tests whether the optional holds a value, not what the text says: no value means the feed
    // offered nothing newer.
    if (!newerVersion)
        return u"최신 버전을 사용 중입니다"_s;
    return u"새 버전 %1이(가) 있습니다"_s.arg(*newerVersion);
}

void AppInfoController::checkForUpdate()
{
    // A QCoro task runs at once up to its first suspension, so with an updater _checking is
    // already true while the feed is awaited, and a second press stops here. The coroutine has no
    // such guard of its own.
    if (_checking)
        return;
    fireAndLog(lcUi, handleCheckForUpdate(), u"[Update] 업데이트 확인 실패 (무시): "_s);
}

QCoro::Task<> AppInfoController::handleCheckForUpdate()
{
    // The screen can be destroyed while the feed is awaited. This local pointer lives in the
    // coroutine's frame, so it can still be tested afterwards, when reading a member would not be
    // valid.
    QPointer<AppInfoController> self(this);
    QString message;
    if (!_updater) {
        message = u"업데이트를 확인할 수 없습니다"_s;
    } else {
        _setChecking(true);
        try {
            const std::optional<QString> newer = co_await _updater->newerVersion();
            if (!self)
                co_return;
            message = updateMessage(newer);
        } catch (...) {
            // A failure can also arrive after the object is gone, so the same test comes before
            // any member is used.
            if (!self)
                co_return;
            qCWarning(lcUi).noquote() << u"[Update] 업데이트 확인 실패: "_s + describeCurrentException();
            message = u"업데이트를 확인하지 못했습니다. 잠시 후 다시 시도해주세요."_s;
        }
        // Reached after an answer and after a failure alike, so the button does not stay in its
        // waiting state.
        _setChecking(false);
    }
    if (_toast)
        _toast->showToast(message);
}

void AppInfoController::showToast(const QString &message)
{
    if (_toast)
        _toast->showToast(message);
}

void AppInfoController::_setChecking(bool checking)
{
    // The signal goes out only on a real change, as its bindings expect.
    if (_checking == checking)
        return;
    _checking = checking;
    Q_EMIT checkingChanged();
}
