#pragma once

#include "models/mood_playlist.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct PersonalizedLumolistResponse;
struct ThemeLumolistResponse;

// One curated list as a card or a cell shows it: the home tab's rows, the
// theme and recommendation screens and the TV home read its properties.
// Built from whichever record the screen holds.
struct LumolistCard {
    Q_GADGET
    QML_VALUE_TYPE(lumolistCard)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // Plain text: the markup of the server's description stripped.
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString emoji MEMBER emoji CONSTANT)
    // Empty without a picture.
    Q_PROPERTY(QString coverUrl MEMBER coverUrl CONSTANT)
    Q_PROPERTY(int songCount MEMBER songCount CONSTANT)
    // What a TV card hands on when chosen; empty on the other screens.
    Q_PROPERTY(MoodPlaylist playlist MEMBER playlist CONSTANT)

public:
    QString id;
    QString title;
    QString description;
    QString emoji;
    QString coverUrl;
    int songCount = 0;
    MoodPlaylist playlist;

    // A theme's entry: its own cover or none, no description.
    static LumolistCard fromTheme(const ThemeLumolistResponse &lumolist);
    static LumolistCard fromPersonalized(const PersonalizedLumolistResponse &lumolist);
    // A listed lumolist: its description without markup, its cover (the
    // stock one when it came without).
    static LumolistCard fromPlaylist(const MoodPlaylist &playlist);

    bool operator==(const LumolistCard &) const = default;
};
