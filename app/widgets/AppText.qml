import QtQuick

// Every text of the application. Drawn as it is written, never read as
// markup: a title from the server or a name the user typed that holds
// "<img src=...>" or "<b>" shows those characters and loads nothing. The one
// rich text, the notice body, is cleaned before it is shown.
Text {
    textFormat: Text.PlainText
}
