#pragma once

#include "config/app_router.h"
#include "pages/app_container.h"
#include "providers/onboarding_notifier.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The store-details step. The four texts and the unmanned flag are the
// screen's own, filled once from the onboarding state when the screen is
// built (a return from step 3 keeps what was typed); "다음" saves them,
// trimmed, into the state and puts step 3 on top.
class OnboardingStep2Controller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(QString storeName READ storeName WRITE setStoreName NOTIFY storeNameChanged)
    Q_PROPERTY(QString storeAddress READ storeAddress WRITE setStoreAddress NOTIFY storeAddressChanged)
    Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)
    Q_PROPERTY(QString operatingHours READ operatingHours WRITE setOperatingHours NOTIFY operatingHoursChanged)
    Q_PROPERTY(bool isUnmanned READ isUnmanned WRITE setIsUnmanned NOTIFY isUnmannedChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY storeNameChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)

public:
    static constexpr int nameLimit = 200;

    explicit OnboardingStep2Controller(QObject *parent = nullptr);
    OnboardingStep2Controller(OnboardingNotifier &onboarding, AppRouter &router, QObject *parent = nullptr);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    QString storeName() const { return _storeName; }
    // Keeps at most the first nameLimit characters, as the field does.
    void setStoreName(const QString &name);
    QString storeAddress() const { return _storeAddress; }
    void setStoreAddress(const QString &address);
    QString phoneNumber() const { return _phoneNumber; }
    void setPhoneNumber(const QString &phoneNumber);
    QString operatingHours() const { return _operatingHours; }
    void setOperatingHours(const QString &operatingHours);
    bool isUnmanned() const { return _isUnmanned; }
    void setIsUnmanned(bool unmanned);
    int maxNameLength() const { return nameLimit; }

    // A name with something besides white space.
    bool canGoNext() const { return !_storeName.trimmed().isEmpty(); }

    // A tap on the unmanned row, outside its box.
    Q_INVOKABLE void toggleUnmanned() { setIsUnmanned(!_isUnmanned); }
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();

Q_SIGNALS:
    void attached();
    void storeNameChanged();
    void storeAddressChanged();
    void phoneNumberChanged();
    void operatingHoursChanged();
    void isUnmannedChanged();

private:
    void _attach(OnboardingNotifier &onboarding, AppRouter &router);

    QPointer<AppContainer> _container;
    QPointer<OnboardingNotifier> _onboarding;
    QPointer<AppRouter> _router;
    QString _storeName;
    QString _storeAddress;
    QString _phoneNumber;
    QString _operatingHours;
    bool _isUnmanned = false;
};
