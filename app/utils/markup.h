#pragma once

#include <QString>

// The plain text of a server's text that may carry markup: tags go,
// entities are decoded ("R&amp;B" is "R&B"), line breaks and spaces stay as
// written, and the ends are trimmed.
QString withoutMarkup(const QString &text);

// Rich text from a server, parsed and written anew without what would load
// from elsewhere or lead away from a web page: pictures, style sheets
// linked or imported, background pictures, and every link that is not
// http or https (its text stays). The result is the body of the document,
// for a view that wraps it in its own style.
QString richTextWithoutRemoteParts(const QString &html);
