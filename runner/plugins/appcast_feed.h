#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// One release in the update feed. The feed's version is the application's
// own dotted version (the one QCoreApplication::applicationVersion() gives),
// so the two compare directly.
struct AppcastItem {
    QString title;
    QString version;
    QString shortVersionString;
    QUrl enclosureUrl;
    QDateTime publicationDate;

    // What a person reads: the short version when the feed has one.
    QString displayVersion() const { return shortVersionString.isEmpty() ? version : shortVersionString; }
};

// The update feed: an RSS document with the update namespace's version
// elements and attributes.
class AppcastFeed {
public:
    // The items that carry a version, in document order; items without one
    // cannot be compared and are left out. Throws FormatError when the
    // document is not well-formed XML or is not a feed.
    static QList<AppcastItem> parse(const QByteArray &xml);

    // The item with the highest version; the first of equals.
    static std::optional<AppcastItem> newest(const QList<AppcastItem> &items);
};

// Dotted numeric comparison, part by part ("1.10.0" after "1.9.2"); missing
// parts count as 0 ("1.2" equals "1.2.0"), a leading "v" and anything after
// the numbers ("-beta", "+5") are ignored. Negative, zero or positive.
int compareVersions(QStringView a, QStringView b);
