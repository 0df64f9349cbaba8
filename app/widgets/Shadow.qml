import QtQuick

// A soft shadow or glow around a box, drawn once into a picture by
// tools/shadows/make_shadows.py (which prints each picture's margin and
// border) as Qt Quick's blur and glow effects drew it: laid `margin` pixels
// out from the box it fills on every side and moved down by `offsetY`, its
// corners drawn as they are and its edges stretched with the box (a
// nine-patch). One textured quad from the texture atlas, the same under
// every renderer, instead of blur shaders run through layers.
//
//   Shadow { anchors.fill: card; margin: 17; offsetY: 4
//            source: "qrc:/assets/images/toast-shadow.png"
//            border { left: 50; right: 50; top: 48; bottom: 48 } }
BorderImage {
    property int margin: 0
    property real offsetY: 0

    anchors {
        leftMargin: -margin; rightMargin: -margin
        topMargin: offsetY - margin; bottomMargin: -offsetY - margin
    }
}
