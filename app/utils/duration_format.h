#pragma once

#include <QString>

#include <optional>

// The one display form of song lengths and positions: unpadded minutes (no
// hours, so 3665 s is "61:05"), a colon and two-digit seconds. Nothing, zero
// and negative lengths are "0:00".
QString formatDuration(std::optional<qint64> seconds);
