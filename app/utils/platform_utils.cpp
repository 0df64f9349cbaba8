/*
 * Keeps a borrowed pointer to a TV flag and reads through it on each query; replacing an installed
 * flag requires installing null first.
 */
#include "utils/platform_utils.h"

#include <QtGlobal>

namespace {

const bool *installedTV = nullptr;

} // namespace

bool PlatformUtils::isTV()
{
    return installedTV && *installedTV;
}

void PlatformUtils::installTV(const bool *flag)
{
    if (flag && installedTV)
        qFatal("PlatformUtils::installTV() while a flag is installed");
    installedTV = flag;
}

QCoro::Task<bool> PlatformUtils::detectTV()
{
    co_return false;
}
