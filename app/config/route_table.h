#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

// How a page comes in and goes out. None is the plain page of the routes
// that replace one another (sign-in, onboarding, the tabs).
enum class RouteTransition { None, SlideUp, SlideRight };

// One screen of the table.
struct RouteDef {
    QString path; // a pattern: "/album/:albumId"
    QString name;
    RouteTransition transition = RouteTransition::None;
    // The tab shell's branch that shows it; -1: the root navigator.
    int tab = -1;
    // The route beneath it on the same navigator (by name), for a screen
    // that is a child of a tab's first screen.
    QString parent;
    // The page file under the QML module's root; without one (as for a
    // location that matches no route) the not-found page shows.
    QString qml;
    // The page property that receives the route's extra, if it takes one.
    QString extraProperty;
};

// What the redirect reads, at the moment it runs.
struct RedirectState {
    bool isAuthenticated = false;
    bool isNewUser = false;
    bool hasSeenWelcome = false;
};

struct RouteMatch {
    const RouteDef *route = nullptr;
    QVariantMap params; // the path parameters by name, as texts
};

// The screens of the application, their paths and how each one slides in,
// and the redirect that decides where a navigation may go. Chosen once, from
// the TV flag, when the router is built.
class RouteTable {
public:
    enum class Kind { Desktop, Tv };

    static RouteTable desktop();
    static RouteTable tv();
    static RouteTable forPlatform(bool isTV) { return isTV ? tv() : desktop(); }

    Kind kind() const { return _kind; }
    QString initialLocation() const { return _initialLocation; }
    const std::vector<RouteDef> &routes() const { return _routes; }
    // The tab shell's branches in order: the location each one starts at.
    // Empty when the table has no shell.
    const QStringList &branchLocations() const { return _branchLocations; }

    // The route whose pattern the path (no query) matches, with its parameters.
    std::optional<RouteMatch> match(const QString &path) const;
    const RouteDef *byName(const QString &name) const;

    // Where a navigation to the location goes instead, or nothing when it may
    // go where it was going. The location is the path without query.
    std::optional<QString> redirect(const RedirectState &state, const QString &location) const;

    // The path part of a location ("/faq?x=1" -> "/faq").
    static QString pathOf(const QString &location);

private:
    RouteTable(Kind kind, QString initialLocation, std::vector<RouteDef> routes, QStringList branchLocations);

    Kind _kind;
    QString _initialLocation;
    std::vector<RouteDef> _routes;
    QStringList _branchLocations;
};
