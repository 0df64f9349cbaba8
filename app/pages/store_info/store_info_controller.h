#pragma once

#include "models/preset_response.h"
#include "pages/app_container.h"
#include "providers/store_state.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppNotifier;
class AppRouter;
class OverlayController;
class StoreNotifier;

// One entry of the business-type field: the key that is saved and the name shown.
struct BusinessTypeItem {
    QString key;
    QString label;

    bool operator==(const BusinessTypeItem &) const = default;
};

// The store information screen's logic: the form (business type, unmanned
// flag, five texts), its one fill from the store state, and the save. The
// form is filled once per opening, from the store already held or from the
// first store a load brings; after that the store state never overwrites
// what the user typed. Errors of the store state show in a red snack bar and
// are cleared. The page owns the controller, so a save that ends after the
// screen has gone neither toasts nor navigates.
class StoreInfoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(QString businessType READ businessType WRITE setBusinessType NOTIFY businessTypeChanged)
    Q_PROPERTY(bool isUnmanned READ isUnmanned WRITE setUnmanned NOTIFY isUnmannedChanged)
    Q_PROPERTY(QString storeName READ storeName WRITE setStoreName NOTIFY storeNameChanged)
    Q_PROPERTY(QString snsUrl READ snsUrl WRITE setSnsUrl NOTIFY snsUrlChanged)
    Q_PROPERTY(QString storeAddress READ storeAddress WRITE setStoreAddress NOTIFY storeAddressChanged)
    Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)
    Q_PROPERTY(QString operatingHours READ operatingHours WRITE setOperatingHours NOTIFY operatingHoursChanged)
    Q_PROPERTY(bool formFilled READ formFilled NOTIFY formFilledChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY storeStateChanged)
    // The field's entries as {key, label} maps, and the selected one's index.
    Q_PROPERTY(QVariantList businessTypeItems READ businessTypeItemList NOTIFY businessTypeItemsChanged)
    Q_PROPERTY(int businessTypeIndex READ businessTypeIndex NOTIFY businessTypeItemsChanged)

public:
    static constexpr auto defaultBusinessType = "cafe_general";

    // For QML: the notifiers come from the container once it is set.
    explicit StoreInfoController(QObject *parent = nullptr);
    StoreInfoController(StoreNotifier &store, OverlayController &overlay, AppNotifier &toast, AppRouter *router,
                        QObject *parent = nullptr);
    ~StoreInfoController() override;

    // The presets' entries in their order. Without presets, one entry of the
    // selected key reading "로딩 중..." while they load, else what is known
    // of it. A selected key that no preset has gets an entry of its own at
    // the end, named as known. What is known of a key is storeTypeName, else
    // the onboarding's own name for it, else the key itself: never an empty
    // entry.
    static QList<BusinessTypeItem> buildBusinessTypeItems(const QList<PresetResponse> &presets,
                                                          const QString &selectedKey, const QString &storeTypeName,
                                                          bool presetsLoading = false);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    QString businessType() const { return _businessType; }
    void setBusinessType(const QString &key);
    bool isUnmanned() const { return _isUnmanned; }
    void setUnmanned(bool unmanned);
    QString storeName() const { return _storeName; }
    void setStoreName(const QString &text);
    QString snsUrl() const { return _snsUrl; }
    void setSnsUrl(const QString &text);
    QString storeAddress() const { return _storeAddress; }
    void setStoreAddress(const QString &text);
    QString phoneNumber() const { return _phoneNumber; }
    void setPhoneNumber(const QString &text);
    QString operatingHours() const { return _operatingHours; }
    void setOperatingHours(const QString &text);
    bool formFilled() const { return _formFilled; }
    bool isLoading() const;

    QList<BusinessTypeItem> businessTypeItems() const;
    QVariantList businessTypeItemList() const;
    int businessTypeIndex() const;

    // The screen is shown: loads the presets unless held, then fills the
    // form from the held store, or loads the store. Once per controller.
    Q_INVOKABLE void open();
    // The type field opens: presets that failed to load are asked again.
    Q_INVOKABLE void typeFieldOpened();
    // The save button.
    Q_INVOKABLE void save();
    // The save, awaitable: an empty name toasts and sends nothing; a saved
    // store toasts and closes the screen; a failure leaves it to the snack bar.
    QCoro::Task<> handleSave();

Q_SIGNALS:
    void attached();
    void businessTypeChanged();
    void isUnmannedChanged();
    void storeNameChanged();
    void snsUrlChanged();
    void storeAddressChanged();
    void phoneNumberChanged();
    void operatingHoursChanged();
    void formFilledChanged();
    void storeStateChanged();
    void businessTypeItemsChanged();

private:
    void _attach(StoreNotifier &store, OverlayController &overlay, AppNotifier &toast, AppRouter *router);
    void _onStoreStateChanged(const StoreState &previous, const StoreState &current);
    void _populateForm(const StoreResponse &store);
    // Unless held or under way.
    void _loadPresets();
    QCoro::Task<> _awaitPresets(QPointer<StoreNotifier> store);
    void _setText(QString &member, const QString &text, void (StoreInfoController::*changed)());

    QPointer<AppContainer> _container;
    QPointer<StoreNotifier> _store;
    QPointer<OverlayController> _overlay;
    QPointer<AppNotifier> _toast;
    QPointer<AppRouter> _router;
    QMetaObject::Connection _stateConnection;

    bool _opened = false;
    bool _presetsLoading = false;
    bool _formFilled = false;
    QString _businessType = QString::fromLatin1(defaultBusinessType);
    bool _isUnmanned = false;
    QString _storeName;
    QString _snsUrl;
    QString _storeAddress;
    QString _phoneNumber;
    QString _operatingHours;
};
