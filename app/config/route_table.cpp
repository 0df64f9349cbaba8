/*
 * Builds the desktop and the TV list of screens and answers questions about them. A location is
 * first cut down by pathOf, because match and redirect take a path without query; redirect then
 * says whether the navigation must go elsewhere, and match finds the screen with its parameters. A
 * table does not change after construction. The pointers that match and byName give point into its
 * own vector, so they must not outlive the table.
 */
#include "config/route_table.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Shared by both tables, so the two sign-in routes cannot drift apart.
const QString loginPage = u"pages/LoginPage.qml"_s;

// For a page on the root navigator that appears without a slide.
RouteDef plain(QString path, QString name, QString qml = {})
{
    // The fields are filled by position, here and in the helpers below. Parent, qml and
    // extraProperty are all strings, so reordering them in RouteDef would still compile and put
    // the page file in the wrong field.
    return RouteDef{std::move(path), std::move(name), RouteTransition::None, -1, {}, std::move(qml), {}};
}

// Leaves qml and parent empty for the caller to set. The index is a position in the table's
// branchLocations: 2 stands for the third entry, "/home".
RouteDef tab(int index, QString path, QString name)
{
    return RouteDef{std::move(path), std::move(name), RouteTransition::None, index, {}, {}, {}};
}

RouteDef slideUp(QString path, QString name, QString qml = {})
{
    return RouteDef{std::move(path), std::move(name), RouteTransition::SlideUp, -1, {}, std::move(qml), {}};
}

// Empty parts are dropped: "/" gives an empty list, and "/faq/" gives the same single segment as
// "/faq".
QStringList segmentsOf(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

// The tab indices in the routes and the order of branchLocations have to agree; nothing here
// checks it.
RouteTable::RouteTable(Kind kind, QString initialLocation, std::vector<RouteDef> routes, QStringList branchLocations)
    : _kind(kind)
    , _initialLocation(std::move(initialLocation))
    , _routes(std::move(routes))
    , _branchLocations(std::move(branchLocations))
{
}

RouteTable RouteTable::desktop()
{
    RouteDef player = tab(0, u"/"_s, u"player"_s);
    player.qml = u"pages/player/PlayerPage.qml"_s;
    // Shares branch 0 with the player and names it as parent, so the player is the page beneath
    // it.
    RouteDef playlist = tab(0, u"/playlist"_s, u"playlist"_s);
    playlist.parent = u"player"_s;
    playlist.qml = u"pages/playlist/PlaylistPage.qml"_s;
    RouteDef myAlbums = tab(1, u"/my-albums"_s, u"myAlbums"_s);
    myAlbums.qml = u"pages/my_albums/MyAlbumsPage.qml"_s;
    RouteDef home = tab(2, u"/home"_s, u"home"_s);
    home.qml = u"pages/home/HomePage.qml"_s;
    RouteDef menu = tab(3, u"/menu"_s, u"menu"_s);
    menu.qml = u"pages/menu/MenuPage.qml"_s;
    // The one screen here that slides in from the side, so it is written out without a helper.
    RouteDef moods{u"/mood-recommendations"_s, u"moodRecommendations"_s, RouteTransition::SlideRight, -1, {},
                   u"pages/mood_recommendations/MoodRecommendationsPage.qml"_s, {}};

    // The application starts at "/home", which is branch 2 and not the first branch. Creating and
    // editing an album use the same page file; only the edit route supplies an albumId.
    return RouteTable(Kind::Desktop, u"/home"_s,
                      {
                          plain(u"/welcome"_s, u"welcome"_s, u"pages/welcome/WelcomePage.qml"_s),
                          plain(u"/login"_s, u"login"_s, loginPage),
                          plain(u"/onboarding/step1"_s, u"onboardingStep1"_s, u"pages/onboarding/OnboardingStep1Page.qml"_s),
                          plain(u"/onboarding/step2"_s, u"onboardingStep2"_s, u"pages/onboarding/OnboardingStep2Page.qml"_s),
                          plain(u"/onboarding/step3"_s, u"onboardingStep3"_s, u"pages/onboarding/OnboardingStep3Page.qml"_s),
                          plain(u"/onboarding/complete"_s, u"onboardingComplete"_s, u"pages/onboarding/OnboardingCompletePage.qml"_s),
                          player,
                          playlist,
                          myAlbums,
                          home,
                          menu,
                          slideUp(u"/user-info"_s, u"userInfo"_s, u"pages/user_info/UserInfoPage.qml"_s),
                          slideUp(u"/store-info"_s, u"storeInfo"_s, u"pages/store_info/StoreInfoPage.qml"_s),
                          slideUp(u"/notices"_s, u"notices"_s, u"pages/notices/NoticesPage.qml"_s),
                          slideUp(u"/faq"_s, u"faq"_s, u"pages/faq/FAQPage.qml"_s),
                          slideUp(u"/inquiry"_s, u"inquiry"_s, u"pages/inquiry/InquiryPage.qml"_s),
                          slideUp(u"/app-info"_s, u"appInfo"_s, u"pages/app_info/AppInfoPage.qml"_s),
                          slideUp(u"/app-settings"_s, u"appSettings"_s, u"pages/app_settings/AppSettingsPage.qml"_s),
                          slideUp(u"/background-settings"_s, u"backgroundSettings"_s,
                                  u"pages/background_settings/DesktopBackgroundSettingsPage.qml"_s),
                          slideUp(u"/notification-center"_s, u"notificationCenter"_s,
                                  u"pages/notification_center/NotificationCenterPage.qml"_s),
                          slideUp(u"/notification-settings"_s, u"notificationSettings"_s,
                                  u"pages/notification_settings/NotificationSettingsPage.qml"_s),
                          moods,
                          slideUp(u"/home/theme/:themeId"_s, u"themeDetail"_s, u"pages/theme_detail/ThemeDetailPage.qml"_s),
                          slideUp(u"/create-album"_s, u"createAlbum"_s, u"pages/create_album/CreateAlbumPage.qml"_s),
                          slideUp(u"/album/:albumId"_s, u"albumDetail"_s, u"pages/album_detail/AlbumDetailPage.qml"_s),
                          slideUp(u"/edit-album/:albumId"_s, u"editAlbum"_s, u"pages/create_album/CreateAlbumPage.qml"_s),
                      },
                      {u"/"_s, u"/my-albums"_s, u"/home"_s, u"/menu"_s});
}

// No route here has a tab and the branch list is empty, so this table has no shell.
RouteTable RouteTable::tv()
{
    RouteDef player = plain(u"/tv/player"_s, u"tvPlayer"_s, u"pages/tv/TvPlayerPage.qml"_s);
    // The only route in either table that takes an extra: the page property named here receives
    // it.
    player.extraProperty = u"initialBackgroundUrl"_s;
    return RouteTable(Kind::Tv, u"/tv"_s,
                      {
                          plain(u"/login"_s, u"login"_s, loginPage),
                          plain(u"/tv"_s, u"tvHome"_s, u"pages/tv/TvShell.qml"_s),
                          player,
                          plain(u"/tv/background-settings"_s, u"tvBackgroundSettings"_s,
                                u"pages/background_settings/TvBackgroundSettingsPage.qml"_s),
                      },
                      {});
}

// Tries the routes in table order and gives the first that fits. A literal path listed after a
// pattern that also fits it, such as "/album/new" after "/album/:albumId", would never be reached.
std::optional<RouteMatch> RouteTable::match(const QString &path) const
{
    const QStringList given = segmentsOf(path);
    for (const RouteDef &route : _routes) {
        const QStringList pattern = segmentsOf(route.path);
        // Equal lengths are also what makes given[i] valid in the loop below.
        if (pattern.size() != given.size())
            continue;
        RouteMatch found{&route, {}};
        bool same = true;
        for (qsizetype i = 0; same && i < pattern.size(); ++i) {
            // A parameter travels percent-encoded as one segment; its
            // screen gets it decoded.
            if (pattern[i].startsWith(u':'))
                found.params.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(given[i].toUtf8()));
            else
                same = pattern[i] == given[i];
        }
        // For "/" both lists are empty, the loop does not run and the root route matches.
        // "/album/a%2Fb" matches with albumId "a/b", because the path is split before the segment
        // is decoded.
        if (same)
            return found;
    }
    return std::nullopt;
}

// Names are compared exactly; an unknown one gives null, which the caller has to check.
const RouteDef *RouteTable::byName(const QString &name) const
{
    for (const RouteDef &route : _routes) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}

// Each target is itself allowed under the same state, so applying the redirect again to its own
// answer settles at once. Keep this when adding a rule, or a navigation could go round in circles.
std::optional<QString> RouteTable::redirect(const RedirectState &state, const QString &location) const
{
    const bool onLogin = location == u"/login";
    // TV has neither welcome nor onboarding screens, so the other two flags are not read.
    if (_kind == Kind::Tv) {
        if (!state.isAuthenticated && !onLogin)
            return u"/login"_s;
        if (state.isAuthenticated && onLogin)
            return u"/tv"_s;
        return std::nullopt;
    }

    const bool onWelcome = location == u"/welcome";
    // The prefix takes in the three steps and the completion screen.
    const bool inOnboarding = location.startsWith(u"/onboarding");
    if (!state.isAuthenticated) {
        // Signed out, the welcome slides and the login screen are open to
        // each other; everything else leads to the one the flag asks for.
        if (onWelcome || onLogin)
            return std::nullopt;
        return state.hasSeenWelcome ? u"/login"_s : u"/welcome"_s;
    }
    // Tested before the rule below, so a new user on "/login" goes to the first step and not to
    // "/home".
    if (state.isNewUser)
        return inOnboarding ? std::nullopt : std::optional<QString>(u"/onboarding/step1"_s);
    // Once the new-user flag is off, the onboarding paths are closed too: "/onboarding/step2"
    // leads to "/home".
    if (onLogin || onWelcome || inOnboarding)
        return u"/home"_s;
    return std::nullopt;
}

// Cuts at the first '?', then at a '#' in what remains: "/faq?x=1#top" and "/faq#top" both give
// "/faq".
QString RouteTable::pathOf(const QString &location)
{
    const qsizetype query = location.indexOf(u'?');
    QString path = query < 0 ? location : location.left(query);
    const qsizetype fragment = path.indexOf(u'#');
    if (fragment >= 0)
        path.truncate(fragment);
    // A location that was only a query, such as "?x=1", counts as the root.
    return path.isEmpty() ? u"/"_s : path;
}
