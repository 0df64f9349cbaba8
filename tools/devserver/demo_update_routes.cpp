/*
 * Offers the desktop app's update feed, a fixed RSS text into which only the server's own address
 * is filled. The route asks for no sign-in.
 */
#include "demo_data.h"
#include "dev_server.h"

namespace {

// One release, the version the build carries, so that a check finds nothing new.
constexpr char appcastTemplate[] = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>LumoMusic</title>
    <link>%1/desktop/appcast.xml</link>
    <description>LumoMusic desktop releases</description>
    <language>ko</language>
    <item>
      <title>Version 1.0.0</title>
      <pubDate>Mon, 01 Dec 2025 09:00:00 +0900</pubDate>
      <sparkle:version>1.0.0</sparkle:version>
      <sparkle:shortVersionString>1.0.0</sparkle:shortVersionString>
      <enclosure url="%1/desktop/LumoMusic-1.0.0.tar.gz" sparkle:version="1.0.0" sparkle:shortVersionString="1.0.0" length="0" type="application/octet-stream"/>
    </item>
  </channel>
</rss>
)";

} // namespace

void DemoData::installUpdateRoutes()
{
    _server.route("GET", QStringLiteral("/desktop/appcast.xml"), [this](const DevRequest &) {
        // The address is read on each request, not when the route is installed. The template holds
        // %1 twice, in the feed's link and in the download's address, and a single arg() replaces
        // both.
        const QString feed = QString::fromUtf8(appcastTemplate).arg(_server.rootUrl().toString());
        return DevAnswer::raw(200, feed.toUtf8(), "application/rss+xml; charset=utf-8");
    });
}
