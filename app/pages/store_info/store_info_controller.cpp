/*
 * Binds an editable form to the shared store state. User edits go into members through setters
 * that signal only real changes, and the save copies them into one update request. _attach
 * supplies the notifiers, and open() has no effect until it has run. What comes back from the
 * store arrives through stateChanged, which drives the first fill, the type entries and the error
 * snack bar. Coroutines that touch the controller after a wait first check a QPointer to it,
 * because the screen may have closed meanwhile.
 */
#include "pages/store_info/store_info_controller.h"

#include "config/app_router.h"
#include "models/store_requests.h"
#include "providers/app_notifier.h"
#include "providers/onboarding_state.h"
#include "providers/store_notifier.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

using namespace Qt::StringLiterals;

StoreInfoController::StoreInfoController(QObject *parent)
    : QObject(parent)
{
}

StoreInfoController::StoreInfoController(StoreNotifier &store, OverlayController &overlay, AppNotifier &toast,
                                         AppRouter *router, QObject *parent)
    : QObject(parent)
{
    _attach(store, overlay, toast, router);
}

StoreInfoController::~StoreInfoController() = default;

void StoreInfoController::setContainer(AppContainer *container)
{
    // The first container stays for good: a null or a second one is ignored, so QML may assign the
    // property before the container exists.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->storeProvider(), container->overlayProvider(), container->appProvider(),
            &container->routerProvider());
}

void StoreInfoController::_attach(StoreNotifier &store, OverlayController &overlay, AppNotifier &toast,
                                  AppRouter *router)
{
    // A controller built with its notifiers can still be given a container, so _attach may run
    // twice. Without this the earlier store would go on driving the form. On a first run the
    // connection is empty and nothing happens.
    disconnect(_stateConnection);
    _store = &store;
    _overlay = &overlay;
    _toast = &toast;
    _router = router;
    _stateConnection = connect(&store, &StoreNotifier::stateChanged, this, &StoreInfoController::_onStoreStateChanged);
    // Bindings read before the attach saw no store, so the loading flag and the type entries have
    // to be read again.
    Q_EMIT attached();
    Q_EMIT storeStateChanged();
    Q_EMIT businessTypeItemsChanged();
}

namespace {

// The name of a type the presets held do not name: the store's own, else
// the one the onboarding knows for that key, else the key itself.
QString knownTypeName(const QString &key, const QString &storeTypeName)
{
    // storeTypeName must belong to key. businessTypeItems() passes it only when the store's type
    // is the selected one.
    if (!storeTypeName.isEmpty())
        return storeTypeName;
    for (const PresetResponse &preset : Onboarding::builtInPresets()) {
        if (preset.businessType == key)
            return preset.presetName;
    }
    return key;
}

} // namespace

QList<BusinessTypeItem> StoreInfoController::buildBusinessTypeItems(const QList<PresetResponse> &presets,
                                                                    const QString &selectedKey,
                                                                    const QString &storeTypeName,
                                                                    bool presetsLoading)
{
    // After a failure "로딩 중..." would never end.
    if (presets.isEmpty())
        return {BusinessTypeItem{selectedKey,
                                 presetsLoading ? u"로딩 중..."_s : knownTypeName(selectedKey, storeTypeName)}};
    QList<BusinessTypeItem> items;
    bool selectedListed = false;
    // With presets for A and B and the key C selected, the result is A, B, C; with B selected it
    // is A, B.
    for (const PresetResponse &preset : presets) {
        items.append(BusinessTypeItem{preset.businessType, preset.presetName});
        selectedListed = selectedListed || preset.businessType == selectedKey;
    }
    if (!selectedListed)
        items.append(BusinessTypeItem{selectedKey, knownTypeName(selectedKey, storeTypeName)});
    return items;
}

QList<BusinessTypeItem> StoreInfoController::businessTypeItems() const
{
    if (!_store)
        return buildBusinessTypeItems({}, _businessType, {}, _presetsLoading);
    const StoreState &state = _store->state();
    // The store's own name of its type, for a type the presets lack.
    QString storeTypeName;
    // The store's name describes its saved type only. Once the user picks another key, using it
    // would put the wrong label on that key.
    if (state.store && state.store->businessType == _businessType)
        storeTypeName = state.store->businessTypeName.value_or(QString());
    return buildBusinessTypeItems(state.presets, _businessType, storeTypeName, _presetsLoading);
}

QVariantList StoreInfoController::businessTypeItemList() const
{
    QVariantList list;
    for (const BusinessTypeItem &item : businessTypeItems())
        list << QVariantMap{{u"key"_s, item.key}, {u"label"_s, item.label}};
    return list;
}

int StoreInfoController::businessTypeIndex() const
{
    const QList<BusinessTypeItem> items = businessTypeItems();
    // Searches the same list the field shows. That list has an entry for the selected key even
    // without presets, so the -1 below is only a fallback.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].key == _businessType)
            return int(i);
    }
    return -1;
}

bool StoreInfoController::isLoading() const
{
    return _store && _store->isLoading();
}

void StoreInfoController::setBusinessType(const QString &key)
{
    if (_businessType == key)
        return;
    _businessType = key;
    Q_EMIT businessTypeChanged();
    // The entries depend on the selected key too: one that no preset has gets its own entry, and
    // the index moves with the selection.
    Q_EMIT businessTypeItemsChanged();
}

void StoreInfoController::setUnmanned(bool unmanned)
{
    if (_isUnmanned == unmanned)
        return;
    _isUnmanned = unmanned;
    Q_EMIT isUnmannedChanged();
}

// Shared by the five text setters. The member is written before the signal, so a handler reads the
// new text, and the comparison stops a two-way binding from echoing the same text back and forth.
void StoreInfoController::_setText(QString &member, const QString &text, void (StoreInfoController::*changed)())
{
    if (member == text)
        return;
    member = text;
    Q_EMIT (this->*changed)();
}

void StoreInfoController::setStoreName(const QString &text)
{
    _setText(_storeName, text, &StoreInfoController::storeNameChanged);
}

void StoreInfoController::setSnsUrl(const QString &text)
{
    _setText(_snsUrl, text, &StoreInfoController::snsUrlChanged);
}

void StoreInfoController::setStoreAddress(const QString &text)
{
    _setText(_storeAddress, text, &StoreInfoController::storeAddressChanged);
}

void StoreInfoController::setPhoneNumber(const QString &text)
{
    _setText(_phoneNumber, text, &StoreInfoController::phoneNumberChanged);
}

void StoreInfoController::setOperatingHours(const QString &text)
{
    _setText(_operatingHours, text, &StoreInfoController::operatingHoursChanged);
}

void StoreInfoController::open()
{
    // A call without a store does not use up the single opening, since _opened is set only after
    // this check.
    if (_opened || !_store)
        return;
    _opened = true;
    _loadPresets();
    if (const auto &held = _store->state().store) {
        // The form may be filled already: the state handler is connected from the attach on and
        // can see a store arrive before the screen opens.
        if (!_formFilled)
            _populateForm(*held);
        return;
    }
    // Nothing is read from the result here; the loaded store reaches the form through
    // _onStoreStateChanged.
    fireAndLog(lcStore, _store->fetchMyStore(), u"매장 조회 실패 (무시): "_s);
}

void StoreInfoController::typeFieldOpened()
{
    if (_opened)
        _loadPresets();
}

void StoreInfoController::_loadPresets()
{
    if (!_store || _presetsLoading || !_store->state().presets.isEmpty())
        return;
    fireAndLog(lcStore, _awaitPresets(_store), u"프리셋 조회 실패 (무시): "_s);
}

QCoro::Task<> StoreInfoController::_awaitPresets(QPointer<StoreNotifier> store)
{
    QPointer<StoreInfoController> self(this);
    // A QCoro task starts running when it is called, so the flag is up before _loadPresets returns
    // and a second call during the wait is turned away.
    _presetsLoading = true;
    Q_EMIT businessTypeItemsChanged();
    co_await store->fetchPresets();
    if (!self)
        co_return;
    _presetsLoading = false;
    Q_EMIT businessTypeItemsChanged();
}

void StoreInfoController::_onStoreStateChanged(const StoreState &previous, const StoreState &current)
{
    Q_EMIT storeStateChanged();
    // A change of the loading flag or the error alone leaves the entries as they are, so the
    // field's list is not rebuilt for it.
    if (previous.presets != current.presets || previous.store != current.store)
        Q_EMIT businessTypeItemsChanged();

    // Only the step from no store to a store fills the form. A store that was held before the
    // change is left to open(), and the state after a save does not touch the fields.
    if (!_formFilled && current.store && !previous.store)
        _populateForm(*current.store);

    // Comparing with the previous state shows a message once, even if further states still carry
    // it. Once it is cleared, the same text from a later failure counts as new.
    if (current.errorMessage && current.errorMessage != previous.errorMessage) {
        if (_overlay)
            _overlay->showSnackBar({.text = *current.errorMessage, .isError = true});
        // The notifier has stored this state before telling anyone, so the
        // clear publishes the next one on top of it.
        if (_store)
            _store->clearError();
    }
}

void StoreInfoController::_populateForm(const StoreResponse &store)
{
    // Going through the setters notifies each field that differs. An absent optional value becomes
    // an empty text.
    setStoreName(store.storeName);
    setBusinessType(store.businessType);
    setUnmanned(store.isUnmanned);
    setSnsUrl(store.snsUrl.value_or(QString()));
    setStoreAddress(store.storeAddress.value_or(QString()));
    setPhoneNumber(store.phoneNumber.value_or(QString()));
    setOperatingHours(store.operatingHours.value_or(QString()));
    // Set after the fields and before the signal, so a handler of formFilledChanged finds the
    // whole form in place.
    _formFilled = true;
    Q_EMIT formFilledChanged();
    // Needed even when the key stays the same: a store of the default type makes setBusinessType
    // return early, yet the entry may now take the store's own name.
    Q_EMIT businessTypeItemsChanged();
}

void StoreInfoController::save()
{
    fireAndLog(lcStore, handleSave(), u"매장 정보 저장 실패 (무시): "_s);
}

QCoro::Task<> StoreInfoController::handleSave()
{
    // Trimming comes before the check, so a name of spaces alone is refused as empty. The field
    // itself keeps the text as typed.
    const QString name = _storeName.trimmed();
    if (name.isEmpty()) {
        if (_toast)
            _toast->showToast(u"매장명을 입력해주세요"_s);
        co_return;
    }
    QPointer<StoreNotifier> store = _store;
    if (!store)
        co_return;

    // The request is a snapshot taken before the wait, so what the user types while it is under
    // way is not part of it.
    UpdateStoreRequest request;
    request.storeName = name;
    request.businessType = _businessType;
    request.isUnmanned = _isUnmanned;
    request.storeAddress = trimmedOrNone(_storeAddress);
    request.phoneNumber = trimmedOrNone(_phoneNumber);
    request.operatingHours = trimmedOrNone(_operatingHours);
    request.snsUrl = trimmedOrNone(_snsUrl);

    QPointer<StoreInfoController> self(this);
    const bool saved = co_await store->updateStore(std::move(request));
    // A failure's message reaches the snack bar through the state.
    if (!self || !saved)
        co_return;
    if (_toast)
        _toast->showToast(u"매장정보가 저장되었습니다"_s);
    // The router may be null, and then the screen stays open after the toast. Leaving comes last
    // because it may take the page, and this controller with it.
    if (_router)
        _router->pop();
}
