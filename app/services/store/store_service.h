#pragma once

#include "models/preset_response.h"
#include "models/store_preferences.h"
#include "models/store_requests.h"
#include "models/store_response.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class ApiClient;
class TokenManager;

// The store endpoints: the user's store, its edits and music preferences,
// and the business-type presets. Failures of the call are the client's
// ApiException; a record of the wrong shape throws FormatError. Store ids
// are percent-encoded into the paths.
class StoreService {
public:
    StoreService(ApiClient &api, TokenManager &tokens);

    // The store of the stored store id when there is one (nothing is saved
    // then); otherwise GET /stores/me, whose store id is saved before it is
    // returned. A body or "data" that is not an object throws FormatError.
    QCoro::Task<StoreResponse> getMyStore();
    QCoro::Task<StoreResponse> getStore(QString storeId);
    // In the server's order; an absent or null list gives none.
    QCoro::Task<QList<PresetResponse>> getPresets();
    // The new store's id is saved before it is returned.
    QCoro::Task<StoreResponse> createStore(CreateStoreRequest request);
    // The stored store id is not touched.
    QCoro::Task<StoreResponse> updateStore(QString storeId, UpdateStoreRequest request);
    // The answer's "store_preferences"; without them it throws an ApiException.
    QCoro::Task<StorePreferences> updatePreferences(QString storeId, UpdatePreferencesRequest request);

    static QString storePath(const QString &storeId);

private:
    // Static so that nothing of the service is touched after a wait: the
    // service may be gone by then, the client and the token store are not.
    static QCoro::Task<StoreResponse> _fetchStore(ApiClient &api, QString storeId);

    ApiClient &_api;
    TokenManager &_tokens;
};
