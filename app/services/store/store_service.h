#pragma once

#include "models/store_response.h"

#include <QCoroTask>
#include <QString>

class ApiClient;
class TokenManager;

// The store endpoints that the sign-in needs: the user's own store.
class StoreService {
public:
    StoreService(ApiClient &api, TokenManager &tokens);

    // The store of the stored store id when there is one (nothing is saved
    // then); otherwise GET /stores/me, whose store id is saved before it is
    // returned. A body or "data" that is not an object throws FormatError.
    QCoro::Task<StoreResponse> getMyStore();
    QCoro::Task<StoreResponse> getStore(QString storeId);

private:
    // Static so that nothing of the service is touched after a wait: the
    // service may be gone by then, the client and the token store are not.
    static QCoro::Task<StoreResponse> _fetchStore(ApiClient &api, QString storeId);

    ApiClient &_api;
    TokenManager &_tokens;
};
