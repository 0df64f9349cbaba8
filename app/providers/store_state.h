#pragma once

#include "models/preset_response.h"
#include "models/store_response.h"

#include <QList>
#include <QString>

#include <optional>

// The signed-in user's store and the business-type presets. Immutable: the
// notifier copies it, changes fields and publishes the copy.
struct StoreState {
    std::optional<StoreResponse> store;
    QList<PresetResponse> presets;
    bool isLoading = false;
    std::optional<QString> errorMessage;

    bool operator==(const StoreState &) const = default;
};
