#include "services/notification/notification_api.h"

NotificationApi::NotificationApi(ApiClient &api)
    : _api(api)
{
}
