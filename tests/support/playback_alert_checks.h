#pragma once

#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QStringList>

// The titles of the player screens' dialogs (desktop and TV), and what a
// screen's overlay shows, bottom first.
inline const QString subscriptionTitle = QStringLiteral("구독이 만료되었습니다");
inline const QString networkTitle = QStringLiteral("네트워크 연결이 불안정합니다");

inline QStringList openTitles(const OverlayController &overlay)
{
    QStringList titles;
    for (OverlayRequest *request : overlay.openRequests())
        titles << request->title();
    return titles;
}
