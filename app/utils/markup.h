#pragma once

#include <QString>

// The text without its markup: every "<...>" tag is deleted, nothing else is
// touched (entities stay as they are).
QString withoutMarkup(const QString &text);
