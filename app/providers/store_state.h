#pragma once

#include "models/preset_response.h"
#include "models/store_response.h"

#include <QList>
#include <QString>

#include <optional>

// The signed-in user's store and the business-type presets. Immutable once
// published: the notifier changes a copy (utils/with.h) and publishes it.
struct StoreState {
    std::optional<StoreResponse> store;
    QList<PresetResponse> presets;
    bool isLoading = false;
    std::optional<QString> errorMessage;

    // Empties what belongs to the account: only the presets, which are the
    // server's, stay.
    void clearAccount()
    {
        StoreState initial;
        initial.presets = std::move(presets);
        *this = std::move(initial);
    }

    bool operator==(const StoreState &) const = default;
};
