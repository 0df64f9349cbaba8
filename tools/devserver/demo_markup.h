#pragma once

#include <QString>

// Server text as a careless or hostile server sends it: a picture from this
// server's own /markup/<field>.png, the words in bold and an entity. A client
// that reads it as markup asks for the picture (the requests show which
// field did) and draws "&" in bold words; one that shows it as written loads
// nothing. "{{origin}}" becomes the server's address when the answer is
// written (DevServer), so the demo data can name it before the port is known.
inline QString demoMarkup(const QString &words, const QString &field)
{
    return QStringLiteral("<img src=\"{{origin}}/markup/") + field + QStringLiteral(".png\"><b>") + words
        + QStringLiteral("</b> &amp; 안내");
}

// The path of the pictures that markup names.
inline constexpr char16_t demoMarkupPath[] = u"/markup/";

// The account whose own texts all carry markup (its name, e-mail, store,
// notifications, inquiries and a song of its playlist), signed in with 7777.
inline constexpr char16_t demoMarkupUserId[] = u"user-7777";
