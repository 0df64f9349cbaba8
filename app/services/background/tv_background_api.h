#pragma once

#include "models/tv_background.h"

#include <QCoroTask>
#include <QList>

class ApiClient;

// The server's background catalogue. Failures of the call are the client's
// ApiException; an element that is not a valid entry throws FormatError and
// nothing of the list is returned.
class TvBackgroundApi {
public:
    explicit TvBackgroundApi(ApiClient &api);

    // GET /tv/backgrounds: the "data" list in the server's order; an answer
    // without one is an empty catalogue.
    QCoro::Task<QList<TvBackground>> getBackgrounds();

private:
    ApiClient &_api;
};
