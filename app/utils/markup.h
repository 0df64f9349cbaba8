#pragma once

#include <QString>

// The text with every markup tag ("<b>", "</b>", "<br/>", ...) removed; what
// lies between the tags stays.
QString withoutMarkup(const QString &text);
