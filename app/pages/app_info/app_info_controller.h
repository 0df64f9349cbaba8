#pragma once

#include "pages/app_container.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppNotifier;
class Updater;

// One released version of the application.
struct AppUpdateHistory {
    Q_GADGET
    QML_VALUE_TYPE(appUpdateHistory)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QStringList changes MEMBER changes CONSTANT)

public:
    QString version;
    QString date; // already in the display form
    QStringList changes;

    bool operator==(const AppUpdateHistory &) const = default;
};

// One library the application is built on, with its licence in SPDX form.
struct OpenSourceLicense {
    Q_GADGET
    QML_VALUE_TYPE(openSourceLicense)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString license MEMBER license CONSTANT)

public:
    QString name;
    QString license;
    QString url; // held, not shown

    bool operator==(const OpenSourceLicense &) const = default;
};

// The version information screen's logic: the build's facts, the release
// history and the libraries in use, all fixed in the build, and the update
// button, which asks the update feed checker that already runs and says
// "up to date" only when the feed has nothing newer.
class AppInfoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QString companyName READ companyName CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    // Newest first.
    Q_PROPERTY(QList<AppUpdateHistory> releases READ releases CONSTANT)
    Q_PROPERTY(QList<OpenSourceLicense> licenses READ licenses CONSTANT)
    // "6개의 라이브러리 사용", counted from the list.
    Q_PROPERTY(QString licenseCountText READ licenseCountText CONSTANT)
    Q_PROPERTY(QString copyrightLine READ copyrightLine CONSTANT)
    // While the update button waits for the feed.
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    // For QML: the toast and the updater come from the container once set.
    explicit AppInfoController(QObject *parent = nullptr);
    // updater may be null: a build without one cannot tell.
    AppInfoController(AppNotifier &toast, Updater *updater, QObject *parent = nullptr);
    ~AppInfoController() override;

    // The releases of this build, newest first.
    static QList<AppUpdateHistory> releaseHistory();
    // The releases ordered by version number, highest first (0.10.0 before
    // 0.9.0), whatever order they are written in; equal versions keep theirs.
    static QList<AppUpdateHistory> newestFirst(QList<AppUpdateHistory> releases);
    static QList<OpenSourceLicense> openSourceLicenses();
    static QString version();
    static QString buildNumber();
    static QString companyName();
    static QString supportEmail();
    static QString licenseCountText();
    static QString copyrightLine();
    // What the update button's toast says for the feed's answer.
    static QString updateMessage(const std::optional<QString> &newerVersion);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    QList<AppUpdateHistory> releases() const { return releaseHistory(); }
    QList<OpenSourceLicense> licenses() const { return openSourceLicenses(); }
    bool checking() const { return _checking; }

    // "업데이트 확인"; a press while a check runs adds nothing.
    Q_INVOKABLE void checkForUpdate();
    // The same, awaitable: completes once the toast is shown.
    QCoro::Task<> handleCheckForUpdate();
    // A legal row: its toast; it opens nothing.
    Q_INVOKABLE void showToast(const QString &message);

Q_SIGNALS:
    void attached();
    void checkingChanged();

private:
    void _setChecking(bool checking);

    QPointer<AppContainer> _container;
    QPointer<AppNotifier> _toast;
    Updater *_updater = nullptr;
    bool _checking = false;
};
