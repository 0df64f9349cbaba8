/*
 * Turns an RSS update feed into a list of releases and picks the newest by its dotted version
 * number. The parser walks rss, channel and item with one forward-only reader, and readItem()
 * leaves that reader at the item's end tag so the enclosing loop can go on. XML errors are not
 * checked on the way down but once, after the whole document has been read. Versions are compared
 * as text views of digits, never as integers, so the compared strings must outlive the call.
 */
#include "plugins/appcast_feed.h"

#include "utils/format_error.h"

#include <QXmlStreamReader>

namespace {

// A namespace URI is only compared as text; nothing is fetched from it.
const QString updateNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// The literal prefix is accepted too, so a feed that binds it to a different URI is still
// understood.
bool isUpdateName(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.name() == name && (xml.namespaceUri() == updateNamespace || xml.prefix() == u"sparkle");
}

// Gives the first match, or an empty string, which readItem() treats as no version.
QString updateAttribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    for (const auto &attribute : attributes) {
        if (attribute.name() == name
            && (attribute.namespaceUri() == updateNamespace || attribute.prefix() == u"sparkle"))
            return attribute.value().toString().trimmed();
    }
    return {};
}

// Expects the reader on the item's start tag. Each branch must consume its child element whole, or
// the loop would lose its level.
AppcastItem readItem(QXmlStreamReader &xml)
{
    AppcastItem item;
    QString enclosureVersion;
    QString enclosureShortVersion;
    while (xml.readNextStartElement()) {
        // The namespace test keeps another vocabulary's title element from overwriting the item's
        // own.
        if (xml.name() == u"title" && xml.namespaceUri().isEmpty()) {
            item.title = xml.readElementText().trimmed();
        } else if (xml.name() == u"pubDate") {
            // A date that does not parse leaves an invalid QDateTime; the item is still kept.
            item.publicationDate = QDateTime::fromString(xml.readElementText().trimmed(), Qt::RFC2822Date);
        } else if (isUpdateName(xml, QLatin1StringView("version"))) {
            item.version = xml.readElementText().trimmed();
        } else if (isUpdateName(xml, QLatin1StringView("shortVersionString"))) {
            item.shortVersionString = xml.readElementText().trimmed();
        } else if (xml.name() == u"enclosure") {
            const auto attributes = xml.attributes();
            item.enclosureUrl = QUrl(attributes.value(QStringLiteral("url")).toString().trimmed());
            enclosureVersion = updateAttribute(attributes, QLatin1StringView("version"));
            enclosureShortVersion = updateAttribute(attributes, QLatin1StringView("shortVersionString"));
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Applied after the loop, so an element beats the enclosure's attribute whichever comes first
    // in the item.
    if (item.version.isEmpty())
        item.version = enclosureVersion;
    if (item.shortVersionString.isEmpty())
        item.shortVersionString = enclosureShortVersion;
    return item;
}

// QChar::isDigit() would also take digits of other scripts, which do not order correctly against
// ASCII ones.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of one part without leading zeros, so that parts of any length
// compare as numbers.
QStringView numericPart(QStringView part)
{
    qsizetype end = 0;
    while (end < part.size() && isAsciiDigit(part[end]))
        ++end;
    part = part.first(end);
    // Stops at one digit so zero survives: "007" becomes "7" and "000" becomes "0".
    while (part.size() > 1 && part.front() == u'0')
        part = part.sliced(1);
    return part;
}

// "v1.02.3-beta" gives "1", "2", "3". Text without a leading number gives one empty part, which
// compares as 0.
QList<QStringView> versionParts(QStringView version)
{
    version = version.trimmed();
    if (version.startsWith(u'v') || version.startsWith(u'V'))
        version = version.sliced(1);
    // The numbers end at the first character that is neither digit nor dot.
    qsizetype end = 0;
    while (end < version.size() && (isAsciiDigit(version[end]) || version[end] == u'.'))
        ++end;
    QList<QStringView> parts;
    for (const auto part : version.first(end).split(u'.'))
        parts << numericPart(part);
    return parts;
}

} // namespace

QList<AppcastItem> AppcastFeed::parse(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QList<AppcastItem> items;
    bool sawChannel = false;
    // Empty input makes this false; the error check after the loops then reports it.
    if (reader.readNextStartElement()) {
        if (reader.name() != u"rss")
            throw FormatError(QStringLiteral("업데이트 정보의 형식이 아닙니다 (%1)").arg(reader.name()));
        while (reader.readNextStartElement()) {
            if (reader.name() != u"channel") {
                // Without the skip, the next readNextStartElement() would enter this element and
                // take its children for channel's siblings.
                reader.skipCurrentElement();
                continue;
            }
            sawChannel = true;
            while (reader.readNextStartElement()) {
                if (reader.name() == u"item") {
                    AppcastItem item = readItem(reader);
                    if (!item.version.isEmpty())
                        items << item;
                } else {
                    reader.skipCurrentElement();
                }
            }
        }
    }
    // Reading to the end catches what follows the root: a second root, junk.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    // Throwing here discards the items already gathered, so a truncated feed never passes as a
    // shorter one.
    if (reader.hasError())
        throw FormatError(QStringLiteral("업데이트 정보를 읽을 수 없습니다: %1 (줄 %2)")
                              .arg(reader.errorString())
                              .arg(reader.lineNumber()));
    if (!sawChannel)
        throw FormatError(QStringLiteral("업데이트 정보에 채널이 없습니다"));
    return items;
}

// The feed need not be sorted. An empty list gives nullopt.
std::optional<AppcastItem> AppcastFeed::newest(const QList<AppcastItem> &items)
{
    std::optional<AppcastItem> best;
    for (const auto &item : items) {
        if (!best || compareVersions(item.version, best->version) > 0)
            best = item;
    }
    return best;
}

int compareVersions(QStringView a, QStringView b)
{
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QStringView x = i < left.size() ? left[i] : QStringView(u"0");
        const QStringView y = i < right.size() ? right[i] : QStringView(u"0");
        // An empty part counts as 0, so "1..2" equals "1.0.2".
        const QStringView xs = x.isEmpty() ? QStringView(u"0") : x;
        const QStringView ys = y.isEmpty() ? QStringView(u"0") : y;
        // Without leading zeros the longer number is the larger: "10" beats "9" though its text
        // sorts first. Equal lengths can then be compared as text, with no integer to overflow.
        if (xs.size() != ys.size())
            return xs.size() < ys.size() ? -1 : 1;
        if (const int order = xs.compare(ys); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}
