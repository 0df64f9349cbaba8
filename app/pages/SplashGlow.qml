import QtQuick
import Qt5Compat.GraphicalEffects

// The splash's soft circular glow behind the logo, filling its item.
RectangularGlow {
    cornerRadius: width / 2
    glowRadius: 60
    spread: 0.2
    color: "#2DD4BF"
}
