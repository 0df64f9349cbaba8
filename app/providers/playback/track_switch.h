#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class AudioPlayer;

// Marks the engine's own stops and source rebuilds for as long as they run
// (they may nest): the player's index and state events meanwhile are not
// song ends.
class TrackSwitch : public QObject {
    Q_OBJECT
public:
    explicit TrackSwitch(AudioPlayer &player, QObject *parent = nullptr);

    bool isActive() const { return _depth > 0; }
    // Stops the player for a move of the engine's own.
    QCoro::Task<> stopPlayer();

    // One stop or rebuild under way. It holds the switch weakly: a rebuild
    // that resumes after the engine is gone must not touch it.
    class Scope {
    public:
        explicit Scope(TrackSwitch &owner);
        ~Scope() { release(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

        void release();

    private:
        QPointer<TrackSwitch> _owner;
    };

private:
    AudioPlayer &_player;
    int _depth = 0;
};
