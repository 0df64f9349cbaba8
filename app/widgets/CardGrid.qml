import QtQuick

// A vertically scrolling grid of cards, two to a row: 24 points around the
// cards, 16 between the columns, 24 between the rows, each cell 0.7 as wide
// as high. It can always be dragged, also when its cards fit. A delegate
// fills its cell (cellWidth x cellHeight) and puts its card at
// cardX(index), cardWidth wide:
//
//   CardGrid {
//       id: grid
//       model: controller.lumolists
//       delegate: Item {
//           width: grid.cellWidth; height: grid.cellHeight
//           SomeCard { x: grid.cardX(index); width: grid.cardWidth }
//       }
//   }
GridView {
    id: grid

    readonly property real padding: 24
    readonly property real columnSpacing: 16
    readonly property real rowSpacing: 24
    readonly property real cardWidth: Math.max(0, (width - 2 * padding - columnSpacing) / 2)
    readonly property real cardHeight: cardWidth / 0.7

    // Two equal cells per row, the card inset so that the outer gaps are the
    // padding and the inner ones add up to the column spacing.
    function cardX(index) { return index % 2 === 0 ? padding : columnSpacing / 2 }

    cellWidth: width / 2
    cellHeight: cardHeight + rowSpacing
    // The last row's spacing below it is the bottom padding.
    topMargin: padding
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragOverBounds
}
