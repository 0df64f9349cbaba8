#include "utils/platform_utils.h"

bool PlatformUtils::isTV = false;

QCoro::Task<> PlatformUtils::detectTV()
{
    isTV = false;
    co_return;
}
