#pragma once

#include "models/playback_models.h"

#include <QString>

#include <optional>

// The two text changes the engine and its collaborators publish: a text
// field cleared, or set to a message.
inline PlaybackState::TextUpdate clearText()
{
    return [] { return std::optional<QString>(); };
}

inline PlaybackState::TextUpdate setText(const QString &text)
{
    return [text] { return std::optional<QString>(text); };
}
